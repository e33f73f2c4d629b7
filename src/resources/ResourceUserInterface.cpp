/*
 * Routes questions and deferred texts from resource code to two replaceable callbacks, held in
 * function statics behind one mutex, and falls back to the log while a callback is empty.
 */
#include "resources/ResourceUserInterface.h"

#include <QtGlobal>

#include <mutex>

namespace krv {

namespace {

constexpr int kNoButton = 0x10000;  // QDialogButtonBox::No

// Worker threads read what the program installs from the GUI thread.
std::mutex mutex;

ResourceUserInterface::Asker& installedAsker()
{
    static ResourceUserInterface::Asker asker;
    return asker;
}

ResourceUserInterface::MessageSink& installedSink()
{
    static ResourceUserInterface::MessageSink sink;
    return sink;
}

}  // namespace

int ResourceUserInterface::ask(const ResourceQuestion& question)
{
    Asker asker;
    {
        // The copy is taken under the lock but called after its release, so an open question
        // blocks no other thread here and the asker may itself call setAsker without a deadlock.
        std::lock_guard<std::mutex> lock(mutex);
        asker = installedAsker();
    }
    if (asker)
        return asker(question);
    qWarning("%s: %s", qUtf8Printable(question.title), qUtf8Printable(question.text));
    return kNoButton;
}

void ResourceUserInterface::deferMessages(const QStringList& messages)
{
    MessageSink sink;
    {
        std::lock_guard<std::mutex> lock(mutex);
        sink = installedSink();
    }
    if (sink) {
        sink(messages);
        return;
    }
    for (const QString& message : messages)
        qWarning("%s", qUtf8Printable(message));
}

ResourceUserInterface::Asker ResourceUserInterface::setAsker(Asker asker)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Moving from a std::function leaves it in an unspecified state, so the assignment below is
    // needed even when the new asker is empty.
    Asker previous = std::move(installedAsker());
    installedAsker() = std::move(asker);
    return previous;
}

ResourceUserInterface::MessageSink ResourceUserInterface::setMessageSink(MessageSink sink)
{
    std::lock_guard<std::mutex> lock(mutex);
    MessageSink previous = std::move(installedSink());
    installedSink() = std::move(sink);
    return previous;
}

}  // namespace krv
