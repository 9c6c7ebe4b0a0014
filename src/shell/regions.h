// The handlers the main loop offers clicks to, in the order it offers them.
#pragma once

// Tested while the button is still held: "Keep Icon" and drawing in the edit grid.
void LeftPanelClick();
void PaletteClick();
void SlotPanelClick();
void ToolBarClick();
// The quit box.
void ConfirmQuit();
// The picture in the top-left corner.
void ShowAbout();
