/*
 * Builds the default error text, which shows just the code number.
 */
#include "export/MeshFileExporter.h"

#include <QCoreApplication>

namespace krv {

QString MeshExporter::errorText(long long code) const
{
    return QCoreApplication::translate("krv::MeshExporter", "Unknown Error %1").arg(code);
}

}  // namespace krv
