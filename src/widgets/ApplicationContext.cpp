#include "widgets/ApplicationContext.h"

#include "app/Application.h"
#include "app/ApplicationState.h"
#include "app/services/LocalizationControl.h"

namespace krv::widgets {

namespace {
krv::Application* application()
{
    return qobject_cast<krv::Application*>(QCoreApplication::instance());
}
}  // namespace

int currentStylesheetId()
{
    const krv::Application* app = application();
    const int id = app && app->applicationState() ? app->applicationState()->stylesheetId() : 2;
    return id == 0 ? 2 : id;  // 0 stands for the default, the dark style
}

int currentLanguage()
{
    const krv::Application* app = application();
    return app && app->localizationControl() && app->localizationControl()->language() == krv::German ? 1 : 0;
}

QString currentLanguageCode()
{
    return krv::LocalizationControl::languageCode(krv::Language(currentLanguage()));
}

int currentProfileId()
{
    const krv::Application* app = application();
    return app && app->applicationState() ? app->applicationState()->profileId() : 0;
}

}  // namespace krv::widgets
