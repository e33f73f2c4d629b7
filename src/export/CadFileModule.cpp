#include "export/CadFileModule.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace krv::cadfile {

namespace {

std::mutex guard;
WriteFunction found = nullptr;

// The module lies in this library's own folder: never a name looked up in
// the library path or the working folder.
std::string modulePath()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&writer), &info) == 0 || !info.dli_fname)
        return {};
    const QString folder = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return (folder + QStringLiteral("/") + QStringLiteral(QV_CAD_MODULE_FILE)).toLocal8Bit().toStdString();
}

}  // namespace

WriteFunction writerFrom(const std::string& path, QString* whyNot)
{
    const auto fail = [whyNot](const QString& reason) {
        if (whyNot)
            *whyNot = QCoreApplication::translate("krv::MeshExporter", "STEP and IGES export is not available: %1")
                          .arg(reason);
        return nullptr;
    };
    if (path.empty())
        return fail(QStringLiteral("the program's library folder is unknown"));
    // Kept open for the rest of the run: Open CASCADE keeps state of its own.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!module)
        return fail(QString::fromLocal8Bit(dlerror()));
    void* entry = dlsym(module, entryName);
    if (!entry)
        return fail(QString::fromLocal8Bit(dlerror()));
    return reinterpret_cast<WriteFunction>(entry);
}

WriteFunction writer(QString* whyNot)
{
    std::lock_guard<std::mutex> lock(guard);
    if (!found)
        found = writerFrom(modulePath(), whyNot);
    return found;
}

bool loaded()
{
    std::lock_guard<std::mutex> lock(guard);
    return found != nullptr;
}

}  // namespace krv::cadfile
