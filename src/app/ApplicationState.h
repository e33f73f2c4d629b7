/*
 * Declares the state object that windows share: they read it through the getters, change it
 * through the slots and follow it through the signals. A window that connects late can be brought
 * up to date with emitCurrentState. No lock guards the fields, so getters and slots belong on one
 * thread.
 */
#pragma once

#include "resources/MeshCreatorParameters.h"
#include "app/services/ProfileId.h"
#include "app/services/Stereo3DParameters.h"
#include "app/services/VolumeRenderOptions.h"

#include <QObject>
#include <QProxyStyle>
#include <QString>

#include <map>

// The application-wide user choices many windows must agree on. Every change
// goes through a slot that ignores non-changes and signals real ones.
class ApplicationState : public QObject {
    Q_OBJECT
public:
    using StylesheetId = int;  // 0 default (means 2), 1 light, 2 dark, 3 none

    // Platform style with two hints of our own.
    class StyleProxy : public QProxyStyle {
    public:
        int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                      QStyleHintReturn* returnData = nullptr) const override;
    };

    // Needs an existing QApplication for the style and the sheet to take effect; without one the
    // values are still read.
    explicit ApplicationState(QObject* parent = nullptr);
    // Reads the stored values again: the command line may name another
    // settings folder after the state was made.
    void reloadSettings();

    bool displayWorldCoords() const { return m_displayWorldCoords; }
    int voxelInterpolation() const { return m_voxelInterpolation; }
    krv::ProfileId profileId() const { return m_profile; }
    // The three getters returning references show the live member, which the next setter call or
    // reload changes. Copy the value to keep it.
    const MeshCreatorParameters& defaultMeshParameter() const { return m_defaultMeshParameter; }
    const Stereo3DParameters& stereo3DParameters() const { return m_stereo3DParameters; }
    const VolumeRenderOptions& volumeRenderOptions() const { return m_volumeRenderOptions; }
    StylesheetId stylesheetId() const { return m_stylesheetId; }

    // Sends four values, changed or not. Profile, mesh and stereo parameters are not among them.
    void emitCurrentState();
    // Narrower than what setStylesheetId accepts: 0 and 3 may be set but are not selectable.
    static bool isSelectableStylesheet(StylesheetId id);

signals:
    void displayWorldCoordsChanged(bool yesno);
    void voxelInterpolationChanged(int mode);
    // The type is written with its class name because moc records it as spelled, and that must
    // match the name registered in the constructor.
    void stylesheetChanged(ApplicationState::StylesheetId styleId);
    void profileChanged(krv::ProfileId profileId);
    void stereo3DParameterChanged(Stereo3DParameters p);
    void stereoscopicRenderingEnabledChanged(bool enabled);
    void newDefaultMeshParameter(MeshCreatorParameters p);
    void volumeRenderOptionsChanged(VolumeRenderOptions vr_options);

public slots:
    void setDisplayWorldCoords(bool yesno);
    void setVoxelInterpolation(int mode);
    void setStylesheetId(ApplicationState::StylesheetId styleId);
    void setProfileId(krv::ProfileId profileId);
    void setDefaultMeshParameter(MeshCreatorParameters p);
    void setStereo3DParameter(Stereo3DParameters p);
    void setStereoscopicRenderingEnabled(bool enable);
    void setVolumeRenderOptions(VolumeRenderOptions vr_options);

protected slots:
    // Work on the stored member directly, so neither emits newDefaultMeshParameter.
    void loadDefaultMeshParameter();
    void saveDefaultMeshParameter();

private:
    void readStoredSettings();
    bool m_displayWorldCoords = false;
    int m_voxelInterpolation = 1;
    krv::ProfileId m_profile = 2;
    MeshCreatorParameters m_defaultMeshParameter;
    Stereo3DParameters m_stereo3DParameters;
    VolumeRenderOptions m_volumeRenderOptions;
    // The constructor fills 1 and 2; other ids gain an empty text when first applied.
    std::map<StylesheetId, QString> m_styleSheets;
    // Starts at 0 so that the first call with 1, 2 or 3 counts as a change and applies its sheet.
    StylesheetId m_stylesheetId = 0;
};
