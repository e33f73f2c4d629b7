#pragma once

// Answers modal windows in GUI tests. Header-only: the test executable links
// Qt Widgets and GoogleTest itself.
//
//   vorl::test::ModalAnswer answers;
//   answers.click(QDialogButtonBox::Yes);      // the next modal window
//   answers.then([](QWidget* w) { ... });      // the one after it
//   box.exec();
//
// Any modal window that stays open longer than the timeout without an answer
// (or after its answer) fails the running test and is closed, so a test never
// hangs on a dialog. A step that fails fatally while a modal window is open
// (an ASSERT in an answer, or in work the answer left to the window's own
// event loop) closes it at once, and every modal window after it. Either
// way the test is abandoned (FatalFailures.h): its later waits end at once,
// so it fails in moments, not at the time limit. failed() tells the caller.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "support/FatalFailures.h"

#include <deque>
#include <functional>

namespace vorl::test {

class ModalAnswer {
public:
    using Action = std::function<void(QWidget* modal)>;

    explicit ModalAnswer(int timeoutMs = 5000)
        : m_timeoutMs(timeoutMs), m_fatalBefore(fatalFailures()), m_hideWatch(this)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() { poll(); });
        m_timer.start();
    }
    ~ModalAnswer()
    {
        // After a failed step the windows left unanswered are its outcome.
        if (!failed())
            EXPECT_TRUE(m_actions.empty()) << m_actions.size() << " modal answer(s) left unused";
    }
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    // Queues an action for the next modal window that opens.
    ModalAnswer& then(Action action)
    {
        m_actions.push_back(std::move(action));
        return *this;
    }
    // Queues a click on a standard button of the next modal window.
    ModalAnswer& click(QDialogButtonBox::StandardButton button)
    {
        return then([button](QWidget* modal) {
            for (QDialogButtonBox* box : modal->findChildren<QDialogButtonBox*>())
                if (QAbstractButton* b = box->button(button)) {
                    b->click();
                    return;
                }
            ADD_FAILURE() << "the modal window has no such standard button";
        });
    }

    // Modal windows for which `which` holds are left to the code under test:
    // they take no queued answer and have no time limit (a wait box that
    // may be up for a moment, or not seen at all in a fast build).
    ModalAnswer& passOver(std::function<bool(QWidget* modal)> which)
    {
        m_passOver = std::move(which);
        return *this;
    }

    // Modal windows answered so far.
    int answered() const { return m_answered; }
    // A step failed fatally since this object began to answer.
    bool failed() const { return fatalFailures() > m_fatalBefore; }
    // Title of the window last answered or closed (window title).
    QString lastTitle() const { return m_lastTitle; }

    // Closes a window that will not close by itself (also dialogs whose
    // reject() does nothing).
    static void forceClose(QWidget* w)
    {
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->done(QDialog::Rejected);
        else
            w->close();
    }

private:
    // A dialog run again (one object, exec() twice) must count as a new modal
    // window even when no poll fell between its two runs: its hiding ends the
    // window it was.
    class HideWatch : public QObject {
    public:
        explicit HideWatch(ModalAnswer* owner) : m_owner(owner) {}
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Hide && watched == m_owner->m_current) {
                watched->removeEventFilter(this);
                m_owner->m_current = nullptr;
            }
            return false;
        }

    private:
        ModalAnswer* m_owner;
    };

    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || (m_passOver && m_passOver(modal))) {
            m_current = nullptr;
            return;
        }
        if (failed()) {
            m_current = nullptr;
            abandonTest();
            forceClose(modal);
            return;
        }
        if (modal != m_current) {
            m_current = modal;
            modal->installEventFilter(&m_hideWatch);
            m_since.start();
            if (!m_actions.empty()) {
                Action action = std::move(m_actions.front());
                m_actions.pop_front();
                ++m_answered;
                m_lastTitle = modal->windowTitle();
                action(modal);
                return;
            }
        }
        if (m_since.isValid() && m_since.elapsed() > m_timeoutMs) {
            ADD_FAILURE() << "a modal window (" << modal->metaObject()->className() << " \""
                          << modal->windowTitle().toStdString() << "\") stayed open unanswered";
            m_since.invalidate();
            abandonTest();
            forceClose(modal);
        }
    }

    int m_timeoutMs;
    int m_fatalBefore;
    HideWatch m_hideWatch;
    QTimer m_timer;
    std::deque<Action> m_actions;
    std::function<bool(QWidget*)> m_passOver;
    QPointer<QWidget> m_current;
    QElapsedTimer m_since;
    int m_answered = 0;
    QString m_lastTitle;
};

}  // namespace vorl::test
