#pragma once

#include <vector>

#include <QImage>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include "dataset/TImageDataset.h"

// What the DICOM Collection window tests compare a loaded series and a
// screenshot with: the files' stored values, the dataset's voxels and the
// greys a picture shows.
namespace mainwindowtest {

inline int distinctGreys(const QImage& image, const QRect& rect)
{
    QSet<int> seen;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            seen.insert(qGray(image.pixel(x, y)));
    return seen.size();
}

// The stored 16-bit values of the files, in the order given (frames one
// after another); empty when a file cannot be read.
inline std::vector<long long> storedPixels(const QStringList& files)
{
    std::vector<long long> out;
    for (const QString& f : files) {
        DcmFileFormat file;
        if (file.loadFile(f.toLocal8Bit().constData()).bad())
            return {};
        const Uint16* words = nullptr;
        unsigned long count = 0;
        if (file.getDataset()->findAndGetUint16Array(DCM_PixelData, words, &count).bad())
            return {};
        out.insert(out.end(), words, words + count);
    }
    return out;
}

inline std::vector<long long> datasetVoxels(const vorl::ImageDataset& d)
{
    std::vector<long long> out;
    auto copy = [&out](const auto& typed) {
        for (const auto& block : typed.blocks)
            for (auto v : block.voxels)
                out.push_back(static_cast<long long>(v));
    };
    if (d.type_id() == vorl::TYPE_UINT16)
        copy(static_cast<const vorl::TImageDataset<unsigned short>&>(d));
    else if (d.type_id() == vorl::TYPE_INT16)
        copy(static_cast<const vorl::TImageDataset<short>&>(d));
    return out;
}

}  // namespace mainwindowtest
