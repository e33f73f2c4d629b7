#pragma once

#include "app/services/Language.h"

#include <QLocale>
#include <QObject>
#include <QString>

class QTranslator;

namespace krv {

// Owns the translators of Qt's and the program's catalogues, chooses the
// language at start-up and switches it at run time ("ui/language").
class LocalizationControl : public QObject {
    Q_OBJECT
public:
    // catalogueFolder: where the .qm catalogues are (the compiled-in ones by default).
    explicit LocalizationControl(QObject* parent = nullptr, const QString& catalogueFolder = QStringLiteral(":/lang"));
    ~LocalizationControl() override;

    // Start-up entry: chooses and loads the language. Empty on success, else an error text.
    QString loadLanguage();
    bool setLanguage(Language language);
    Language language() const { return m_language; }

    static QString languageName(Language language);
    static QString languageCode(Language language);
    static Language languageFromCode(const QString& code);
    static QLocale localeOf(Language language);

    // Default language for a system locale name such as "de_AT".
    static Language defaultLanguageForLocaleName(const QString& localeName);

signals:
    void languageChanged(krv::Language language);

private:
    bool loadTranslators(Language language);

    Language m_language = Language(2);  // none yet: the first request always loads
    QString m_catalogueFolder;
    QTranslator* m_qtTranslator = nullptr;
    QTranslator* m_programTranslator = nullptr;
};

}  // namespace krv
