#include "app/services/MessageBoxPresenter.h"

#include <QAbstractButton>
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

void fill(QMessageBox& box, const MessageBoxRequest& request)
{
    box.setText(request.text);
    box.setWindowTitle(request.title);
    box.setIcon(iconFor(request.iconType));
    if (!request.details.isEmpty())
        box.setDetailedText(request.details);
    box.setStandardButtons(QMessageBox::StandardButtons(request.buttons));
    for (const auto& [button, text] : request.buttonTexts)
        if (QAbstractButton* b = box.button(QMessageBox::StandardButton(button)))
            b->setText(text);
}

int showQtMessageBox(const MessageBoxRequest& request)
{
    QMessageBox box(request.parent);
    fill(box, request);
    return box.exec();
}

MessageBoxPresenter::Presenter currentPresenter()
{
    QMutexLocker lock(&presenterMutex);
    return installedPresenter();
}

MessageBoxRequest placed(const MessageBoxRequest& request)
{
    MessageBoxRequest out = request;
    if (!out.parent && defaultParent() && defaultParent()->isVisible())
        out.parent = defaultParent();
    return out;
}

}  // namespace

int MessageBoxPresenter::show(const MessageBoxRequest& request)
{
    const Presenter presenter = currentPresenter();
    return presenter ? presenter(placed(request)) : showQtMessageBox(placed(request));
}

void MessageBoxPresenter::notify(const MessageBoxRequest& request)
{
    if (const Presenter presenter = currentPresenter()) {
        presenter(placed(request));
        return;
    }
    auto* box = new QMessageBox(placed(request).parent);
    fill(*box, request);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void MessageBoxPresenter::setDefaultParent(QWidget* parent)
{
    defaultParent() = parent;
}

MessageBoxPresenter::Presenter MessageBoxPresenter::setPresenter(Presenter presenter)
{
    QMutexLocker lock(&presenterMutex);
    Presenter previous = std::move(installedPresenter());
    installedPresenter() = std::move(presenter);
    return previous;
}

}  // namespace krv
