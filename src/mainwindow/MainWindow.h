#pragma once

#include <QMainWindow>
#include <QRect>
#include <QSize>
#include <QStringList>

class FeedbackManager;
class QLabel;

// The program's main window. Owns the modules it creates; start-up drives it
// through the slots below.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    enum OpenFileType { OpenProject = 1, OpenImage = 2, OpenMesh = 4 };
    Q_DECLARE_FLAGS(OpenFileTypes, OpenFileType)

    // A stored window smaller than this is replaced by 1600 x 900, centred.
    static constexpr QSize MinimumRestoredWindowSize{500, 400};

    MainWindow();
    ~MainWindow() override;

    // The frame moved, and shrunk where it must be, to lie wholly inside the
    // area; an empty area changes nothing.
    static QRect fittedInto(const QRect& frame, const QRect& area);

    bool startedWithoutData() const { return m_startedWithoutData; }
    QStringList masksToImport() const { return m_masksToImport; }
    QStringList meshesToImport() const { return m_meshesToImport; }
    QStringList recentFiles() const { return m_recentFiles; }
    FeedbackManager* feedbackManager() const { return m_feedbackManager; }
    bool lateInitDone() const { return m_lateInitDone; }

signals:
    void showSplashScreen();
    void hideSplashScreen();
    // A file could not be opened or imported; the text is what the user is shown.
    void fileErrorReported(const QString& message);

public slots:
    void lateInit();
    void openFile(QStringList filenames, MainWindow::OpenFileTypes openTypes);
    void importMasks(QStringList maskList);
    void importMeshes(QStringList filenames);
    void setMasksToImport(QStringList maskList);
    void setMeshesToImport(QStringList fileNames);
    void setStartedWithoutData(bool startedWithoutData);
    void saveSettings();
    void saveRecentlyOpened();
    void updateCategoryBarLayout();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Offered once when the program started without anything to open.
    virtual void openGettingStartedDialog();

private slots:
    void afterFirstShow();

private:
    void restoreWindowGeometry();
    void reportFileError(const QString& message);
    // Reports the first of the files that does not exist or is a folder; false when there is none.
    bool reportUnreadable(const QStringList& filenames);

    FeedbackManager* m_feedbackManager = nullptr;
    QLabel* m_placeholder = nullptr;
    bool m_firstShowDone = false;
    bool m_lateInitDone = false;
    bool m_startedWithoutData = false;
    QStringList m_masksToImport;
    QStringList m_meshesToImport;
    QStringList m_recentFiles;
    QString m_lastDir;
    QString m_lastMaskDir;
    QString m_lastMeshDir;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(MainWindow::OpenFileTypes)
