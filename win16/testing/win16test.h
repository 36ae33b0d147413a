// Test support of the layer: fixing the clock, the version and the screen, failing writes,
// answering every modal thing by script, and the record of message boxes and beeps.
// Only tests include this header.
#pragma once

#include "win16/win16.h"

#include <functional>
#include <string>
#include <vector>

// Starts test mode (called once by the tests' main): modal things never block; they are
// answered by the responder, or by their default (Esc for dialogs, the default button for
// message boxes, cancel for common dialogs, dismiss for popup menus).
void Win16TestInit();
// Ends every window, timer, queued message, allocation, file and script of the last test.
void Win16TestReset();

#include "win16/testing/test_kernel.h"
#include "win16/testing/test_gdi.h"
#include "win16/testing/test_user.h"
#include "win16/testing/test_dialog.h"
