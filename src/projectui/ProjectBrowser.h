#pragma once

// The project collection: a modal dialog in which the user picks a folder,
// sees the projects under it as a sortable, filterable table with a preview
// of the selected or hovered project, scans the folder tree and opens one
// (importRequested; the main window opens the file).
//
// Previews are read off the GUI thread, one loader at a time. A loader holds
// its own reference to the entry it reads, so a scan or a cache reload that
// drops the entry while a detached loader still reads it frees nothing under
// the loader.

#include "widgets/KRV_Dialog.h"

#include <QDir>
#include <QImage>
#include <QList>
#include <QModelIndex>
#include <QPixmap>
#include <QSharedPointer>

class CustomizableSortFilterProxyModel;
class ProjectListModel;
class QGraphicsPixmapItem;
class QGraphicsProxyWidget;
class QGraphicsSceneMouseEvent;
class QGraphicsSceneWithMouseSignals;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QProgressBar;
class QPushButton;
class QSplitter;
class QToolButton;
class QTreeViewWithMouseSignals;
class QWidget;

namespace kernel {
class ProjectDirectoryScanner;
class ProjectListEntry;
}  // namespace kernel

class ProjectBrowser : public KRV_Dialog {
    Q_OBJECT
public:
    explicit ProjectBrowser(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~ProjectBrowser() override;

    void cleanUp();
    QString selectedFilePath(bool fromView) const;
    void restoreSettings();
    void saveSettings();
    void updateScanButtonText();
    void retranslate() override;

    // For tests and the window: the parts a user sees.
    QTreeViewWithMouseSignals* projectView() const { return m_view; }
    QGraphicsView* previewView() const { return m_preview; }
    QLineEdit* pathEdit() const { return m_path; }
    QPushButton* scanButton() const { return m_scan; }
    QPushButton* importButton() const { return m_import; }
    QLabel* countLabel() const { return m_count; }
    kernel::ProjectDirectoryScanner* scanner() const { return m_scanner; }
    bool scanRunning() const;
    bool previewLoading() const { return bool(m_loader); }
    int imageIndex() const { return m_imageIndex; }
    int imageCount() const { return m_images.size(); }
    // Waits for every preview loader, also the detached ones.
    void waitForLoaders();

signals:
    void importRequested(QString filename);

public slots:
    void accept() override;
    void reject() override;
    int exec() override;
    void showProgress();
    void hideProgress();
    void sliceThroughPreview(int delta);
    void mousePressInPreview(QGraphicsSceneMouseEvent* event);
    void mouseMoveInPreview(QGraphicsSceneMouseEvent* event);
    void mouseReleaseInPreview(QGraphicsSceneMouseEvent* event);
    void updatePreviewForMouse(QMouseEvent* event);
    void updatePreview(bool force = false);
    void updatePreview(const QModelIndex& index, int posX, bool force = false);
    void clearPreview();
    void updatePreviewPixmap();
    void updateCurrentDir();
    void openPathSelection();
    void updateImportAvailability();
    void loadCache();
    void startScan();
    void stopScan();
    void stopImageLoading();
    void scanFinished();
    void updateProgress(double progress, const QString& text);
    void startImageLoading();
    void finishedImageLoading();
    void showLoadingImage();
    void updateProjectCountLabel();
    void updateSorting();

private:
    class Loader;
    void initialize();
    void stopScanner();
    void showImageForMouse();
    void showImage(int index);
    void resort();

    QWidget* m_form = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_pathLabel = nullptr;
    QLineEdit* m_path = nullptr;
    QPushButton* m_changePath = nullptr;
    QPushButton* m_scan = nullptr;
    QLabel* m_searchLabel = nullptr;
    QLineEdit* m_search = nullptr;
    QSplitter* m_splitter = nullptr;
    QTreeViewWithMouseSignals* m_view = nullptr;
    QLabel* m_count = nullptr;
    QGraphicsView* m_preview = nullptr;
    QWidget* m_progressFrame = nullptr;
    QProgressBar* m_progress = nullptr;
    QToolButton* m_cancelProgress = nullptr;

    QDir m_folder;
    kernel::ProjectDirectoryScanner* m_scanner = nullptr;
    ProjectListModel* m_model = nullptr;
    CustomizableSortFilterProxyModel* m_proxy = nullptr;
    QGraphicsSceneWithMouseSignals* m_scene = nullptr;
    kernel::ProjectListEntry* m_loadedEntry = nullptr;
    kernel::ProjectListEntry* m_currentEntry = nullptr;
    QList<QImage> m_images;
    QGraphicsPixmapItem* m_pixmapItem = nullptr;
    QGraphicsProxyWidget* m_loadingItem = nullptr;
    QPixmap m_pixmap;
    int m_mouseX = -1;
    int m_imageIndex = -1;
    bool m_slicing = false;
    int m_lastMouseY = -1;
    QSharedPointer<Loader> m_loader;
    QList<QSharedPointer<Loader>> m_detached;
};
