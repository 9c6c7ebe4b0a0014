#include "services/clickstate.h"

int16_t ClickState = 1;
