#pragma once

#include <QStringList>

class DcmItem;

namespace vorl {
class DatasetWorldEmbedding;
class ModalityLUT;
}

namespace dcm {

class AttributeGetter;

// The modality table and placement of one image from its attributes. Each
// returns true when every attribute that the item's SOP class requires was
// read, and appends the reads' failure texts to `messages`; defaults stand
// in for what is missing.

// Rescale Slope and Intercept (1 and 0 by default); always marks the table
// valid. Required for CT and PET images.
bool readModalityLut(DcmItem* item, const AttributeGetter& getter, vorl::ModalityLUT& lut, QStringList& messages);
// x, y and z spacing from Pixel Spacing (row spacing is y), Slice Thickness
// and Spacing Between Slices; 1.0 where nothing usable is stored.
bool readVoxelSpacing(DcmItem* item, const AttributeGetter& getter, double spacing[3], QStringList& messages,
                      bool required);
// Origin from Image Position (Patient), directions from Image Orientation
// (Patient), spacing as above. Required for MR, CT and PET images.
bool readWorldEmbedding(DcmItem* item, const AttributeGetter& getter, vorl::DatasetWorldEmbedding& embedding,
                        QStringList& messages);

}  // namespace dcm
