#pragma once

#include <atomic>
#include <memory>

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QStringList>

#include "dicom/browser/DicomBrowserBase.h"
#include "dicom/browser/PreviewImageGenerator.h"
#include "tasks/BackgroundRun.h"

class QGraphicsSceneMouseEvent;
class QGraphicsSceneWithMouseSignals;
class QGraphicsView;
class QMouseEvent;
class QTextEdit;
class QTreeViewWithMouseSignals;

// The browser base with a preview pane: one picture of a series, made on a
// worker thread, or the series' description when no picture can be shown.
// The mouse scrubs without opening anything: its horizontal position over
// the series list, a middle-button drag or the wheel over the preview pick
// a relative position from the first (0) to the last (1) file or frame.
// At most one picture is made at a time; when it arrives and a newer
// request is waiting, the newest is made next, so the pane always ends on
// what the mouse points at.
class DicomPreviewBrowser : public DicomBrowserBase {
    Q_OBJECT
public:
    explicit DicomPreviewBrowser(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    // Waits for a running generation (one file's decoding).
    ~DicomPreviewBrowser() override;

    void previewSeriesAt(QModelIndex index, double position);
    void requestPreview(const QString& file, double position);
    void showPreviewText(const QString& html);

    // For tests and the derived browsers.
    QString shownPreviewFile() const { return shownFile; }
    double shownPreviewPosition() const { return shownPosition; }
    bool isGenerating() const { return generating; }
    int previewFrameCount() const { return frameCount; }
    int previewFileCount() const { return fileCount; }
    QGraphicsSceneWithMouseSignals* scene() const { return previewScene; }
    // The picture last put into the scene, null when the scene is empty.
    QImage shownImage() const { return shownPicture; }

signals:
    // A picture reached the scene (or was dropped): tests wait for it.
    void previewShown();

public slots:
    void currentPatientChanged(const QItemSelection& sel, const QItemSelection& desel) override;
    void currentSeriesChanged(const QModelIndex& sel) override;
    void mouseMoveInPreview(QGraphicsSceneMouseEvent* event);
    void mouseMoveInPreview(QPoint pos);
    void mouseMoveInSeries(QMouseEvent* event);
    void mouseMoveInSeries(QPoint pos);
    virtual void clearPreview();
    virtual void clearHoverPreview();
    virtual void clearSelection();

protected slots:
    void displayPreviewFinished(const QImage& previewImage, int frameCount);
    void sliceThroughPreview(int delta);
    void disconnectPreview();

protected:
    void setupPreview(QGraphicsView* view, QTextEdit* text, QTreeViewWithMouseSignals* seriesView);

private:
    void startGeneration(const QString& file, double position);

    QGraphicsSceneWithMouseSignals* previewScene = nullptr;
    QGraphicsView* previewView = nullptr;
    QTextEdit* previewText = nullptr;
    QPoint lastSeriesMousePos;
    int lastPreviewMouseY = -1;
    QString requestedFile;
    double requestedPosition = 0.0;
    QString shownFile;
    double shownPosition = 0.0;
    // What the running generation makes; compared with the newest request
    // when it ends.
    QString generatingFile;
    double generatingPosition = 0.0;
    bool previewCleared = false;
    int frameCount = 0;
    int fileCount = 1;
    QStringList seriesFiles;
    // One generation at a time; its result is written on the worker and
    // read here once the worker is joined.
    BackgroundRun generatorRun;
    PreviewImageGenerator::Result generated;
    bool generating = false;
    // Set when the running picture is no longer wanted: a deflated file
    // stops inflating instead of holding the browser's end.
    std::atomic<bool> generatorStop{false};
    QImage shownPicture;
};
