/*
 * Sets a widget's texts through differently written translation calls: helpers with a fixed
 * context, a macro, a local lambda, the inherited tr, a direct call and a plural.
 */
#include "panel/Panel.h"

#include <QCoreApplication>

namespace {
QString panelTr(const char* text) { return QCoreApplication::translate("PanelForm", text); }
QString countTr(const char* text, int n = -1) { return QCoreApplication::translate("Counts", text, nullptr, n); }
#define HINT(text) {QT_TRANSLATE_NOOP("Hints", text)}
const char* hints[] = {HINT("Zoom: %1"), HINT("Pan: %1")};
}  // namespace

namespace krv {

void Panel::retranslate()
{
    // Hides the inherited tr in this function, so both texts are looked up under PanelDialog;
    // other() uses the class's own context.
    auto tr = [](const char* text) { return QCoreApplication::translate("PanelDialog", text); };
    setWindowTitle(tr("Title"));
    setToolTip(tr("Tip"));
}

void Panel::other()
{
    setWindowTitle(tr("Translated"));
    setToolTip(tr("Untranslated"));
    // The compiler joins the two literals, so the key is "Long status".
    setStatusTip(panelTr("Long "
                         "status"));
    setAccessibleName(QCoreApplication::translate("Explicit", "Named"));
    setAccessibleDescription(countTr("%n files", 3));
}

}  // namespace krv
