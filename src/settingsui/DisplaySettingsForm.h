#pragma once

// The view page: how the 2D and 3D views look. It reads most values from the
// live objects that hold them and, on save, sets each live object first (so
// the change shows at once) and then writes the key. It also carries the
// computation thread count the application page edits, which travels in the
// volume renderer options this page saves.

#include "app/ApplicationState.h"
#include "app/services/Stereo3DParameters.h"
#include "settingsui/SettingsFormBase.h"
#include "widgets/EnumClassListModel.h"

class ColorWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

namespace krv {
class SettingsHost;
}

Q_DECLARE_METATYPE(Stereo3DParameters::StereoType)

template <>
struct EnumClassTraits<Stereo3DParameters::StereoType> {
    static constexpr int count = Stereo3DParameters::stereoTypeCount;
    static const char* context() { return "Stereo3DParameters"; }
    static const char* sourceText(int value);
};

class DisplaySettingsForm : public SettingsFormBase {
    Q_OBJECT
public:
    // The stereo modes; the quad-buffer entry can be chosen only with stereo buffers.
    class StereoTypeModel : public EnumClassListModel<Stereo3DParameters::StereoType> {
    public:
        StereoTypeModel(bool stereoBuffers, QObject* parent) : EnumClassListModel(parent), m_stereoBuffers(stereoBuffers) {}
        Qt::ItemFlags flags(const QModelIndex& index) const override;

    private:
        bool m_stereoBuffers;
    };

    DisplaySettingsForm(krv::SettingsHost& host, QWidget* parent = nullptr);
    ~DisplaySettingsForm() override;

    void setupConnections() override;
    QString title() const override;
    int computationThreads() const { return m_threads; }

public slots:
    void retranslateUi() override;
    void save() override;
    void restoreSettings() override;
    // Preselects the background matching a colour theme, unsaved.
    void set3DBackgroundForStyle(ApplicationState::StylesheetId style);
    void updateComputationThreads(int threadCount);
    void stereoTypeSpecificFormSettings();

private:
    struct Form;
    std::unique_ptr<Form> m_form;
    krv::SettingsHost& m_host;
    int m_threads = 0;
};
