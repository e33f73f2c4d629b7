/*
 * Shows a picture of the series under the mouse or selected in the tree, rendered on a background
 * run. Mouse moves in the tree or the picture become a position from 0 to 1, which picks a file of
 * the series, or a place inside its only file. Wheel steps move on from the last shown position
 * instead. These paths meet in requestPreview, which starts a render or, while one runs, just
 * records the wish; displayPreviewFinished puts the result in the scene and starts the recorded
 * wish if it differs. Series that cannot be pictured get their description text.
 */
#include "dicom/browser/DicomPreviewBrowser.h"

#include <algorithm>
#include <cmath>

#include <QFileInfo>
#include <QGraphicsItemGroup>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QTextEdit>

#include "dicom/DcmAbstractScanner.h"
#include "dicom/browser/DcmStudyListModel.h"
#include "dicom/browser/PreviewImageGenerator.h"
#include "widgets/GraphicsPixmapItemBuilder.h"
#include "widgets/QGraphicsSceneWithMouseSignals.h"
#include "widgets/QTreeViewWithMouseSignals.h"

DicomPreviewBrowser::DicomPreviewBrowser(QWidget* parent, Qt::WindowFlags flags) : DicomBrowserBase(parent, flags)
{
    // The render writes its result into generated, which is read here, once the run has finished.
    // With this as context the handler runs in the browser's thread, where the scene may be
    // touched.
    connect(&generatorRun, &BackgroundRun::finished, this,
            [this]() { displayPreviewFinished(generated.image, generated.frameCount); });
}

DicomPreviewBrowser::~DicomPreviewBrowser()
{
    // Must come before the scene goes: the finish handler draws into it, and the running render
    // writes to members of this object.
    disconnectPreview();
    delete previewScene;
}

void DicomPreviewBrowser::setupPreview(QGraphicsView* view, QTextEdit* text, QTreeViewWithMouseSignals* theSeriesView)
{
    previewView = view;
    previewText = text;
    // The preview pane is narrow: its texts break between words, never
    // inside one.
    if (previewText)
        previewText->setWordWrapMode(QTextOption::WordWrap);
    if (previewView)
        previewView->setInteractive(true);
    // Has no parent, and a view does not take ownership of its scene, so the destructor deletes
    // it.
    previewScene = new QGraphicsSceneWithMouseSignals();
    previewScene->setBackgroundBrush(Qt::black);
    previewScene->setView(previewView);
    if (previewView) {
        previewView->setScene(previewScene);
        previewView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        previewView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    if (theSeriesView) {
        connect(theSeriesView, &QTreeViewWithMouseSignals::mousePositionChanged, this,
                qOverload<QMouseEvent*>(&DicomPreviewBrowser::mouseMoveInSeries));
        connect(theSeriesView, &QTreeViewWithMouseSignals::treeViewLeft, this,
                [this]() { clearHoverPreview(); });
    }
    connect(previewScene, &QGraphicsSceneWithMouseSignals::wheelDeltaChanged, this,
            &DicomPreviewBrowser::sliceThroughPreview);
    connect(previewScene, &QGraphicsSceneWithMouseSignals::middleButtonPressedMoveDeltaChanged, this,
            qOverload<QGraphicsSceneMouseEvent*>(&DicomPreviewBrowser::mouseMoveInPreview));
    connect(this, &DicomBrowserBase::closeRequested, this, &DicomPreviewBrowser::disconnectPreview);
    if (previewView) {
        previewView->resize(60, previewView->height());
        // Stays hidden until requestPreview has a picture to ask for; showPreviewText hides it
        // again in favour of the text.
        previewView->hide();
    }
}

void DicomPreviewBrowser::mouseMoveInSeries(QMouseEvent* event)
{
    if (event)
        mouseMoveInSeries(event->pos());
}

void DicomPreviewBrowser::mouseMoveInSeries(QPoint pos)
{
    if (!seriesView || !scanner || !previewScene)
        return;
    previewCleared = false;
    // Remembered because mouseMoveInPreview and currentSeriesChanged later look up the series at
    // this spot.
    lastSeriesMousePos = pos;
    const QModelIndex index = seriesView->indexAt(pos);
    // Mouse positions are the viewport's: a scroll bar or frame does not
    // keep the last file out of reach.
    const int width = std::max(1, seriesView->viewport()->width());
    const double position = std::clamp(double(pos.x()) / width, 0.0, 1.0);
    if (index.isValid()) {
        previewSeriesAt(index, position);
        return;
    }
    // Below the last row a selected series still follows the mouse; the invalid index makes
    // previewSeriesAt fall back to the selection.
    const QModelIndexList selected = seriesView->selectionModel()->selectedRows(0);
    if (!selected.isEmpty() && selected.first().isValid())
        previewSeriesAt(QModelIndex(), position);
}

void DicomPreviewBrowser::mouseMoveInPreview(QGraphicsSceneMouseEvent* event)
{
    if (event && previewView)
        mouseMoveInPreview(previewView->mapFromScene(event->scenePos()));
}

// Only vertical movement counts, so an unchanged y is ignored. The top edge is the end of the
// series: in a view 200 high, y = 50 gives 1 - 0.25 = 0.75, which is file index 15 of 20.
void DicomPreviewBrowser::mouseMoveInPreview(QPoint pos)
{
    if (!seriesView || !scanner || !previewScene || !previewView || pos.y() == lastPreviewMouseY)
        return;
    lastPreviewMouseY = pos.y();
    const QModelIndex index = seriesView->indexAt(lastSeriesMousePos);
    const int height = std::max(1, previewView->contentsRect().height());
    const double position = 1.0 - std::clamp(double(pos.y()) / height, 0.0, 1.0);
    if (index.isValid()) {
        previewSeriesAt(index, position);
        return;
    }
    const QModelIndexList selected = seriesView->selectionModel()->selectedRows(0);
    if (!selected.isEmpty() && selected.first().isValid())
        previewSeriesAt(QModelIndex(), position);
}

void DicomPreviewBrowser::previewSeriesAt(QModelIndex index, double position)
{
    if (!isValid)
        return;
    const QModelIndexList rows = seriesView->selectionModel()->selectedRows(0);
    // With several series selected there is no single one to show.
    if (rows.size() >= 2) {
        clearPreview();
        return;
    }
    if (!index.isValid() && (rows.isEmpty() || !rows.first().isValid())) {
        if (rows.size() != 1)
            clearPreview();
        return;
    }
    // A single selected series wins over the one under the mouse, so hovering over other rows
    // leafs through the selection.
    if (rows.size() == 1)
        index = rows.first();
    const QString html = index.data(DcmStudyListModel::DescriptionRole).toString();
    const QString seriesKey = index.data(DcmStudyListModel::SeriesKeyRole).toString();
    const bool loadable = index.data(DcmStudyListModel::LoadableRole).toBool();
    const QStringList files = scanner->filesOfSeries(seriesKey);
    // Kept in step with the store whenever it differs: a scan may have
    // grown the series since the last look.
    if (files != seriesFiles)
        seriesFiles = files;
    fileCount = files.size();
    if (files.isEmpty()) {
        previewScene->clear();
        shownPicture = QImage();
        showPreviewText(html);
        return;
    }
    const int n = files.size();
    // A NaN would pass through clamp unchanged, and converting it to int below is undefined, hence
    // the isfinite test.
    position = std::clamp(std::isfinite(position) ? position : 0.0, 0.0, 1.0);
    // Each file gets an equal share of the range: with 10 files, 0.37 gives index 3. Position 1.0
    // would give 10, so the result is capped at 9.
    const int number = std::min(static_cast<int>(std::floor(n * position)), n - 1);
    const QString& file = files.at(number);
    const QFileInfo info(file);
    if (info.isFile() && info.isReadable() && info.size() > 0) {
        if (loadable) {
            // With several files the position has already been spent on choosing the file; with a
            // single one it is passed on to choose the place inside it.
            requestPreview(file, n < 2 ? n * position : 0.0);
        } else {
            previewScene->clear();
            shownPicture = QImage();
            showPreviewText(html);
        }
    } else {
        showPreviewText(html);
    }
}

void DicomPreviewBrowser::showPreviewText(const QString& html)
{
    if (!previewView)
        return;
    previewView->hide();
    if (previewText) {
        previewText->show();
        previewText->setHtml(html);
    }
}

void DicomPreviewBrowser::requestPreview(const QString& file, double position)
{
    // Mouse moves that land on the same file and position end here and cost no new render.
    if (file == shownFile && position == shownPosition)
        return;
    shownFile = requestedFile = file;
    shownPosition = requestedPosition = position;
    // A new wish to see something: only results of older ones are dropped.
    previewCleared = false;
    if (previewText)
        previewText->hide();
    if (previewView)
        previewView->show();
    // Only one render runs at a time, since each writes to generated. Wishes arriving meanwhile
    // overwrite each other: with A running, B and then C asked for, C is rendered next and B
    // never.
    if (generating)
        return;
    startGeneration(file, position);
}

void DicomPreviewBrowser::startGeneration(const QString& file, double position)
{
    generatingFile = file;
    generatingPosition = position;
    generating = true;
    // Has to be lowered before the start, as disconnectPreview leaves it raised.
    generatorStop = false;
    // File and position are captured by value: the reference may be to requestedFile, which can
    // change while the render runs.
    generatorRun.start(
        [this, file, position]() { generated = PreviewImageGenerator::render(file, position, &generatorStop); });
}

void DicomPreviewBrowser::displayPreviewFinished(const QImage& previewImage, int reportedFrames)
{
    generating = false;
    // A count of -1 leaves the previous frame count standing.
    if (reportedFrames != -1)
        frameCount = reportedFrames;
    if (previewScene) {
        previewScene->clear();
        if (seriesView)
            previewScene->setBackgroundBrush(seriesView->palette().brush(QPalette::Window));
        shownPicture = QImage();
        // A picture that arrives after clearPreview is dropped, leaving the scene empty.
        if (!previewImage.isNull() && !previewCleared) {
            QGraphicsItemGroup* group = buildPreviewGroup(QPixmap::fromImage(previewImage));
            for (QGraphicsItem* item : group->childItems()) {
                // Deleting a group deletes its children too, so the items are moved to the scene,
                // which then owns them, before the empty group goes.
                group->removeFromGroup(item);
                previewScene->addItem(item);
            }
            delete group;
            if (previewView)
                previewView->fitInView(previewScene->itemsBoundingRect(), Qt::KeepAspectRatio);
            shownPicture = previewImage;
        }
    }
    // The newest request wins: make it now unless it is what just arrived.
    if (!previewCleared && !requestedFile.isEmpty() &&
        (requestedFile != generatingFile || requestedPosition != generatingPosition))
        startGeneration(requestedFile, requestedPosition);
    // Sent for every finished run, even if its picture was null or dropped.
    emit previewShown();
}

void DicomPreviewBrowser::sliceThroughPreview(int delta)
{
    if (frameCount <= 0 && fileCount <= 0)
        return;
    // A series of several files is stepped by file, otherwise by frame: with 40 frames a step is
    // 0.025, so 0.5 becomes 0.525. If the frame count is still 0, the step of 1.0 jumps to either
    // end.
    const double steps = fileCount < 2 ? frameCount : fileCount;
    const double step = steps > 0 ? 1.0 / steps : 1.0;
    const double position =
        delta > 0 ? std::min(shownPosition + step, 1.0) : std::max(shownPosition - step, 0.0);
    QString file = shownFile;
    if (!seriesFiles.isEmpty()) {
        const int last = seriesFiles.size() - 1;
        // Rounds to the nearest index: of 5 files, position 0.4 gives 4 * 0.4 + 0.5 = 2.1, so
        // index 2.
        const int number = std::clamp(static_cast<int>(last * position + 0.5), 0, last);
        file = seriesFiles.at(number);
    }
    if (file.isEmpty())
        return;
    requestPreview(file, position);
}

void DicomPreviewBrowser::clearPreview()
{
    if (previewScene)
        previewScene->clear();
    if (previewText)
        previewText->clear();
    shownPicture = QImage();
    // Forgetting the shown file lets the same picture be requested again; otherwise requestPreview
    // would take it as already on show.
    shownFile.clear();
    shownPosition = 0.0;
    requestedFile.clear();
    requestedPosition = 0.0;
    frameCount = 0;
    fileCount = 0;
    seriesFiles.clear();
    // A render still under way is not stopped; this flag makes displayPreviewFinished discard its
    // picture.
    previewCleared = true;
}

void DicomPreviewBrowser::clearHoverPreview()
{
    // When the mouse leaves the tree, the preview of a selected series stays.
    if (seriesView && !seriesView->selectionModel()->hasSelection())
        clearPreview();
}

void DicomPreviewBrowser::clearSelection()
{
    if (!seriesView)
        return;
    seriesView->selectionModel()->clearSelection();
    seriesView->setCurrentIndex(QModelIndex());
    clearPreview();
}

void DicomPreviewBrowser::currentPatientChanged(const QItemSelection& sel, const QItemSelection& desel)
{
    DicomBrowserBase::currentPatientChanged(sel, desel);
    clearPreview();
}

void DicomPreviewBrowser::currentSeriesChanged(const QModelIndex& sel)
{
    DicomBrowserBase::currentSeriesChanged(sel);
    // Repeats the last mouse position, so a newly selected series appears without the mouse having
    // to move.
    if (sel.isValid())
        mouseMoveInSeries(lastSeriesMousePos);
    else if (seriesView && !seriesView->indexAt(lastSeriesMousePos).isValid())
        clearPreview();
}

void DicomPreviewBrowser::disconnectPreview()
{
    // The running picture is no longer wanted; its thread is joined here so
    // nothing outlives the browser.
    disconnect(&generatorRun, nullptr, this, nullptr);
    // Raised before the wait, because the render holds a pointer to this flag and the wait blocks
    // until it ends.
    generatorStop = true;
    generatorRun.waitForFinished();
    generating = false;
}
