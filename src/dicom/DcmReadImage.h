#pragma once

#include <cstddef>
#include <istream>
#include <memory>

#include <QString>
#include <QStringList>

class DcmDataset;

namespace vorl {
class ImageDataset;
}

namespace krv {

// Reads one DICOM object (file, stream or data set in memory) into a new
// image dataset of the matching integer voxel type, with the world embedding
// and the modality table (not applied) from its attributes; frames become z
// slices. Voxels hold the stored values: masked to Bits Stored and
// sign-extended, never rendered or inverted. Colour is turned into grey.
// Never throws; a failed read returns empty with the reason in `messages`.
class DcmReadImage {
public:
    struct Options {
        bool allowColor = false;
        bool allow4D = false;
    };

    // What the attributes say of the stored pixel values.
    struct PixelFormat {
        unsigned bitsAllocated = 0;
        unsigned bitsStored = 0;
        bool isSigned = false;
        unsigned samples = 1;
        bool monochrome = true;
        // 32- and 64-bit samples read from big-endian OW data: the toolkit
        // hands them out as little-endian 16-bit words in stored order, so
        // the words of each sample are reversed.
        bool wordsReversed = false;
    };

    DcmReadImage();
    explicit DcmReadImage(const Options& options);

    std::shared_ptr<vorl::ImageDataset> loadFile(std::shared_ptr<DcmDataset>* header, const QString& path);
    std::shared_ptr<vorl::ImageDataset> loadStream(std::shared_ptr<DcmDataset>* header, std::istream& in);
    // Decodes compressed pixel data in place first. On success with a header
    // slot the data set loses its pixel data to the header copy.
    std::shared_ptr<vorl::ImageDataset> readDataset(std::shared_ptr<DcmDataset>* header, DcmDataset* dataset);
    std::shared_ptr<vorl::ImageDataset> convertPixelData(DcmDataset* dataset);
    std::shared_ptr<vorl::ImageDataset> createTypedDataset(DcmDataset* dataset, const std::size_t dimensions[3],
                                                           const PixelFormat& format, unsigned pixelRepresentation);
    // One instance per integer voxel type (int8 to uint64).
    template <typename T>
    std::shared_ptr<vorl::ImageDataset> convertFrames(DcmDataset* dataset, const std::size_t dimensions[3],
                                                      const PixelFormat& format);

    QStringList messages;
    // The lines of `messages` of the last read that the user should see even
    // when it succeeded: stored geometry replaced by defaults.
    QStringList warnings;

private:
    std::shared_ptr<vorl::ImageDataset> decodeAndConvert(std::shared_ptr<DcmDataset>* header, DcmDataset* dataset);

    Options m_options;
};

}  // namespace krv
