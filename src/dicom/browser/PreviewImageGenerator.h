#pragma once

#include <atomic>

#include <QImage>
#include <QObject>
#include <QString>

// Renders the picture of one DICOM file at a relative frame position (0 the
// first frame, 1 the last) for the preview pane; lives on no thread in
// particular and is run once on a worker. Files the preview decoder cannot
// render are read as an image dataset and a slice of it is shown. Sizes
// are checked before anything is allocated (the decoder's limits).
class PreviewImageGenerator : public QObject {
    Q_OBJECT
public:
    PreviewImageGenerator(const QString& fileName, double position);

    struct Result {
        QImage image;
        int frameCount = -1;  // -1: not known
    };
    // `stop`, set from another thread, ends the load of a deflated file
    // (which inflates it whole) with no picture.
    static Result render(const QString& fileName, double position, const std::atomic<bool>* stop = nullptr);

    const QString& file() const { return fileName; }
    double relativePosition() const { return position; }

signals:
    void resultAvailable(const QImage& result, int frameCount);

public slots:
    void generatePreviewImage();

private:
    QString fileName;
    double position;
};
