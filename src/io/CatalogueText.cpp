/*
 * Looks up a key and falls back to the English text, because Qt returns the key itself when it
 * finds no translation.
 */
#include "io/CatalogueText.h"

#include <QCoreApplication>

namespace krv {

QString catalogueText(const char* context, const char* key, const char* english)
{
    const QString translated = QCoreApplication::translate(context, key);
    return translated == QLatin1String(key) ? QString::fromUtf8(english) : translated;
}

}  // namespace krv
