#pragma once

#include <QList>
#include <QPixmap>
#include <QString>

#include "app/services/Language.h"
#include "app/services/MessageBoxPresenter.h"

namespace projectuitest {

// Clears the private settings of the test process.
void clearSettings();
void setLanguage(krv::Language language);

// Puts the interface in a language for the scope's lifetime.
struct LanguageScope {
    explicit LanguageScope(krv::Language language) { setLanguage(language); }
    ~LanguageScope() { setLanguage(krv::English); }
};

// Records message boxes instead of showing them, answering Ok.
struct RecordedBoxes {
    RecordedBoxes();
    ~RecordedBoxes();
    QList<krv::MessageBoxRequest> requests;
    krv::MessageBoxPresenter::Presenter previous;
};

// Saved as <QV_SCREENSHOT_DIR>/<name>.png when that variable is set.
void saveScreenshot(const QPixmap& picture, const QString& name);

}  // namespace projectuitest
