/*
 * Keeps one shared record that setParts fills, the getters read and clearParts resets; it never
 * deletes the objects it points to.
 */
#include "app/ProgramParts.h"

namespace krv::program {

namespace {
struct Parts {
    ApplicationState* state = nullptr;
    LocalizationControl* localization = nullptr;
    QIcon icon;
};

Parts& parts()
{
    // Made on first use, so a getter called before setParts finds null pointers and an empty icon.
    static Parts instance;
    return instance;
}
}  // namespace

ApplicationState* applicationState()
{
    return parts().state;
}

LocalizationControl* localizationControl()
{
    return parts().localization;
}

QIcon applicationIcon()
{
    return parts().icon;
}

void setParts(ApplicationState* state, LocalizationControl* localization, const QIcon& icon)
{
    parts() = Parts{state, localization, icon};
}

void clearParts()
{
    parts() = Parts{};
}

}  // namespace krv::program
