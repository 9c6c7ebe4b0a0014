/*
 * Holds the shared click and colour state, starting with an untaken click.
 */
#include "services/clickstate.h"

int16_t ClickState = 1;
int16_t CurrentColour = 0;
