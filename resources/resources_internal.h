// The pieces of the module's resources, put together in module.cpp. Private to resources/.
#pragma once

#include "resources/resources.h"

extern const STRINGRESOURCE pelmStrings[];
extern const INT16 pelmStringCount;
extern const MENURESOURCE pelmMenus[];
extern const INT16 pelmMenuCount;
extern const ACCELRESOURCE pelmAccelerators[];
extern const INT16 pelmAcceleratorCount;
extern const ICONRESOURCE pelmIcons[];
extern const INT16 pelmIconCount;
