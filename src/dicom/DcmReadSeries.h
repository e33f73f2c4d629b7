#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/Vector3D.h"
#include "dataset/ReadResult.h"
#include "dicom/DcmReadImage.h"

class DcmDataset;
class DcmFileFormat;

namespace vorl {
class DatasetWorldEmbedding;
class ImageDataset;
class Progress;
}

namespace krv {

// Reads the files of one DICOM series into one volume: the attributes of
// every file first, through the single-image reader's checks; the slices
// checked against each other, ordered along the slice normal (or stacked in
// file order when the first file has no complete geometry) and tested for
// missing slices; then the volume is made once and the pixels of each file
// are read (JPEG, JPEG-LS and RLE data decoded) straight into their place in
// it, a few files at a time. JPEG 2000 and colour files, whose decoding may
// change what their attributes say, are decoded whole while the attributes
// are read. Never throws; a failed read leaves its reason in `messages`.
class DcmReadSeries {
public:
    struct Options {
        bool allowColor = false;
        bool allow4D = false;
        // Stack in file order when the first file has no complete geometry.
        bool stackSlices = false;
    };

    // What is known of one file.
    struct Slice {
        Slice() = default;
        // A file decoded whole: its image and its header without pixel data.
        Slice(vorl::ImageDatasetPtr image, std::shared_ptr<DcmDataset> header,
              QStringList& messages);
        // A file whose native pixels stay where they are kept until they are
        // read into the joined volume.
        Slice(std::shared_ptr<DcmFileFormat> file, const DcmReadImage::Plan& plan, QStringList& messages);
        bool isValid() const;

        QString path;
        // Null for a file read straight into the volume.
        vorl::ImageDatasetPtr image;
        // The loaded file of such a slice (pixel data on disk) and its plan.
        std::shared_ptr<DcmFileFormat> file;
        DcmReadImage::Plan plan;
        // The file's attributes; for a file read straight into the volume its
        // data set, pixel data included.
        std::shared_ptr<DcmDataset> header;
        vorl::DatasetWorldEmbedding embedding;
        vorl::ModalityLUT modalityLut;
        QString seriesUid;
        QString frameOfReferenceUid;
        QStringList imageType;
        QString imageOrientation;
        vorl::Vector3D position;
        vorl::Vector3D normal;
        std::size_t dimensions[3] = {0, 0, 0};
        int typeId = 0;
        // Echo and temporal position (Echo Numbers, Temporal Position
        // Identifier and Index, Trigger Time) as one text: files of one
        // series that share positions are told apart by it.
        QString acquisitionGroup;
        // Position in file order, which orders the slices when stacking.
        int index = 0;
        bool finiteGeometry = false;

    private:
        void describe(QStringList& messages);
    };
    using SlicePtr = std::shared_ptr<Slice>;

    // a before b when b lies further along a's normal; when stacking, by
    // file order alone, so that the order stays strict whatever the
    // slices' geometry.
    struct SliceOrder {
        bool byIndex = false;
        bool operator()(const SlicePtr& a, const SlicePtr& b) const;
    };
    using SliceSet = std::set<SlicePtr, SliceOrder>;

    DcmReadSeries();
    explicit DcmReadSeries(const Options& options);

    // The entry point: the result's text is `messages` joined by newlines.
    vorl::ReadResult load(const QStringList& files, std::shared_ptr<DcmDataset>* header,
                          vorl::Progress* progress = nullptr);
    void read(const QStringList& files, std::vector<SlicePtr>& slices, bool& failed, vorl::Progress* progress);
    bool checkCompatibility(const Slice& slice, const Slice& reference, QStringList& messages) const;
    // Slices at the position of one already in the set are dropped with a
    // line each. When positions repeat because the files hold several echoes
    // or temporal positions, only those of the first file's echo and
    // temporal position are used.
    void insertSlice(QStringList& messages, const std::vector<SlicePtr>& slices, SliceSet& set,
                     bool& stackByIndex);
    // Both joins read the files' pixels into the volume; a file that cannot
    // be read then fails the join with its lines in `messages`.
    vorl::ImageDatasetPtr joinByIndex(const SliceSet& set);
    vorl::ImageDatasetPtr joinByPosition(QStringList& messages, const SliceSet& set);
    // Sets z and the z spacing; a count of slices beyond four times the files
    // is not believed: the slices are then placed one after the other.
    void checkMissingSlices(QStringList& messages, const SliceSet& set, std::size_t dimensions[3],
                            vorl::DatasetWorldEmbedding& embedding, bool& gapsFound, bool& placeByIndex);

    QStringList messages;
    // Lines the user should see even when the load succeeded (each line
    // once): geometry of a file replaced by defaults, a file left out of the
    // volume, slices that seem to be missing, distances that are not the
    // files' own.
    QStringList warnings;
    // Files of the last load left out because another file lies at their
    // position (a copy, or another echo or temporal position).
    int droppedAtSamePosition = 0;

private:
    vorl::ImageDatasetPtr loadVolume(const QStringList& files, std::shared_ptr<DcmDataset>* header,
                                     vorl::Progress* progress);
    // Adds the line to `out` and, once, to the warnings.
    void warn(QStringList& out, const QString& line);
    // A warning that names the file dropped and why.
    void warnLeftOut(QStringList& out, const QString& path, const QString& reason);
    // The one slice of a set as a volume of all its frames.
    vorl::ImageDatasetPtr singleVolume(QStringList& messages, const Slice& slice);
    // Writes frame 0 of each slice into volume slice z (placements in set
    // order; a later slice for the same z wins). False with the reason in
    // `messages` when a file cannot be read or the user cancelled.
    bool fillVolume(QStringList& messages, const std::vector<std::pair<SlicePtr, std::size_t>>& placements,
                    vorl::ImageDataset* volume) const;

    Options m_options;
    // The load's progress and file count, for the reading into the volume.
    vorl::Progress* m_progress = nullptr;
    std::size_t m_files = 0;
};

}  // namespace krv
