/*
 * Shows message boxes through a replaceable function, with a plain QMessageBox as the fallback.
 * show fills in a missing parent and passes the request to whichever of the two applies.
 */
#include "app/MessageBoxPresenter.h"

#include <QMessageBox>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>

namespace krv {

namespace {

QMutex presenterMutex;
MessageBoxPresenter::Presenter& installedPresenter()
{
    static MessageBoxPresenter::Presenter presenter;
    return presenter;
}

// Set and read on the GUI thread only, as the boxes themselves.
QPointer<QWidget>& defaultParent()
{
    static QPointer<QWidget> parent;
    return parent;
}

QMessageBox::Icon iconFor(const QString& iconType)
{
    // The names must match exactly, including case; other text gives a box without an icon.
    if (iconType == QLatin1String("Info"))
        return QMessageBox::Information;
    if (iconType == QLatin1String("Warning"))
        return QMessageBox::Warning;
    if (iconType == QLatin1String("Critical"))
        return QMessageBox::Critical;
    if (iconType == QLatin1String("Question"))
        return QMessageBox::Question;
    return QMessageBox::NoIcon;
}

int showQtMessageBox(const MessageBoxRequest& request)
{
    QMessageBox box(request.parent);
    box.setText(request.text);
    box.setWindowTitle(request.title);
    box.setIcon(iconFor(request.iconType));
    if (!request.details.isEmpty())
        box.setDetailedText(request.details);
    box.setStandardButtons(QMessageBox::StandardButtons(request.buttons));
    return box.exec();
}

}  // namespace

int MessageBoxPresenter::show(const MessageBoxRequest& request)
{
    // Copied under the lock but called after its release, because a box can stay open for long and
    // a presenter may itself call setPresenter.
    Presenter presenter;
    {
        QMutexLocker lock(&presenterMutex);
        presenter = installedPresenter();
    }
    MessageBoxRequest placed = request;
    // The pointer turns null when the widget is destroyed, and a hidden window is not used as
    // parent.
    if (!placed.parent && defaultParent() && defaultParent()->isVisible())
        placed.parent = defaultParent();
    return presenter ? presenter(placed) : showQtMessageBox(placed);
}

void MessageBoxPresenter::setDefaultParent(QWidget* parent)
{
    defaultParent() = parent;
}

MessageBoxPresenter::Presenter MessageBoxPresenter::setPresenter(Presenter presenter)
{
    QMutexLocker lock(&presenterMutex);
    // Handed back so that the caller can restore it later; installing an empty presenter brings
    // the Qt box back.
    Presenter previous = std::move(installedPresenter());
    installedPresenter() = std::move(presenter);
    return previous;
}

}  // namespace krv
