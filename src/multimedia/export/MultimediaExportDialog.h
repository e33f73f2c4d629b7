#pragma once

#include "multimedia/export/MultimediaExportControl.h"

#include "widgets/KRV_Dialog.h"

#include <QPointer>
#include <QString>

#include <memory>

namespace Ui {
class MultimediaExportDialog;
}

class QAbstractButton;

namespace krv {

class SnapshotCheckList;

// Asks which snapshots to export, as numbered pictures or as one video, and
// hands the request to the export control, which runs it in the background.
// Every choice is remembered in the settings, also when the dialog is
// cancelled.
class MultimediaExportDialog : public KRV_Dialog {
    Q_OBJECT
public:
    // renderWidget: its size is the "current resolution".
    MultimediaExportDialog(MultimediaExportControl* control, QWidget* renderWidget, QWidget* parent = nullptr);
    ~MultimediaExportDialog() override;

    void setupConnections();
    void retranslate() override;
    int exec() override;

    QString fileNameTemplate() const { return m_fileNameTemplate; }
    void setFileNameTemplate(const QString& text) { m_fileNameTemplate = text; }
    QString exportPath() const { return m_exportPath; }

    const Ui::MultimediaExportDialog& form() const { return *m_form; }
    SnapshotCheckList* snapshotSelection() const { return m_snapshotSelection.get(); }
    QAbstractButton* exportButton() const { return m_exportButton; }

    // The overwrite questions the export control asks before it writes.
    bool confirmVideoOverwrite(const QString& path);
    bool confirmPictureOverwrite(const QString& path, int count);
    static bool askOverwritePermission(QWidget* parent, const QString& path);

public slots:
    void updateButtonsAndLabels();
    void save();
    void cancel();
    void changeCodecToContainer(int index);
    void changeFramerateByValue(double framerate);
    void changeVideoLength();
    void updatePictureImageSize();
    void updateVideoImageSize();
    void setPictureResolutionToViewportSize();
    void setVideoResolutionToViewportSize();

private:
    void initializeState();
    void loadSettings();
    void saveSettings();
    QString startFolder() const;
    double currentFrameRate() const;

    QString m_exportPath;
    QString m_fileNameTemplate;
    std::unique_ptr<Ui::MultimediaExportDialog> m_form;
    QAbstractButton* m_exportButton = nullptr;
    QAbstractButton* m_cancelButton = nullptr;
    std::unique_ptr<SnapshotCheckList> m_snapshotSelection;
    QPointer<MultimediaExportControl> m_control;
    QPointer<QWidget> m_renderWidget;
    double m_pictureAspectRatio = 1920.0 / 1080.0;
    double m_videoAspectRatio = 1920.0 / 1080.0;
};

}  // namespace krv
