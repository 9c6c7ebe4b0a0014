// The program's three sounds.
#pragma once

// 2000 Hz for 25 ms: a button is pressed.
void ClickBeep();
// 3300 Hz for 15 ms: an action is refused.
void RefuseBeep();
// 800 Hz for 50 ms: an error box opens.
void AlertBeep();
