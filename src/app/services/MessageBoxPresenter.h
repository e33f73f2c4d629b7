#pragma once

#include <QString>

#include <functional>
#include <map>

class QWidget;

namespace krv {

// What a message box shows and offers.
struct MessageBoxRequest {
    QString text;
    QString title;
    QString iconType;  // "Info", "Warning", "Critical", "Question" or empty for none
    QString details;
    int buttons = 0x400;  // QDialogButtonBox standard-button flags, 0x400 = Ok
    std::map<int, QString> buttonTexts;  // a standard button's own label, where it differs
    QWidget* parent = nullptr;
};

// The one place that runs modal message boxes for code below the widget
// layer. The dialog layer installs its own box; tests install a presenter
// that records the request and answers it.
class MessageBoxPresenter {
public:
    // Runs the box modally and returns the standard button that closed it.
    using Presenter = std::function<int(const MessageBoxRequest&)>;

    static int show(const MessageBoxRequest& request);
    // Shows the box without waiting for it to close, for messages that must
    // not stop what runs (start-up, the end of a load): an installed
    // presenter gets the request as from show; otherwise the plain Qt box
    // opens window-modal and deletes itself when closed.
    static void notify(const MessageBoxRequest& request);

    // Replaces the presenter; an empty one restores the plain Qt message box.
    // Returns the presenter that was installed before.
    static Presenter setPresenter(Presenter presenter);

    // The window a request without parent is shown over while that window is
    // visible (the main window), so that a box raised during start-up does not
    // open behind it. Forgotten when the window is destroyed; null clears it.
    static void setDefaultParent(QWidget* parent);
};

}  // namespace krv
