#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace krv {

// A message or question from resource code to the user.
struct ResourceQuestion {
    QString iconType;  // "Info", "Warning", "Critical", "Question" or empty for none
    QString title;
    QString text;
    QString details;
    int buttons = 0x400;  // QDialogButtonBox standard-button flags, 0x400 = Ok
    QWidget* parent = nullptr;
};

// How resource code, which links no dialogs, reaches the user. The program
// installs its message boxes and its queue of texts that could not be shown
// where they arose. Until then (and in programs without a window) a question
// is logged as a warning and answered No, so damaged data is never taken
// without consent, and deferred texts are logged.
class ResourceUserInterface {
public:
    // Shows the question modally and returns the standard button that closed it.
    using Asker = std::function<int(const ResourceQuestion&)>;
    // Keeps texts for the window to show later; called from worker threads.
    using MessageSink = std::function<void(const QStringList&)>;

    static int ask(const ResourceQuestion& question);
    static void deferMessages(const QStringList& messages);

    // Each returns what was installed before; an empty one restores the default.
    static Asker setAsker(Asker asker);
    static MessageSink setMessageSink(MessageSink sink);
};

}  // namespace krv
