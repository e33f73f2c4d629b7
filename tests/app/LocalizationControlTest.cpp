/*
 * Checks that a chosen language reaches the translated texts, the stored setting and the change
 * signal, and that the German catalogue matches the English one message by message. The two
 * helpers at the top read the catalogue source files directly, while the other checks ask
 * LocalizationControl and QCoreApplication::translate for what is loaded at run time. Installed
 * translations and settings belong to the whole process, so the tests that set a language clear
 * the settings first and finish in English.
 */
#include "AppTestEnvironment.h"

#include "app/services/LocalizationControl.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using krv::LocalizationControl;

namespace {
// Looks the text up anew on every call, so the result follows the language loaded at that moment.
// The source ends in three dots and the English catalogue in a single ellipsis character, which
// shows whether English came from the catalogue or is just the untranslated source.
QString checkingHardware()
{
    return QCoreApplication::translate("Startup", "Checking hardware...");
}

// Every message of a catalogue file: "context|source" -> its translation forms.
QMap<QString, QStringList> catalogueMessages(const QString& path)
{
    // A message repeated with the same context and source replaces the earlier one, so it counts
    // once.
    QMap<QString, QStringList> messages;
    QFile file(path);
    // A file that cannot be opened gives an empty map, which the caller's size and contains checks
    // then report.
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context, source;
    QStringList forms;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("message"))
            messages.insert(context + '|' + source, forms);
        if (!xml.isStartElement())
            continue;
        // readElementText reads up to the element's own end tag, so the outer loop goes on behind
        // it. The context stays set for all messages that follow until the next name element.
        const auto name = xml.name();
        if (name == QLatin1String("name"))
            context = xml.readElementText();
        else if (name == QLatin1String("message")) {
            // Without this reset, a message lacking a translation would be stored with the forms
            // of the one before it.
            source.clear();
            forms.clear();
        } else if (name == QLatin1String("source"))
            source = xml.readElementText();
        else if (name == QLatin1String("translation")) {
            // Either plain text or numerus forms; readElementText would drop the forms.
            QString text;
            // Reads on to the closing translation tag. A plural message with two numerusform
            // elements gives two forms, and the white space between them lands in text, which is
            // then not used.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isCharacters())
                    text += xml.text();
                else if (xml.isStartElement() && xml.name() == QLatin1String("numerusform"))
                    forms << xml.readElementText();
                else if (xml.isEndElement() && xml.name() == QLatin1String("translation"))
                    break;
            }
            // An empty translation still yields one empty form, so the number of forms stays
            // comparable and the missing text can be noticed.
            if (forms.isEmpty())
                forms << text;
        }
    }
    // atEnd() is also true after a parse error, so without this check a broken file would pass as
    // a short but complete catalogue.
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return messages;
}

QStringList placeholders(const QString& text)
{
    // Sorting allows for a different word order: "%1 of %2" and "%2 of %1" both give %1, %2.
    // Repeated placeholders are kept, so their number must match too.
    QStringList found;
    auto it = QRegularExpression(QStringLiteral("%(\\d+|n)")).globalMatch(text);
    while (it.hasNext())
        found << it.next().captured(0);
    found.sort();
    return found;
}
}  // namespace

// A message missing from the German catalogue shows German users English or,
// worse, a source key; a lost placeholder breaks the text's arguments.
TEST(LocalizationControl, GermanCatalogueCoversEveryEnglishMessageWithItsPlaceholders)
{
    const auto english = catalogueMessages(QStringLiteral(QUORVANE_LANG_DIR "/KRV-Quorvane_en.ts"));
    const auto german = catalogueMessages(QStringLiteral(QUORVANE_LANG_DIR "/KRV-Quorvane_de.ts"));
    // An empty English map would let the loop below pass without comparing anything.
    ASSERT_GT(english.size(), 400);
    for (auto it = english.cbegin(); it != english.cend(); ++it) {
        const std::string key = it.key().toStdString();
        ASSERT_TRUE(german.contains(it.key())) << "no German entry for " << key;
        // operator[] on a const QMap returns a copy and inserts nothing; binding it to a const
        // reference keeps that copy alive for the loop body.
        const QStringList& de = german[it.key()];
        // This must stop the test on a mismatch, because the loop uses one index for both lists.
        ASSERT_EQ(de.size(), it.value().size()) << "plural forms differ for " << key;
        for (int i = 0; i < de.size(); ++i) {
            // Empty German text is accepted only where the English form is empty as well.
            EXPECT_FALSE(de[i].isEmpty() && !it.value()[i].isEmpty()) << "empty German text for " << key;
            EXPECT_EQ(placeholders(de[i]), placeholders(it.value()[i])) << "placeholders differ for " << key;
        }
    }

    // The compiled-in German catalogue answers keys and plural forms.
    apptest::clearSettings();
    LocalizationControl control;
    ASSERT_TRUE(control.setLanguage(krv::German));
    EXPECT_EQ(QCoreApplication::translate("LogicalOpTool", "xxxInput-mask-not-set-or-deleted", nullptr, 2),
              QStringLiteral("Eine der Eingangssegmentierungen existiert nicht!"));
    // The last argument selects the plural form and replaces %n, so 3 gives "3 Patienten".
    EXPECT_EQ(QCoreApplication::translate("DicomBrowser", "%n patient(s)", nullptr, 3), QStringLiteral("3 Patienten"));
    // Puts English back for tests that run later in the same process.
    EXPECT_TRUE(control.setLanguage(krv::English));
}

TEST(LocalizationControl, CodesNamesAndSystemLocales)
{
    EXPECT_EQ(LocalizationControl::languageCode(krv::German).toStdString(), "de");
    EXPECT_EQ(LocalizationControl::languageCode(krv::English).toStdString(), "en");
    // A value outside the enumeration falls back to "en".
    EXPECT_EQ(LocalizationControl::languageCode(krv::Language(7)).toStdString(), "en");
    EXPECT_EQ(LocalizationControl::languageFromCode("de"), krv::German);
    // Codes are matched with their case, so "DE" is not German; unknown codes give English.
    for (const char* code : {"en", "fr", "", "DE"})
        EXPECT_EQ(LocalizationControl::languageFromCode(code), krv::English) << code;
    struct Case {
        const char* locale;
        krv::Language language;
    };
    // Only the language part of the locale name decides, so de_AT is German, while fr_FR and "C"
    // fall back to English.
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
    // The choice is stored by setLanguage itself. QSettings objects for the same store share their
    // data within a process, so a fresh one sees it at once.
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
    // Had setLanguage stored its choice again, the marker would now read "de".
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
    // The unsupported code "fr" is not an error: loadLanguage still returns an empty result and
    // English is used.
    for (const Case& c : {Case{"de", krv::German}, Case{"fr", krv::English}, Case{"", krv::English}, Case{"en", krv::English}}) {
        apptest::clearSettings();
        QSettings().setValue("ui/language", c.stored);
        // A new control is made for each case, after the setting is written, so no language
        // carries over from the case before.
        LocalizationControl control;
        EXPECT_TRUE(control.loadLanguage().isEmpty()) << c.stored;
        EXPECT_EQ(control.language(), c.language) << c.stored;
    }
    apptest::clearSettings();
}
