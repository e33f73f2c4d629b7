#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/Vector3D.h"
#include "dataset/ReadResult.h"

class DcmDataset;

namespace vorl {
class DatasetWorldEmbedding;
class ImageDataset;
class Progress;
}

namespace krv {

// Reads the files of one DICOM series into one volume: every file through
// the single-image reader, slices checked against each other, ordered along
// the slice normal (or stacked in file order when the first file has no
// complete geometry), tested for missing slices and joined. Never throws; a
// failed read leaves its reason in `messages`.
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
        Slice(vorl::ImageDatasetPtr image, std::shared_ptr<DcmDataset> header,
              QStringList& messages);
        bool isValid() const;

        vorl::ImageDatasetPtr image;
        std::shared_ptr<DcmDataset> header;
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
    vorl::ImageDatasetPtr joinByIndex(const SliceSet& set) const;
    vorl::ImageDatasetPtr joinByPosition(QStringList& messages, const SliceSet& set) const;
    // Sets z and the z spacing; a count of slices beyond four times the files
    // is not believed: the slices are then placed one after the other.
    void checkMissingSlices(QStringList& messages, const SliceSet& set, std::size_t dimensions[3],
                            vorl::DatasetWorldEmbedding& embedding, bool& gapsFound, bool& placeByIndex) const;

    QStringList messages;
    // Lines the user should see even when the load succeeded: geometry of a
    // file replaced by defaults (each line once).
    QStringList warnings;
    // Files of the last load left out because another file lies at their
    // position (a copy, or another echo or temporal position).
    int droppedAtSamePosition = 0;

private:
    vorl::ImageDatasetPtr loadVolume(const QStringList& files, std::shared_ptr<DcmDataset>* header,
                                     vorl::Progress* progress);

    Options m_options;
};

}  // namespace krv
