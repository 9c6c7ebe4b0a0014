#include "shell/about.h"

// The about box is not there yet: the corner picture does not answer.
void ShowAbout() {}
