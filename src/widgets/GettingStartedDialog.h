#pragma once

#include "widgets/KRV_Dialog.h"

#include <QDir>
#include <QList>
#include <QStringList>

class QCheckBox;
class QGridLayout;
class QToolButton;
class QVBoxLayout;

namespace krv {

// The start page: five first tasks, the ten most recent files with their
// modification times, and whether to show the page at start. It opens
// nothing itself: tasks and discs close the page, then request; a recent
// file requests, then closes. Discs and recent files are fixed at
// construction.
class GettingStartedDialog : public KRV_Dialog {
    Q_OBJECT
public:
    // A mounted volume as far as disc detection looks at it.
    struct Volume {
        QString rootPath;
        QByteArray fileSystemType;
        QByteArray device;
        bool ready = false;
        bool readOnly = false;
        qint64 bytesFree = -1;
    };

    static constexpr int maxRecentFiles = 10;

    explicit GettingStartedDialog(const QStringList& recentFiles, QWidget* parent = nullptr);
    GettingStartedDialog(const QStringList& recentFiles, const QList<Volume>& volumes, QWidget* parent = nullptr);

    // The mounted volumes of this machine.
    static QList<Volume> mountedVolumes();
    // The roots of the optical discs among them: ready, read-only, nothing
    // free, and an optical file system or drive (read-only loop and bind
    // mounts are no discs).
    static QList<QDir> discRoots(const QList<Volume>& volumes);

    QList<QDir> discs() const { return m_discs; }
    QToolButton* taskButton(int row) const;
    QList<QToolButton*> recentNameButtons() const;
    QList<QToolButton*> recentTimeButtons() const;
    QCheckBox* showOnStartBox() const { return m_showOnStart; }
    // The icon set name for a style-sheet id: "Style1" for 1, else "Style2".
    static QString iconSet(int stylesheetId);

signals:
    void requestOpenProject();
    void requestOpenDicom();
    void requestOpenDataset();
    void requestImportDicom();
    void requestOpenDisk(QDir path);
    void openRecentFile(QString fileName);

private slots:
    void recentFileClicked();
    void discButtonClicked();

private:
    void build(const QStringList& recentFiles);
    void fillRecentFiles(const QStringList& recentFiles);
    void setUpDiscButton();

    QList<QDir> m_discs;
    QToolButton* m_taskButtons[5] = {};
    QVBoxLayout* m_nameColumn = nullptr;
    QVBoxLayout* m_timeColumn = nullptr;
    QList<QToolButton*> m_nameButtons;
    QList<QToolButton*> m_timeButtons;
    QCheckBox* m_showOnStart = nullptr;
};

}  // namespace krv

Q_DECLARE_METATYPE(QDir)
