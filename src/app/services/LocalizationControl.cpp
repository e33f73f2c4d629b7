#include "app/services/LocalizationControl.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTranslator>

namespace krv {

namespace {
const QString languageKey = QStringLiteral("ui/language");
}  // namespace

LocalizationControl::LocalizationControl(QObject* parent, const QString& catalogueFolder)
    : QObject(parent)
    , m_catalogueFolder(catalogueFolder)
    , m_qtTranslator(new QTranslator)
    , m_programTranslator(new QTranslator)
{
    qRegisterMetaType<krv::Language>("krv::Language");
    // Installed last is consulted first: the program's catalogue before Qt's.
    QCoreApplication::installTranslator(m_qtTranslator);
    QCoreApplication::installTranslator(m_programTranslator);
}

LocalizationControl::~LocalizationControl()
{
    QCoreApplication::removeTranslator(m_programTranslator);
    QCoreApplication::removeTranslator(m_qtTranslator);
    delete m_programTranslator;
    delete m_qtTranslator;
}

QString LocalizationControl::languageName(Language language)
{
    return language == German ? QCoreApplication::translate("krv::Language", "German")
                              : QCoreApplication::translate("krv::Language", "English");
}

QString LocalizationControl::languageCode(Language language)
{
    return language == German ? QStringLiteral("de") : QStringLiteral("en");
}

Language LocalizationControl::languageFromCode(const QString& code)
{
    if (code == QLatin1String("en"))
        return English;
    if (code == QLatin1String("de"))
        return German;
    return English;
}

QLocale LocalizationControl::localeOf(Language language)
{
    return language == German ? QLocale(QLocale::German, QLocale::AnyCountry)
                              : QLocale(QLocale::English, QLocale::AnyCountry);
}

Language LocalizationControl::defaultLanguageForLocaleName(const QString& localeName)
{
    const int cut = localeName.indexOf(QLatin1Char('_'));
    const QString head = cut < 0 ? localeName : localeName.left(cut);
    if (head == QLatin1String("en"))
        return English;
    if (head == QLatin1String("de"))
        return German;
    return English;
}

bool LocalizationControl::loadTranslators(Language language)
{
    const QString code = languageCode(language);
    const bool qtOk = m_qtTranslator->load(QStringLiteral("qt_%1").arg(code), m_catalogueFolder, QString(), QString());
    const bool programOk =
        m_programTranslator->load(QStringLiteral("KRV-Quorvane_%1").arg(code), m_catalogueFolder, QString(), QString());
    return (qtOk || language == English) && programOk;
}

bool LocalizationControl::setLanguage(Language language)
{
    if (language == m_language)
        return true;
    m_language = language;
    const bool ok = loadTranslators(language);
    if (!ok)
        loadTranslators(English);
    QSettings settings;
    settings.setValue(languageKey, languageCode(language));
    settings.sync();
    emit languageChanged(m_language);
    return ok;
}

QString LocalizationControl::loadLanguage()
{
    const Language defaultLanguage = defaultLanguageForLocaleName(QLocale::system().name());
    QSettings settings;
    const Language wanted = languageFromCode(settings.value(languageKey, languageCode(defaultLanguage)).toString());
    if (setLanguage(wanted))
        return QString();
    if (setLanguage(English))
        return QString();
    return QStringLiteral("Cannot load language file for \"%1\"")
        .arg(QLocale::languageToString(localeOf(wanted).language()));
}

}  // namespace krv

#include "moc_LocalizationControl.cpp"
