#pragma once

#include <QStringList>

#include <memory>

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
// and Spacing Between Slices; 1.0 where nothing usable is stored. A stored
// value that is not a finite length above 0 (NaN, infinite, negative) is
// replaced by the default with a warning line, also added to `warnings`.
bool readVoxelSpacing(DcmItem* item, const AttributeGetter& getter, double spacing[3], QStringList& messages,
                      bool required, QStringList* warnings = nullptr);
// Origin from Image Position (Patient), directions from Image Orientation
// (Patient), spacing as above; the frames of a multi-frame object with a
// Grid Frame Offset Vector (RT dose) are spaced by its steps. Required for
// MR, CT and PET images. A non-finite position becomes 0 and directions that
// do not span a plane become the axial ones, each with a warning line, so
// the embedding is always finite and invertible.
bool readWorldEmbedding(DcmItem* item, const AttributeGetter& getter, vorl::DatasetWorldEmbedding& embedding,
                        QStringList& messages, QStringList* warnings = nullptr);

// The attributes an enhanced multi-frame object keeps in its functional
// groups (Pixel Measures, Plane Orientation, Plane Position and Pixel Value
// Transformation; per frame over shared, the first frame's), as one item
// that readModalityLut and readWorldEmbedding read; the step between the
// frames' positions along the slice normal stands there as a Grid Frame
// Offset Vector. Null for an object without functional groups. Frames that
// are not evenly spaced along the normal, frames without a position and
// values that differ between frames each add a warning line.
std::unique_ptr<DcmItem> functionalGroupAttributes(DcmItem* item, QStringList& messages,
                                                   QStringList* warnings = nullptr);

}  // namespace dcm
