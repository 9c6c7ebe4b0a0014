// The state of the click the main loop is dispatching, kept here so that the handlers below the
// shell can consume a click. 1 at the start of every pass; a region is offered the click only
// while it is 1. The slot panel and the boxes set 2; Save sets 3, which the slot panel tests.
#pragma once

#include <cstdint>

extern int16_t ClickState;
