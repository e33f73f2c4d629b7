#include "resources/ResourceUserInterface.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

namespace krv {

namespace {

constexpr int kNoButton = 0x10000;  // QDialogButtonBox::No

QMutex mutex;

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
        QMutexLocker lock(&mutex);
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
        QMutexLocker lock(&mutex);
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
    QMutexLocker lock(&mutex);
    Asker previous = std::move(installedAsker());
    installedAsker() = std::move(asker);
    return previous;
}

ResourceUserInterface::MessageSink ResourceUserInterface::setMessageSink(MessageSink sink)
{
    QMutexLocker lock(&mutex);
    MessageSink previous = std::move(installedSink());
    installedSink() = std::move(sink);
    return previous;
}

}  // namespace krv
