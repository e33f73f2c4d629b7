/*
 * Reads settings from the program's shared objects at each call and keeps no copy, so a caller
 * sees a change only by asking again.
 */
#include "widgets/ApplicationContext.h"

#include "app/ProgramParts.h"
#include "app/ApplicationState.h"
#include "app/services/LocalizationControl.h"

namespace krv::widgets {

int currentStylesheetId()
{
    const ApplicationState* state = krv::program::applicationState();
    const int id = state ? state->stylesheetId() : 2;
    return id == 0 ? 2 : id;  // 0 stands for the default, the dark style
}

int currentLanguage()
{
    const krv::LocalizationControl* localization = krv::program::localizationControl();
    return localization && localization->language() == krv::German ? 1 : 0;
}

QString currentLanguageCode()
{
    // The cast relies on krv::Language numbering its values as currentLanguage does, 0 and 1.
    return krv::LocalizationControl::languageCode(krv::Language(currentLanguage()));
}

int currentProfileId()
{
    const ApplicationState* state = krv::program::applicationState();
    return state ? state->profileId() : 0;
}

}  // namespace krv::widgets
