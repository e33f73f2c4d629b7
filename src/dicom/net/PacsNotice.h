#pragma once

#include <QMetaType>
#include <QString>

#include "app/services/MessageBoxPresenter.h"

namespace krv {

// What the PACS network module has to tell the user after an operation: a
// failure mostly, or the outcome of an echo test or a stopped upload. The
// module shows nothing itself; whoever puts its operations before the user
// (the import dialog's browsers, the settings window) shows the notice
// through the message box presenter as one modal box with an OK button.
struct PacsNotice {
    QString title;
    QString text;
    QString details;
    QString iconType = QStringLiteral("Critical");  // "Info", "Warning" or "Critical"

    MessageBoxRequest request() const
    {
        MessageBoxRequest r;
        r.title = title;
        r.text = text;
        r.iconType = iconType;
        r.details = details;
        return r;
    }
};

}  // namespace krv

Q_DECLARE_METATYPE(krv::PacsNotice)
