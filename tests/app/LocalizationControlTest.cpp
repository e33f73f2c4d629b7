#include "AppTestEnvironment.h"

#include "app/services/LocalizationControl.h"

#include <QCoreApplication>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

using krv::LocalizationControl;

namespace {
QString checkingHardware()
{
    return QCoreApplication::translate("Startup", "Checking hardware...");
}
}  // namespace

TEST(LocalizationControl, CodesNamesAndSystemLocales)
{
    EXPECT_EQ(LocalizationControl::languageCode(krv::German).toStdString(), "de");
    EXPECT_EQ(LocalizationControl::languageCode(krv::English).toStdString(), "en");
    EXPECT_EQ(LocalizationControl::languageCode(krv::Language(7)).toStdString(), "en");
    EXPECT_EQ(LocalizationControl::languageFromCode("de"), krv::German);
    for (const char* code : {"en", "fr", "", "DE"})
        EXPECT_EQ(LocalizationControl::languageFromCode(code), krv::English) << code;
    struct Case {
        const char* locale;
        krv::Language language;
    };
    for (const Case& c : {Case{"de_AT", krv::German}, Case{"en_GB", krv::English}, Case{"fr_FR", krv::English},
                          Case{"de", krv::German}, Case{"C", krv::English}})
        EXPECT_EQ(LocalizationControl::defaultLanguageForLocaleName(c.locale), c.language) << c.locale;
    EXPECT_EQ(LocalizationControl::localeOf(krv::German).language(), QLocale::German);
}

TEST(LocalizationControl, LoadsCompiledInCataloguesAndRemembersTheChoice)
{
    apptest::clearSettings();
    LocalizationControl control;
    QSignalSpy changed(&control, &LocalizationControl::languageChanged);

    // The first request always loads, English included, and the English
    // catalogue's wording is what the user sees.
    EXPECT_TRUE(control.setLanguage(krv::English));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(checkingHardware(), QStringLiteral("Checking hardware \u2026"));
    EXPECT_EQ(QSettings().value("ui/language").toString().toStdString(), "en");
    // Keys of the new-structure question's rows read as words.
    EXPECT_EQ(QCoreApplication::translate("TreeItemCreationInteraction", "###ScaleFactor"), QStringLiteral("Scale factor:"));
    EXPECT_EQ(QCoreApplication::translate("TreeItemCreationInteraction", "###Center Meshes"),
              QStringLiteral("Center on dataset"));

    EXPECT_TRUE(control.setLanguage(krv::German));
    EXPECT_EQ(control.language(), krv::German);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(checkingHardware(), QStringLiteral("Hardware wird geprüft \u2026"));
    EXPECT_EQ(LocalizationControl::languageName(krv::German).toStdString(), "Deutsch");
    // Qt's own German catalogue (a meta catalogue over the module catalogues) is loaded too.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Abbrechen");
    EXPECT_EQ(QSettings().value("ui/language").toString().toStdString(), "de");

    // The same language again: nothing loaded, written or signalled.
    QSettings().setValue("ui/language", "marker");
    EXPECT_TRUE(control.setLanguage(krv::German));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(QSettings().value("ui/language").toString().toStdString(), "marker");

    EXPECT_TRUE(control.setLanguage(krv::English));
    EXPECT_EQ(checkingHardware(), QStringLiteral("Checking hardware \u2026"));
}

TEST(LocalizationControl, StartUpChoiceFromTheSettings)
{
    struct Case {
        const char* stored;
        krv::Language language;
    };
    for (const Case& c : {Case{"de", krv::German}, Case{"fr", krv::English}, Case{"", krv::English}, Case{"en", krv::English}}) {
        apptest::clearSettings();
        QSettings().setValue("ui/language", c.stored);
        LocalizationControl control;
        EXPECT_TRUE(control.loadLanguage().isEmpty()) << c.stored;
        EXPECT_EQ(control.language(), c.language) << c.stored;
    }
    apptest::clearSettings();
}
