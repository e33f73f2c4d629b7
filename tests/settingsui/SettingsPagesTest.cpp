// The first four pages of the settings window over a test host: what the
// settings file holds after OK (read back with python3's configparser),
// Cancel, bad stored texts, key picking, live view changes and the
// application page's language, theme, threads and backups.
#include "SettingsTestHost.h"

#include "app/services/MessageBoxPresenter.h"
#include "settingsui/ApplicationSettingsForm.h"
#include "settingsui/ControlsSettingsForm.h"
#include "settingsui/DisplaySettingsForm.h"
#include "settingsui/ImportExportForm.h"
#include "settingsui/SettingsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QSpinBox>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <vtkMultiThreader.h>

namespace {

using krv::settings::ControlsSettingsForm;
using krv::settings::SettingsWindow;
using settingstest::TestHost;
using KeyPicker = ControlsSettingsForm::KeyPickerWidget;

// A default-built QSettings takes its path from the application's organization and name, so the
// helpers work on the same file that the QSettings() checks below read.
QString settingsFile()
{
    return QSettings().fileName();
}

// A file that cannot be opened gives an empty array, just like an empty file. A test comparing
// bytes must therefore first make sure that there are some.
QByteArray fileBytes()
{
    QFile f(settingsFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every key of the settings file as "group/key", as Python reads the file.
QJsonObject storedByPython()
{
    // Reading with a second parser checks the text on disk without going through QSettings.
    // Setting optionxform to str keeps the case of the keys, and without interpolation a percent
    // sign stays literal. QSettings files keys without a group under [General], so that section
    // gets no prefix. A missing file is no error for configparser and yields an empty object.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import configparser, json, sys\n"
                                 "p = configparser.ConfigParser(interpolation=None)\n"
                                 "p.optionxform = str\n"
                                 "p.read(sys.argv[1])\n"
                                 "print(json.dumps({(s + '/' if s != 'General' else '') + k: v "
                                 "for s in p.sections() for k, v in p[s].items()}))\n"),
                  settingsFile()});
    EXPECT_TRUE(python.waitForFinished(20000)) << "python3 did not answer";
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // All values arrive as strings, so callers compare text such as "65" or "true". Output that is
    // not JSON becomes an empty object, in which lookups give empty strings.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Looks a widget up by object name and type. Row widgets carry their settings key as object name,
// for example "controls/key_left". A miss is recorded as a failure and returns null, without
// ending the test.
template <typename W>
W* field(QWidget* page, const char* name)
{
    W* w = page->findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The text the settings file should hold for what a row widget shows.
QString shownText(QWidget* w)
{
    if (auto* box = qobject_cast<QCheckBox*>(w))
        return box->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
    if (auto* box = qobject_cast<QSpinBox*>(w))
        return QString::number(box->value());
    // The box's own text has a fixed number of decimals, but the file holds the shortest form: a
    // box showing "5.0" is stored as "5".
    if (auto* box = qobject_cast<QDoubleSpinBox*>(w))
        return QVariant(box->value()).toString();
    // A key is stored as its number, not its label: the field showing "A" is stored as "65".
    if (auto* picker = qobject_cast<KeyPicker*>(w))
        return QString::number(picker->key());
    // Two enums are edited in combo boxes, and the end of the object name tells which one the
    // current item's data holds. A further enum row needs its own branch here, or it would be read
    // as a size type.
    if (auto* box = qobject_cast<QComboBox*>(w)) {
        if (box->objectName().endsWith(QLatin1String("datatype")))
            return QLatin1String(krv::settings::typeIdName(box->currentData().value<vorl::addons::TypeId>()));
        return krv::settings::defaultSizeTypeName(box->currentData().value<krv::settings::DefaultSizeType>());
    }
    ADD_FAILURE() << "no row widget: " << w->objectName().toStdString();
    return QString();
}

// Replaces the whole file, so it has to run before open() for the window to read this text. The
// ASSERT needs a void function and leaves just this helper.
void writeSettingsFile(const QByteArray& text)
{
    QFile f(settingsFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

class SettingsPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file goes before the host is built, so nothing read during construction can come
        // from an earlier test.
        QFile::remove(settingsFile());
        host = std::make_unique<TestHost>();
    }
    void TearDown() override { QFile::remove(settingsFile()); }

    // The window works on the fixture's host by reference. State a test wants to see shown has to
    // be put into the host before this call, and the returned window must be gone before the host
    // is.
    std::unique_ptr<SettingsWindow> open()
    {
        auto w = std::make_unique<SettingsWindow>(*host, nullptr);
        w->resize(860, 700);
        return w;
    }
    // The index is the page's position in the window: 0 application, 1 view, 2 controls, 3 import.
    static QWidget* page(SettingsWindow& w, int index) { return w.pages().at(index); }

    // The rows of the two row-built pages: every one written and as shown.
    static void expectRowPagesStoredAsShown(SettingsWindow& w, int expectedRows)
    {
        const QJsonObject stored = storedByPython();
        int rows = 0;
        for (int p : {2, 3})
            for (QWidget* child : page(w, p)->findChildren<QWidget*>()) {
                // A slash in the object name marks a row. Labels and the inner parts of spin boxes
                // have none and are passed over.
                const QString key = child->objectName();
                if (!key.contains(QLatin1Char('/')))
                    continue;
                ++rows;
                ASSERT_TRUE(stored.contains(key)) << key.toStdString();
                EXPECT_EQ(stored.value(key).toString(), shownText(child)) << key.toStdString();
            }
        // The count keeps the check from passing on no rows at all, should the pages or the object
        // names change. A new row on either page means raising the number in the callers, now 12 +
        // 20 = 32.
        EXPECT_EQ(rows, expectedRows);
    }

    std::unique_ptr<TestHost> host;
};

TEST_F(SettingsPages, AFreshStoreShowsEveryDefaultAndOkWritesExactlyThat)
{
    auto w = open();
    QWidget* controls = page(*w, 2);
    QWidget* imports = page(*w, 3);
    // The texts are compared along with the values, which also pins the number of decimals each
    // box shows: one for speed, two for sensitivity, six for the mesh scale.
    EXPECT_EQ(field<KeyPicker>(controls, "controls/key_left")->text(), "LEFT");
    EXPECT_EQ(field<KeyPicker>(controls, "controls/key_down")->text(), "DOWN");
    EXPECT_EQ(field<QDoubleSpinBox>(controls, "controls/movement_speed")->text(), "5.0");
    EXPECT_EQ(field<QDoubleSpinBox>(controls, "ui/windowlevel_sensitivity")->text(), "1.00");
    EXPECT_EQ(field<QComboBox>(imports, "import/default_datatype")->currentText(), "int8");
    EXPECT_EQ(field<QComboBox>(imports, "import/default_size_type")->currentText(), "Voxel Count");
    EXPECT_EQ(field<QSpinBox>(imports, "import/max_multi_segmentation")->value(), 255);
    EXPECT_EQ(field<QDoubleSpinBox>(imports, "import/mesh_scale_factor")->text(), "1.000000");
    // Nothing has been edited, yet OK writes all rows of these two pages. The backup interval
    // checked at the end differs: it is written on a change.
    w->accept();
    expectRowPagesStoredAsShown(*w, 12 + 20);
    const QJsonObject stored = storedByPython();
    // The application page's four options and backup, the view page's own keys.
    const std::pair<const char*, const char*> others[] = {
        {"ui/show_getting_started_dialog", "true"}, {"ui/auto_update_collections", "true"},
        {"ui/show_dicom_preview", "false"},       {"ui/show_presentation_mode_help", "true"},
        {"ui/viewport2d_interpolation", "1"},     {"ui/parallel_projection", "false"},
        {"ui/meshclipping", "true"},              {"ui/closed_surface_clipping", "false"},
        {"ui/high_quality_rendering", "true"},    {"ui/logovisibility", "true"},
        {"ui/backgroundcolor", "GreyGradient"},   {"ui/linewidth", "1"},
        {"stereo3d/stereo_type", "redcyan"},      {"ui/button_panel_count", "3"},
    };
    for (const auto& [key, value] : others)
        EXPECT_EQ(stored.value(QLatin1String(key)).toString(), QLatin1String(value)) << key;
    EXPECT_FALSE(stored.contains("backup/interval")) << "an unchanged interval is not written";
}

// A bad number takes one of three ways. Out of range it is clamped, unreadable it counts as 0 and
// is then clamped, and nan gives the default. So "abc" for the sensitivity becomes 0 and then
// 0.01, while 250 for the speed becomes 100. Bad keys become no key, and an unknown type name
// becomes the first type.
TEST_F(SettingsPages, BadStoredTextsReadAsTheirDescriptorsSayAndOkStoresWhatIsShown)
{
    // The file ends in a line cut short, which reads as absent.
    writeSettingsFile("[controls]\nmovement_speed=250\nroll_speed=nan\nkey_left=-7\nkey_right=99999999999\n"
                      "key_up=abc\n[ui]\nwindowlevel_sensitivity=abc\n[import]\nmesh_scale_factor=1e999\n"
                      "default_size_voxel_x=2000\nmax_multi_segmentation=-5\ndefault_datatype=FLOAT\n"
                      "default_size_type=Spacing\ndefault_size_spacing_z=0\ndefault_size_voxel_y=99999999999\n"
                      "default_size_vox");
    auto w = open();
    QWidget* controls = page(*w, 2);
    QWidget* imports = page(*w, 3);
    const struct {
        QWidget* page;
        const char* key;
        double shown;
    } numbers[] = {
        {controls, "controls/movement_speed", 100.0},       // clamped to the maximum
        {controls, "controls/roll_speed", 5.0},             // nan: the default
        {controls, "ui/windowlevel_sensitivity", 0.01},     // no number: 0, clamped
        {imports, "import/mesh_scale_factor", 0.000001},    // overflows: no number, clamped to the least
        {imports, "import/default_size_voxel_x", 1000},     //
        {imports, "import/max_multi_segmentation", 1},      //
        {imports, "import/default_size_spacing_z", 0.000001},
        {imports, "import/default_size_voxel_y", 1000},     // beyond 32 bits: clamped, not wrapped
        {imports, "import/default_size_voxel_z", 50},       // the cut line
    };
    for (const auto& n : numbers) {
        // The row is fetched as a plain QWidget because the two spin box classes have no common
        // value(). The ASSERT must come first, as the casts below are dereferenced.
        QWidget* wdg = n.page->findChild<QWidget*>(QLatin1String(n.key));
        ASSERT_NE(wdg, nullptr) << n.key;
        const double value = qobject_cast<QSpinBox*>(wdg) ? qobject_cast<QSpinBox*>(wdg)->value()
                                                           : qobject_cast<QDoubleSpinBox*>(wdg)->value();
        EXPECT_DOUBLE_EQ(value, n.shown) << n.key;
    }
    // Keys are not clamped as numbers are. The negative, the too large and the unreadable text all
    // give 0, whereas the equally large voxel count above gives its maximum.
    for (const char* key : {"controls/key_left", "controls/key_right", "controls/key_up"}) {
        EXPECT_EQ(field<KeyPicker>(controls, key)->key(), 0) << key;
        EXPECT_EQ(field<KeyPicker>(controls, key)->text(), "No Key") << key;
    }
    EXPECT_EQ(field<QComboBox>(imports, "import/default_datatype")->currentText(), "int8");
    auto* sizeType = field<QComboBox>(imports, "import/default_size_type");
    EXPECT_EQ(sizeType->currentText(), "Voxel Spacing");
    auto* spacingX = field<QWidget>(imports, "import/default_size_spacing_x");
    auto* countX = field<QWidget>(imports, "import/default_size_voxel_x");
    w->show();
    // isVisibleTo asks whether the row would show if the import page did, so it works although
    // another page may be in front. Just the rows of the chosen size type are shown.
    EXPECT_TRUE(spacingX->isVisibleTo(imports));
    sizeType->setCurrentIndex(0);
    EXPECT_TRUE(countX->isVisibleTo(imports));
    EXPECT_FALSE(spacingX->isVisibleTo(imports));
    w->accept();
    expectRowPagesStoredAsShown(*w, 12 + 20);
    // The check above compares the file with the widget. This one pins the text itself: the bad
    // "FLOAT" has been replaced on disk.
    EXPECT_EQ(storedByPython().value("import/default_datatype").toString(), "int8_t");
}

TEST_F(SettingsPages, CancelLeavesTheFileByteEqualAndApplyKeepsWhatItSaved)
{
    {
        // This first OK creates the file with the defaults, so there are real bytes to compare
        // with. The window is destroyed before the next one opens.
        auto w = open();
        w->accept();
    }
    const QByteArray before = fileBytes();
    ASSERT_FALSE(before.isEmpty());
    auto w = open();
    auto* speed = field<QDoubleSpinBox>(page(*w, 2), "controls/movement_speed");
    speed->setValue(42);
    // Apply saves 42. The 17 and the check mark that follow are unsaved edits, which Cancel has to
    // drop without also undoing the 42.
    w->applySettings();
    speed->setValue(17);
    field<QCheckBox>(page(*w, 3), "import/masks")->setChecked(true);
    const QByteArray applied = fileBytes();
    w->reject();
    EXPECT_EQ(fileBytes(), applied);
    // Without this, the comparison above would also pass if Apply had written nothing.
    EXPECT_NE(applied, before);
    EXPECT_DOUBLE_EQ(speed->value(), 42) << "Cancel shows the stored value again";
    EXPECT_FALSE(field<QCheckBox>(page(*w, 3), "import/masks")->isChecked());
}

TEST_F(SettingsPages, AKeyFieldRecordsTheNextKeyAndLeavingItWhilePickingLeavesNone)
{
    auto w = open();
    w->show();
    QWidget* controls = page(*w, 2);
    auto* left = field<KeyPicker>(controls, "controls/key_left");
    auto* right = field<KeyPicker>(controls, "controls/key_right");
    // A click starts picking and blanks the field. The first key with a symbol name ends it, so A
    // is taken and the later B is ignored.
    QTest::mouseClick(left, Qt::LeftButton);
    EXPECT_TRUE(left->isPicking());
    EXPECT_EQ(left->text(), "");
    QTest::keyClick(left, Qt::Key_A);
    EXPECT_EQ(left->text(), "A");
    QTest::keyClick(left, Qt::Key_B);
    EXPECT_EQ(left->text(), "A") << "only a picking field records";
    QTest::mouseClick(right, Qt::LeftButton);
    // The event is sent straight to the field, so the result does not depend on the window system
    // really moving the focus.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(right, &out);
    EXPECT_FALSE(right->isPicking());
    EXPECT_EQ(right->text(), "No Key");
    auto* up = field<KeyPicker>(controls, "controls/key_up");
    QTest::mouseClick(up, Qt::LeftButton);
    // Space has an empty symbol name, so the field goes on waiting and its key stays 0.
    QTest::keyClick(up, Qt::Key_Space);
    EXPECT_TRUE(up->isPicking()) << "a key without a symbol name is no pick";
    EXPECT_EQ(up->key(), 0);
    // A modifier alone waits for its key; what is shown is what is stored.
    auto* down = field<KeyPicker>(controls, "controls/key_down");
    QTest::mouseClick(down, Qt::LeftButton);
    QTest::keyClick(down, Qt::Key_Control);
    EXPECT_TRUE(down->isPicking());
    QTest::keyClick(down, Qt::Key_X);
    EXPECT_EQ(down->text(), "X");
    // The field for up is still picking at this point. OK has to settle it as no key, so that the
    // label and the stored 0 agree.
    w->accept();
    EXPECT_EQ(up->text(), "No Key");
    const QJsonObject stored = storedByPython();
    // 65 is the value of Qt::Key_A, written in decimal.
    EXPECT_EQ(stored.value("controls/key_left").toString(), "65");
    EXPECT_EQ(stored.value("controls/key_right").toString(), "0");
    EXPECT_EQ(stored.value("controls/key_up").toString(), "0") << "the field showed No Key";
    EXPECT_EQ(stored.value("controls/key_down").toString(), QString::number(Qt::Key_X));
}

TEST_F(SettingsPages, ClosingTheWindowEitherWayHandsTheControlsToTheViews)
{
    for (bool ok : {true, false}) {
        const int before = host->controlsUpdates;
        // run() blocks until the window closes, so the closing is queued beforehand and fires
        // inside its event loop. The window's pointer is not handed out, hence the search through
        // the visible top-level widgets.
        QTimer::singleShot(0, [ok] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* w = dynamic_cast<SettingsWindow*>(top); w && w->isVisible())
                    ok ? w->accept() : w->reject();
        });
        const int result = SettingsWindow::run(*host, nullptr, nullptr);
        EXPECT_EQ(result, ok ? QDialog::Accepted : QDialog::Rejected);
        // Exactly one update per closing is expected, for Cancel as well as OK.
        EXPECT_EQ(host->controlsUpdates, before + 1);
    }
}

TEST_F(SettingsPages, TheViewPageSetsTheLiveViewsAtOnceAndWritesTheRendererKeysOnlyWhenChanged)
{
    auto w = open();
    QWidget* view = page(*w, 1);
    auto* background = field<QComboBox>(view, "backgroundComboBox");
    EXPECT_EQ(background->currentText(), "Medium Gradient");
    // A dark theme chosen on the application page preselects its background, unsaved.
    auto* style = field<QComboBox>(page(*w, 0), "styleComboBox");
    // Choosing an index that is already current emits no change signal. Going to 0 first makes the
    // step to 1 a real change whatever the page started with.
    style->setCurrentIndex(0);
    style->setCurrentIndex(1);
    EXPECT_EQ(background->currentText(), "Dark Gradient");
    EXPECT_FALSE(QSettings().contains("ui/backgroundcolor"));
    // Restoring goes back to the stored choice, which the preselection never touched.
    w->restoreAllPages();
    EXPECT_EQ(background->currentText(), "Medium Gradient");

    background->setCurrentIndex(3);
    field<QComboBox>(view, "lineComboBox")->setCurrentIndex(2);
    field<QCheckBox>(view, "logoCheckBox")->setChecked(false);
    // The three edits reach the host with this call, not while they are made: entry 3 is the black
    // background and entry 2 of the line list is a width of 5.
    w->applySettings();
    EXPECT_EQ(host->background, krv::Background3D::Black);
    EXPECT_EQ(host->lineWidth, 5);
    EXPECT_FALSE(host->logo);
    EXPECT_EQ(QSettings().value("ui/backgroundcolor").toString(), "Black");

    // Threads changed on the application page reach the options once.
    auto* threads = field<QSpinBox>(page(*w, 0), "vrThreadsSpinBox");
    // With a maximum below 1 the box would clamp the value set next, and the checks after it would
    // mean nothing.
    ASSERT_GE(threads->maximum(), 1);
    threads->setValue(1);
    w->applySettings();
    EXPECT_EQ(QSettings().value("ui/volumerendererthreads").toInt(), 1);
    // Deleting the keys makes a needless write visible: the next apply changes nothing, so a key
    // that is back in the file was written without cause.
    for (const char* key : {"ui/volumerendererresolution", "ui/volumerendererthreads", "ui/volumerenderertype"})
        QSettings().remove(QLatin1String(key));
    w->applySettings();
    for (const char* key : {"ui/volumerendererresolution", "ui/volumerendererthreads", "ui/volumerenderertype"})
        EXPECT_FALSE(QSettings().contains(QLatin1String(key))) << key << " written on an unchanged OK";
}

TEST_F(SettingsPages, QuadBufferStereoIsOfferedOnlyWithStereoBuffersAndAStoredChoiceIsKept)
{
    Stereo3DParameters stereo = host->state.stereo3DParameters();
    // The choice is put into the host before a window opens, as if stored earlier on a machine
    // with stereo buffers. The second round starts from what the first one's OK left behind.
    stereo.setStereoType(Stereo3DParameters::QuadBuffer);
    stereo.setAnaglyphSaturation(1.0);
    host->state.setStereo3DParameter(stereo);
    for (bool buffers : {false, true}) {
        host->stereoBuffers = buffers;
        auto w = open();
        auto* mode = field<QComboBox>(page(*w, 1), "combo3DStereoType");
        // Entry 4 is the quad buffer mode. Without buffers it loses all its flags and cannot be
        // picked, yet it stays the current text, so OK keeps it. Entry 2 shows that the other
        // modes are not disabled along with it.
        EXPECT_EQ(mode->model()->flags(mode->model()->index(4, 0)) == Qt::NoItemFlags, !buffers);
        EXPECT_NE(mode->model()->flags(mode->model()->index(2, 0)), Qt::NoItemFlags);
        EXPECT_EQ(mode->currentText(), "Independent Pictures (Quad Buffer)");
        // The saturation controls are hidden because this mode is not an anaglyph one.
        EXPECT_FALSE(field<QWidget>(page(*w, 1), "frameAnaglyphSaturation")->isVisibleTo(page(*w, 1)));
        w->accept();
        EXPECT_EQ(host->state.stereo3DParameters().stereoType(), Stereo3DParameters::QuadBuffer);
        EXPECT_EQ(storedByPython().value("stereo3d/stereo_type").toString(), "crystaleyes");
        // A full saturation survives an OK unchanged.
        EXPECT_DOUBLE_EQ(host->state.stereo3DParameters().anaglyphSaturation(), 1.0);
    }
}

TEST_F(SettingsPages, ThreadCountsBeyondWhatVtkReportsAreShownAndStoredAtTheLimit)
{
    // The limit is asked of VTK at run time, so the test holds for any number of cores. With a
    // limit of 8, the host would start with 1008 and the box would show 8.
    const int limit = vtkMultiThreader::GetGlobalDefaultNumberOfThreads();
    VolumeRenderOptions options = host->state.volumeRenderOptions();
    options.threads = limit + 1000;
    host->state.setVolumeRenderOptions(options);
    auto w = open();
    EXPECT_EQ(field<QSpinBox>(page(*w, 0), "vrThreadsSpinBox")->value(), limit);
    // Nothing was edited, but the clamped number differs from the host's, so this OK does write
    // the renderer options.
    w->accept();
    EXPECT_EQ(host->state.volumeRenderOptions().threads, limit);
    EXPECT_EQ(QSettings().value("ui/volumerendererthreads").toInt(), limit);
}

TEST_F(SettingsPages, ThemeAndBackupIntervalTakeEffectAtOnce)
{
    // Theme ids start at 1 and combo entries at 0, so entry 0 is id 1. Starting from id 2 makes
    // choosing it a real change.
    host->state.setStylesheetId(2);
    auto w = open();
    field<QComboBox>(page(*w, 0), "styleComboBox")->setCurrentIndex(0);
    auto* backup = field<QSpinBox>(page(*w, 0), "backupIntervalSpinBox");
    EXPECT_EQ(backup->value(), 10);
    // Zero is a valid interval that the box shows as a word. It is passed on to the host and
    // stored as 0.
    backup->setValue(0);
    EXPECT_EQ(backup->text(), "disabled");
    w->applySettings();
    EXPECT_EQ(host->state.stylesheetId(), 1);
    EXPECT_EQ(QSettings().value("ui/stylesheet").toInt(), 1);
    EXPECT_EQ(host->backupIntervalCalls, 1);
    EXPECT_EQ(host->backupMinutes, 0);
    EXPECT_EQ(QSettings().value("backup/interval").toInt(), 0);
    w->applySettings();
    EXPECT_EQ(host->backupIntervalCalls, 1) << "an unchanged interval is not announced";
}

TEST_F(SettingsPages, SwitchingToGermanRetranslatesTheOpenPages)
{
    auto w = open();
    auto* language = field<QComboBox>(page(*w, 0), "languageComboBox");
    EXPECT_EQ(language->currentText(), "English");
    // The texts are gathered anew on each call, because retranslating changes them in the open
    // page.
    const auto labels = [&] {
        QStringList texts;
        for (QLabel* l : page(*w, 2)->findChildren<QLabel*>())
            texts << l->text();
        return texts;
    };
    EXPECT_TRUE(labels().contains("Camera"));
    // The choice takes effect with the apply that follows. The page list and the window title are
    // checked too, since they lie outside the page whose labels are read.
    language->setCurrentIndex(1);
    w->applySettings();
    EXPECT_EQ(host->localization->language(), krv::German);
    EXPECT_TRUE(labels().contains("Kamera")) << labels().join(", ").toStdString();
    EXPECT_EQ(w->pageList()->model()->index(2, 0).data().toString(), "Steuerung");
    EXPECT_EQ(w->windowTitle(), "Einstellungen");
    EXPECT_EQ(QSettings().value("ui/language").toString(), "de");
    // Switching back proves that the pages can be retranslated from German as well, not just from
    // the language they were built in.
    language->setCurrentIndex(0);
    w->applySettings();
    EXPECT_TRUE(labels().contains("Camera"));
}

TEST_F(SettingsPages, AMissingCatalogueSaysSoAndTheOtherPagesStillSave)
{
    QTemporaryDir empty;
    // The first control keeps its English catalogue installed beneath the empty one.
    const auto english = std::move(host->localization);
    // The replacement looks for its catalogues in an empty folder, so loading German must fail.
    host->localization = std::make_unique<krv::LocalizationControl>(nullptr, empty.path());
    host->localization->setLanguage(krv::English);
    std::vector<krv::MessageBoxRequest> shown;
    // The recorder stands in for a real box, which would block the test, and answers with the same
    // 0x400 the request offers as its buttons. It is installed after English was set, so it counts
    // just the messages from the window onwards.
    const auto previous = krv::MessageBoxPresenter::setPresenter([&](const krv::MessageBoxRequest& r) {
        shown.push_back(r);
        return 0x400;
    });
    auto w = open();
    field<QComboBox>(page(*w, 0), "languageComboBox")->setCurrentIndex(1);
    w->accept();
    // The old presenter returns before the first ASSERT. A failing ASSERT leaves the test at once,
    // and the recorder refers to a local vector that would then be gone.
    krv::MessageBoxPresenter::setPresenter(previous);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Language File Not Found");
    EXPECT_EQ(shown[0].text, "Cannot load language file for \"German\"");
    EXPECT_EQ(shown[0].iconType, "");
    EXPECT_EQ(shown[0].buttons, 0x400);
    // The import page's key is in the file although the language on the first page failed, so one
    // failure does not stop the rest of the OK.
    EXPECT_TRUE(storedByPython().contains("import/default_datatype"));
}

}  // namespace

namespace {

TEST_F(SettingsPages, ASettingsFileThatCannotBeWrittenIsReportedAndAWrittenOneIsNot)
{
    std::vector<krv::MessageBoxRequest> shown;
    const auto previous = krv::MessageBoxPresenter::setPresenter([&](const krv::MessageBoxRequest& r) {
        shown.push_back(r);
        return 0x400;
    });
    {
        auto w = open();
        w->applySettings();
        EXPECT_TRUE(shown.empty()) << "a written file needs no word";
    }
    // A folder where the file belongs stands for any file the program may
    // not replace (another user's, a read-only home, a full disk).
    QFile::remove(settingsFile());
    ASSERT_TRUE(QDir().mkpath(settingsFile()));
    {
        auto w = open();
        // One real edit gives this OK something new to save.
        field<QCheckBox>(page(*w, 2), "controls/invert_x")->setChecked(true);
        w->accept();
    }
    // The folder is cleared here because TearDown uses QFile::remove, which does not delete
    // folders. Left in place, it would block the file for the tests that follow.
    QDir(settingsFile()).removeRecursively();
    krv::MessageBoxPresenter::setPresenter(previous);
    // One message is expected for the whole OK, not one per page.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Settings Not Saved");
    EXPECT_TRUE(shown[0].text.contains(settingsFile())) << shown[0].text.toStdString();
    EXPECT_EQ(shown[0].iconType, "Warning");
}

}  // namespace
