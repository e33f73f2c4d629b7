// A tree the key check must read right: what it lets pass, and two keys it
// must name.
#include "Dialog.h"

#define HEADER "#Preprocessor"

namespace krv {

namespace {

constexpr const char* context = "krv::Dialog";

QString keyed(const char* key)
{
    return QCoreApplication::translate(context, key);
}

const char* const colour = "#ad8633";  // "#InAComment"

}  // namespace

void Dialog::retranslate()
{
    setTitle(keyed("###Title"));
    setLabel(tr("#TabLabel", "Main tab"));
    setHint(tr("#Hint"));
    setOther(QCoreApplication::translate("krv::Other", "###Title"));
}

}  // namespace krv
