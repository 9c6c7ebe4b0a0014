// The main loop: wait for a left click and offer it to the screen regions in order.
#pragma once

#include <cstdint>

#include "services/clickstate.h"

// Set by the quit box; read only by the main loop's end test.
extern bool QuitRequested;

// Called between passes, when no handler runs, if set: the replay installs its checks here.
extern void (*BetweenPasses)();

// Returns when a release is reported with QuitRequested set.
void MainLoop();
