#include "shell/regions.h"

// Neither "Keep Icon" nor the drawing tools answer yet.
void LeftPanelClick() {}
