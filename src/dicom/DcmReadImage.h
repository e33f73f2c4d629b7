#pragma once

#include <cstddef>
#include <istream>
#include <memory>

#include <QString>
#include <QStringList>

class DcmDataset;
class DcmFileFormat;

#include "dataset/DatasetWorldEmbedding.h"
#include "dataset/ModalityLUT.h"
#include "dataset/ReadResult.h"
#include "dicom/DeclaredLengths.h"

namespace krv {

// Reads one DICOM object (file, stream or data set in memory) into a new
// image dataset of the matching integer voxel type, with the world embedding
// and the modality table (not applied) from its attributes; frames become z
// slices. Voxels hold the stored values: masked to Bits Stored and
// sign-extended, never rendered or inverted. Colour is turned into grey.
// Never throws; a failed read returns not ok with the reason in `messages`.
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

    // What the attributes of one object say its dataset will be, found
    // without touching the pixel data.
    struct Plan {
        PixelFormat format;
        std::size_t dimensions[3] = {0, 0, 0};
        unsigned pixelRepresentation = 0;
        int typeId = 0;
        QString photometric;
        vorl::ModalityLUT lut;
        vorl::DatasetWorldEmbedding embedding;
        // Monochrome samples read straight into a volume (readFrames), with
        // no dataset of the object in between.
        bool direct = false;
        // Direct, but JPEG, JPEG-LS or RLE encoded: decodePixelData first.
        bool encoded = false;
    };

    DcmReadImage();
    explicit DcmReadImage(const Options& options);

    // The entry points: the result's text is `messages` joined by newlines.
    vorl::ReadResult loadFile(std::shared_ptr<DcmDataset>* header, const QString& path);
    vorl::ReadResult loadStream(std::shared_ptr<DcmDataset>* header, std::istream& in);
    // Decodes compressed pixel data in place first. On success with a header
    // slot the data set loses its pixel data to the header copy.
    vorl::ReadResult readDataset(std::shared_ptr<DcmDataset>* header, DcmDataset* dataset);
    vorl::ImageDatasetPtr convertPixelData(DcmDataset* dataset);
    // Loads a file's attributes only (values over 4096 bytes, the pixel data
    // among them, stay on disk) and plans its dataset with every check that
    // convertPixelData makes. Null with the reason in `messages` when the
    // file cannot be read or its native pixel data fails a check. Monochrome
    // JPEG, JPEG-LS or RLE data, whose decoders keep the attributes, is
    // planned from them (`plan.encoded`); other encapsulated data and colour
    // are not checked here: `plan.direct` is false and readDataset decodes
    // them.
    // A watch sees the load of a deflated data set (dcm::loadBoundedFile).
    std::shared_ptr<DcmFileFormat> loadHeader(const QString& path, Plan& plan, const dcm::CheckWatch& watch = {});
    // The same plan of a file loaded as loadHeader loads it (from `path`),
    // converting its UN elements the dictionary knows, as loadHeader does.
    std::shared_ptr<DcmFileFormat> planHeader(std::shared_ptr<DcmFileFormat> file, const QString& path, Plan& plan);
    // The attribute checks of convertPixelData, messages as there.
    bool planPixelData(DcmDataset* dataset, Plan& plan);
    // Voxel type and pixel data size against the plan: createTypedDataset's
    // checks, before anything is allocated.
    // Without `length` the pixel data size is left for after decoding.
    bool checkPixelData(DcmDataset* dataset, Plan& plan, bool length = true);
    // Frames [first, first + count) of a direct plan written to `voxels`
    // (the plan's voxel type, x fastest), read piecewise from the pixel
    // data wherever it is kept, on disk or in memory. No messages; false when
    // the pixel data cannot be read. Safe on several threads for different
    // data sets.
    static bool readFrames(DcmDataset* dataset, const Plan& plan, std::size_t first, std::size_t count,
                           void* voxels);
    // Decodes the pixel data of an encoded plan in place and checks that it
    // is what the plan says. No messages; safe on several threads for
    // different data sets.
    static bool decodePixelData(DcmDataset* dataset, const Plan& plan);
    vorl::ImageDatasetPtr createTypedDataset(DcmDataset* dataset, const std::size_t dimensions[3],
                                                           const PixelFormat& format, unsigned pixelRepresentation);
    // One instance per integer voxel type (int8 to uint64).
    template <typename T>
    vorl::ImageDatasetPtr convertFrames(DcmDataset* dataset, const std::size_t dimensions[3],
                                                      const PixelFormat& format);

    QStringList messages;
    // The lines of `messages` of the last read that the user should see even
    // when it succeeded: stored geometry replaced by defaults.
    QStringList warnings;

private:
    // Runs a read, stops any exception here and makes the result.
    template <typename Read>
    vorl::ReadResult entry(Read&& read);
    vorl::ImageDatasetPtr fileImage(std::shared_ptr<DcmDataset>* header, const QString& path);
    vorl::ImageDatasetPtr streamImage(std::shared_ptr<DcmDataset>* header, std::istream& in);
    vorl::ImageDatasetPtr decodeAndConvert(std::shared_ptr<DcmDataset>* header, DcmDataset* dataset);

    Options m_options;
};

}  // namespace krv
