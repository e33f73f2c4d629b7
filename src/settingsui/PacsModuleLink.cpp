#include "settingsui/PacsModuleLink.h"
