/*
 * Defines the interfaces' destructors out of line, beside their generated signal code.
 */
#include "tasks/TaskInterfaces.h"

KRV_TaskManagerInterface::~KRV_TaskManagerInterface() = default;

KRV_ResourceLoadingInterface::~KRV_ResourceLoadingInterface() = default;

#include "moc_TaskInterfaces.cpp"
