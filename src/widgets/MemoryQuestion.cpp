/*
 * Reads the free memory through a replaceable function pointer and puts a Yes/No warning to the
 * user. The two parts are independent: askMemoryRisk compares no sizes, so its caller decides
 * beforehand whether memory is short.
 */
#include "widgets/MemoryQuestion.h"

#include "app/PlatformServices.h"
#include "app/services/MessageBoxPresenter.h"

#include <QDialogButtonBox>

namespace krv {

namespace {

std::uint64_t systemAvailableMemory()
{
    return PlatformServices::availablePhysicalMemory();
}
// Shared by the whole process without a lock, so replace it while no other thread asks.
std::uint64_t (*availableMemoryQuery)() = systemAvailableMemory;

}  // namespace

std::uint64_t availableMemory()
{
    return availableMemoryQuery();
}

void setAvailableMemoryQuery(std::uint64_t (*query)())
{
    availableMemoryQuery = query ? query : systemAvailableMemory;
}

bool askMemoryRisk(QWidget* parent, const QString& title, const QString& text, const QString& details)
{
    MessageBoxRequest request;
    request.iconType = QStringLiteral("Warning");
    request.title = title;
    request.text = text;
    request.details = details;
    request.buttons = int(QDialogButtonBox::Yes | QDialogButtonBox::No);
    request.parent = parent;
    return MessageBoxPresenter::show(request) == QDialogButtonBox::Yes;
}

}  // namespace krv
