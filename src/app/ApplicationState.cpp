/*
 * Restores the shared choices from QSettings, applies the style sheet and announces changes by
 * signal. The constructor first registers the signal types, then reads the stored values and the
 * sheet texts, and picks a sheet last, because setStylesheetId takes its text from m_styleSheets.
 * Later changes run through the setters, which store the new value before they emit, so a slot
 * that asks the getters sees the new state. The mesh, stereo and volume setters also write to
 * QSettings; the other setters change memory only.
 */
#include "app/ApplicationState.h"

#include <QApplication>
#include <QFile>
#include <QSettings>

int ApplicationState::StyleProxy::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                            QStyleHintReturn* returnData) const
{
    if (hint == QStyle::SH_DrawMenuBarSeparator)
        return 1;
    if (hint == QStyle::SH_DialogButtonBox_ButtonsHaveIcons)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

ApplicationState::ApplicationState(QObject* parent)
    : QObject(parent)
{
    // The signal argument types travel through queued connections and spies by name.
    qRegisterMetaType<ApplicationState::StylesheetId>("ApplicationState::StylesheetId");
    qRegisterMetaType<krv::ProfileId>("krv::ProfileId");
    qRegisterMetaType<Stereo3DParameters>("Stereo3DParameters");
    qRegisterMetaType<MeshCreatorParameters>("MeshCreatorParameters");
    qRegisterMetaType<VolumeRenderOptions>("VolumeRenderOptions");
    readStoredSettings();
    // There is no entry for 3, and 0 is turned into 2 before the lookup. A resource that does not
    // open leaves its id without an entry, which setStylesheetId copes with.
    const std::pair<StylesheetId, const char*> sheets[] = {{1, ":/qss/alternative1.qss"}, {2, ":/qss/alternative2.qss"}};
    for (const auto& sheet : sheets) {
        QFile file(QString::fromLatin1(sheet.second));
        if (file.open(QIODevice::ReadOnly))
            m_styleSheets[sheet.first] = QString::fromLatin1(file.readAll());
    }
    // A run with only a QCoreApplication, or with no application object, has no widgets to style.
    // QApplication takes ownership of the proxy.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setStyle(new StyleProxy);
    setStylesheetId(QSettings().value(QStringLiteral("ui/stylesheet"), 2).toInt());
}

void ApplicationState::readStoredSettings()
{
    QSettings settings;
    m_defaultMeshParameter.loadSettings(settings);
    m_stereo3DParameters.loadSettings(settings);
    // Loaded into a fresh object, so whatever loadSettings leaves alone holds its default and not
    // the value from an earlier read.
    VolumeRenderOptions options;
    options.loadSettings(settings);
    m_volumeRenderOptions = options;
}

void ApplicationState::reloadSettings()
{
    readStoredSettings();
    setStylesheetId(QSettings().value(QStringLiteral("ui/stylesheet"), 2).toInt());
    // Repeats values that did not change as well: after a reload that switches the sheet,
    // listeners get stylesheetChanged twice, once from the setter and once from here.
    emitCurrentState();
}

bool ApplicationState::isSelectableStylesheet(StylesheetId id)
{
    return id == 1 || id == 2;
}

void ApplicationState::emitCurrentState()
{
    emit displayWorldCoordsChanged(m_displayWorldCoords);
    emit voxelInterpolationChanged(m_voxelInterpolation);
    emit stylesheetChanged(m_stylesheetId);
    emit volumeRenderOptionsChanged(m_volumeRenderOptions);
}

void ApplicationState::setDisplayWorldCoords(bool yesno)
{
    if (yesno == m_displayWorldCoords)
        return;
    m_displayWorldCoords = yesno;
    emit displayWorldCoordsChanged(yesno);
}

void ApplicationState::setVoxelInterpolation(int mode)
{
    if ((mode != 0 && mode != 1) || mode == m_voxelInterpolation)
        return;
    m_voxelInterpolation = mode;
    emit voxelInterpolationChanged(mode);
}

// The unsigned cast lets one comparison reject both ends of the range: -1 becomes a huge number
// and fails like 4 does.
void ApplicationState::setStylesheetId(StylesheetId styleId)
{
    // Compared before 0 becomes 2, so 0 while 0 is current changes nothing.
    if (unsigned(styleId) > 3u || styleId == m_stylesheetId)
        return;
    m_stylesheetId = styleId == 0 ? 2 : styleId;
    // operator[] adds an empty text for an id without a sheet, such as 3, and setting an empty
    // text removes the previous sheet.
    QString& text = m_styleSheets[m_stylesheetId];
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->setStyleSheet(text);
    emit stylesheetChanged(m_stylesheetId);
}

void ApplicationState::setProfileId(krv::ProfileId profileId)
{
    if (profileId == m_profile)
        return;
    m_profile = profileId;
    emit profileChanged(profileId);
}

void ApplicationState::setDefaultMeshParameter(MeshCreatorParameters p)
{
    if (p == m_defaultMeshParameter)
        return;
    m_defaultMeshParameter = p;
    QSettings settings;
    m_defaultMeshParameter.saveSettings(settings);
    emit newDefaultMeshParameter(m_defaultMeshParameter);
}

void ApplicationState::setStereo3DParameter(Stereo3DParameters p)
{
    const bool changed = p != m_stereo3DParameters;
    m_stereo3DParameters = p;
    if (changed) {
        // Both signals go out on a change of any stereo value, so the enabled flag may be repeated
        // with its old value.
        emit stereo3DParameterChanged(p);
        emit stereoscopicRenderingEnabledChanged(p.isEnabled());
    }
    // Runs even when nothing changed. It saves the member and not p, so if a slot set other values
    // during the signals, the newest ones are written.
    QSettings settings;
    m_stereo3DParameters.saveSettings(settings);
}

void ApplicationState::setStereoscopicRenderingEnabled(bool enable)
{
    if (enable == m_stereo3DParameters.isEnabled())
        return;
    // Changes one flag on a copy and goes through the full setter, which keeps comparing,
    // signalling and saving in one place.
    Stereo3DParameters copy = m_stereo3DParameters;
    copy.setEnabled(enable);
    setStereo3DParameter(copy);
}

void ApplicationState::setVolumeRenderOptions(VolumeRenderOptions vr_options)
{
    if (vr_options == m_volumeRenderOptions)
        return;
    m_volumeRenderOptions = vr_options;
    QSettings settings;
    VolumeRenderOptions copy = vr_options;
    copy.saveSettings(settings);
    emit volumeRenderOptionsChanged(m_volumeRenderOptions);
}

void ApplicationState::loadDefaultMeshParameter()
{
    QSettings settings;
    m_defaultMeshParameter.loadSettings(settings);
}

void ApplicationState::saveDefaultMeshParameter()
{
    QSettings settings;
    m_defaultMeshParameter.saveSettings(settings);
}

#include "moc_ApplicationState.cpp"
