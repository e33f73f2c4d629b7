#include "settingsui/ApplicationSettingsForm.h"

#include "app/services/Language.h"
#include "app/services/LocalizationControl.h"
#include "app/services/MessageBoxPresenter.h"
#include "settingsui/SettingsHost.h"
#include "settingsui/SettingEnumModels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

#include <vtkMultiThreader.h>


namespace {

constexpr const char* applicationContext = "ApplicationSettingsForm";
using LanguageModel = EnumClassListModel<krv::Language>;

QString text(const char* source)
{
    return QCoreApplication::translate(applicationContext, source);
}

struct Option {
    const char* key;
    bool defaultValue;
};
constexpr Option showStartCentre{"ui/show_getting_started_dialog", true};
constexpr Option autoCollectionUpdates{"ui/auto_update_collections", true};
constexpr Option showDicomPreview{"ui/show_dicom_preview", false};
constexpr Option showPresentationHelp{"ui/show_presentation_mode_help", true};

}  // namespace

struct ApplicationSettingsForm::Form {
    QComboBox* language = new QComboBox;
    QComboBox* style = new QComboBox;
    QCheckBox* startCentre = new QCheckBox;
    QComboBox* profile = new QComboBox;
    QSpinBox* objectWidgets = new QSpinBox;
    QCheckBox* collectionUpdates = new QCheckBox;
    QCheckBox* dicomPreview = new QCheckBox;
    QCheckBox* presentationHelp = new QCheckBox;
    QSpinBox* threads = new QSpinBox;
    QSpinBox* backupInterval = new QSpinBox;

    std::vector<std::pair<QCheckBox*, Option>> options() const
    {
        return {{startCentre, showStartCentre},
                {collectionUpdates, autoCollectionUpdates},
                {dicomPreview, showDicomPreview},
                {presentationHelp, showPresentationHelp}};
    }
};

ApplicationSettingsForm::ApplicationSettingsForm(krv::SettingsHost& host, QWidget* parent)
    : SettingsFormBase(parent), m_form(std::make_unique<Form>()), m_host(host)
{
    Form& f = *m_form;
    setObjectName(QStringLiteral("ApplicationSettingsForm"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto section = [&](const char* name, const char* heading, QLayout* body) {
        QVBoxLayout* box = nullptr;
        QFrame* frame = addTitledFrame(box, translated(applicationContext, heading));
        frame->setObjectName(QLatin1String(name));
        box->setContentsMargins(5, 5, 9, 9);
        box->addLayout(body);
        layout->addWidget(frame);
    };
    auto* grid = new QGridLayout;
    auto gridRow = [&](const char* labelSource, QWidget* editor, const char* name) {
        const int r = grid->rowCount();
        QLabel* label = addRowLabel(translated(applicationContext, labelSource));
        label->setMinimumSize(250, 20);
        grid->addWidget(label, r, 0);
        editor->setObjectName(QLatin1String(name));
        if (qobject_cast<QComboBox*>(editor)) {
            editor->setMinimumSize(200, 20);
            editor->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        }
        grid->addWidget(editor, r, 1);
    };
    gridRow(QT_TRANSLATE_NOOP("ApplicationSettingsForm", "Language:"), f.language, "languageComboBox");
    gridRow(QT_TRANSLATE_NOOP("ApplicationSettingsForm", "Stylesheet:"), f.style, "styleComboBox");
    gridRow(QT_TRANSLATE_NOOP("ApplicationSettingsForm", "Show Getting Started Dialog"), f.startCentre,
            "showGettingStartedDialogCheckBox");
    gridRow(QT_TRANSLATE_NOOP("ApplicationSettingsForm", "Profile:"), f.profile, "comboBoxProfile");
    gridRow(QT_TRANSLATE_NOOP("ApplicationSettingsForm", "Maximum Visible Object Widgets"), f.objectWidgets,
            "spinBoxButtonPanel");
    gridRow(QT_TRANSLATE_NOOP("ApplicationSettingsForm", "Auto-Collection Updates:"), f.collectionUpdates,
            "checkBoxAutoCollectionUpdates");
    gridRow(QT_TRANSLATE_NOOP("ApplicationSettingsForm", "Show Dicom Preview:"), f.dicomPreview,
            "checkBoxShowDicomThumbnail");
    gridRow(QT_TRANSLATE_NOOP("ApplicationSettingsForm", "Show Presentation Mode Help:"), f.presentationHelp,
            "checkBoxPresentationModeHelp");
    section("frameApplication", QT_TRANSLATE_NOOP("ApplicationSettingsForm", "Application"), grid);

    auto formRow = [&](const char* frameName, const char* heading, const char* labelSource, QSpinBox* box,
                       const char* name) {
        auto* form = new QFormLayout;
        form->setVerticalSpacing(10);
        form->setContentsMargins(9, 0, 0, 0);
        QLabel* label = addRowLabel(translated(applicationContext, labelSource));
        label->setMinimumSize(250, 20);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        box->setObjectName(QLatin1String(name));
        form->addRow(label, box);
        section(frameName, heading, form);
    };
    formRow("frameComputation", QT_TRANSLATE_NOOP("ApplicationSettingsForm", "Computation"),
            QT_TRANSLATE_NOOP("ApplicationSettingsForm", "Threads"), f.threads, "vrThreadsSpinBox");
    formRow("frameBackup", QT_TRANSLATE_NOOP("ApplicationSettingsForm", "Backup"),
            QT_TRANSLATE_NOOP("ApplicationSettingsForm", "Backup Interval"), f.backupInterval, "backupIntervalSpinBox");
    auto* last = new QFrame;
    last->setObjectName(QStringLiteral("frameLast"));
    last->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    layout->addWidget(last, 1);

    f.style->addItems({QString(), QString()});
    f.style->setMaxVisibleItems(11);
    f.style->setCurrentIndex(1);
    f.profile->addItems({QString(), QString()});
    f.language->setModel(new LanguageModel(this));
    f.language->setCurrentIndex(-1);
    f.threads->setRange(0, vtkMultiThreader::GetGlobalDefaultNumberOfThreads());
    f.objectWidgets->setRange(0, 8);
    f.backupInterval->setRange(0, 99);
    retranslateUi();
}

ApplicationSettingsForm::~ApplicationSettingsForm() = default;

void ApplicationSettingsForm::setupConnections()
{
    connect(m_form->threads, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ApplicationSettingsForm::computationThreadsChanged);
    connect(m_form->style, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ApplicationSettingsForm::processStyleSelectionChange);
}

QString ApplicationSettingsForm::title() const
{
    return text("###ApplicationSettingsPageTitle");
}

void ApplicationSettingsForm::processStyleSelectionChange()
{
    const int id = m_form->style->currentIndex() + 1;
    if (ApplicationState::isSelectableStylesheet(id))
        emit styleSelectionChanged(id);
}

void ApplicationSettingsForm::restoreSettings()
{
    Form& f = *m_form;
    ApplicationState& state = m_host.applicationState();
    const int language = f.language->findData(QVariant::fromValue(m_host.localizationControl().language()), Qt::EditRole);
    if (language >= 0)
        f.language->setCurrentIndex(language);
    if (ApplicationState::isSelectableStylesheet(state.stylesheetId()))
        f.style->setCurrentIndex(state.stylesheetId() - 1);
    if (state.profileId() >= 0 && state.profileId() < f.profile->count())
        f.profile->setCurrentIndex(state.profileId());
    f.objectWidgets->setValue(m_host.maximumVisibleObjectWidgets());
    const QSettings settings;
    for (const auto& [box, option] : f.options())
        box->setChecked(settings.value(QLatin1String(option.key), option.defaultValue).toBool());
    f.threads->setValue(state.volumeRenderOptions().threads);
    f.backupInterval->setValue(settings.value(QStringLiteral("backup/interval"), 10).toInt());
}

void ApplicationSettingsForm::save()
{
    Form& f = *m_form;
    ApplicationState& state = m_host.applicationState();
    {
        QSettings settings;
        const int style = f.style->currentIndex() + 1;
        settings.setValue(QStringLiteral("ui/stylesheet"), style);
        if (ApplicationState::isSelectableStylesheet(style)) {
            const ApplicationState::StylesheetId before = state.stylesheetId();
            state.setStylesheetId(style);
            if (state.stylesheetId() != before)
                emit styleChanged(state.stylesheetId());
        }
        settings.setValue(QStringLiteral("ui/profile"), f.profile->currentIndex());
        state.setProfileId(f.profile->currentIndex());
        m_host.setMaximumVisibleObjectWidgets(f.objectWidgets->value());
        settings.setValue(QStringLiteral("ui/button_panel_count"), f.objectWidgets->value());
        for (const auto& [box, option] : f.options())
            settings.setValue(QLatin1String(option.key), box->isChecked());
        const int interval = f.backupInterval->value();
        if (settings.value(QStringLiteral("backup/interval"), 10).toInt() != interval) {
            settings.setValue(QStringLiteral("backup/interval"), interval);
            emit backupIntervalChanged(interval);
        }
    }
    applyLanguage();
}

void ApplicationSettingsForm::applyLanguage()
{
    krv::LocalizationControl& localization = m_host.localizationControl();
    const krv::Language language = LanguageModel::currentValue(m_form->language) == krv::German ? krv::German : krv::English;
    if (language == localization.language())
        return;
    if (localization.setLanguage(language))
        return;
    krv::MessageBoxRequest request;
    request.title = text("No language file found");
    request.text = text("Cannot load language file for \"%1\"").arg(krv::LocalizationControl::languageName(language));
    krv::MessageBoxPresenter::show(request);
}

void ApplicationSettingsForm::retranslateUi()
{
    Form& f = *m_form;
    SettingsFormBase::retranslateUi();
    f.style->setItemText(0, text("Light Style"));
    f.style->setItemText(1, text("Dark Style"));
    f.profile->setItemText(0, text("Medical"));
    f.profile->setItemText(1, text("Scientific"));
    f.threads->setSpecialValueText(text("automatic"));
    f.backupInterval->setSpecialValueText(text("disabled"));
}
