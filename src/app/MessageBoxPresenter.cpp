#include "app/MessageBoxPresenter.h"

#include <QMessageBox>
#include <QMutex>
#include <QMutexLocker>

namespace krv {

namespace {

QMutex presenterMutex;
MessageBoxPresenter::Presenter& installedPresenter()
{
    static MessageBoxPresenter::Presenter presenter;
    return presenter;
}

QMessageBox::Icon iconFor(const QString& iconType)
{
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
    Presenter presenter;
    {
        QMutexLocker lock(&presenterMutex);
        presenter = installedPresenter();
    }
    return presenter ? presenter(request) : showQtMessageBox(request);
}

MessageBoxPresenter::Presenter MessageBoxPresenter::setPresenter(Presenter presenter)
{
    QMutexLocker lock(&presenterMutex);
    Presenter previous = std::move(installedPresenter());
    installedPresenter() = std::move(presenter);
    return previous;
}

}  // namespace krv
