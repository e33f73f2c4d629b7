#pragma once

#include <cstddef>
#include <memory>

#include <QImage>
#include <QList>
#include <QString>

class DcmDataset;
class DicomImage;

// Small pictures of DICOM images for the browsers: every frame of a data
// set, the frame at a relative position, or the middle frame of a file.
// Monochrome images get a window over their whole stored range; colour is
// rendered at 8 bits per sample whatever the file stores. Pictures are
// ARGB32 and own their pixels. Failures give an empty list or a null
// picture, never a message: callers show their own fallback. No state of
// its own; a scratch buffer must not be shared by two threads at once.
class KRV_DcmPreviewImage {
public:
    // The caller's sample buffer, reused while the frame size stays the
    // same.
    struct ScratchBuffer {
        std::unique_ptr<unsigned char[]> bytes;
        std::size_t size = 0;
        // Replaces the bytes by exactly `needed` bytes when the size differs.
        void ensure(std::size_t needed);
    };

    // Rows x Columns x frames beyond these (checked in 64 bits before
    // anything is rendered) give no picture.
    static constexpr unsigned long long maxFramePixels = 1ull << 26;
    static constexpr unsigned long long maxTotalPixels = 1ull << 28;

    explicit KRV_DcmPreviewImage(DcmDataset* dataset);
    virtual ~KRV_DcmPreviewImage();

    QList<QImage> frames() const { return previewFrames; }

    // One frame of an image whose status is normal; `buffer` holds at least
    // rows x columns bytes (x 3 for colour).
    static QImage renderPreviewFrame(DicomImage& image, unsigned long frame, unsigned char* buffer);
    // Position 0 is the first frame, 1 the last.
    static QImage renderPreviewAtPosition(DcmDataset* dataset, double position, ScratchBuffer& buffer);
    // The middle frame of a DICOM file (JPEG 2000 data decompressed first).
    static QImage loadPreviewImage(const QString& path, ScratchBuffer& buffer);

private:
    QList<QImage> previewFrames;
};
