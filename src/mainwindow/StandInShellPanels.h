#pragma once

#include <QObject>
#include <QWidget>

struct MainWindowForm;

namespace krv {

class ViewStateControl;

// Keeps the window's control state in step with the view state, until the
// window shell brings it; the stand-in holds what it is built from.
class MainWindowStateHelper : public QObject {
    Q_OBJECT
public:
    MainWindowStateHelper(QObject* parent, MainWindowForm* form, ViewStateControl* viewState)
        : QObject(parent), m_form(form), m_viewState(viewState)
    {
    }
    MainWindowForm* form() const { return m_form; }
    ViewStateControl* viewStateControl() const { return m_viewState; }

private:
    MainWindowForm* m_form;
    ViewStateControl* m_viewState;
};

}  // namespace krv
