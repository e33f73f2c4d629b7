#include "widgets/FeedbackManager.h"

#include <QCoreApplication>

FeedbackManager::FeedbackManager(QObject* parent)
    : QObject(parent)
{
}

void FeedbackManager::notifyGuiStarted()
{
    // No feedback request is ever due yet: nothing to ask at start-up.
}

void FeedbackManager::notifyGuiIsShuttingDown()
{
    m_shuttingDown = true;
    quitIfRequired();
}

void FeedbackManager::quitIfRequired()
{
    if (m_shuttingDown)
        QCoreApplication::quit();
}
