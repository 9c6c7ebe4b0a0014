/*
 * Brings the program up, runs the main loop and takes it down again. TesseraMain calls StartUp,
 * MainLoop and Shutdown in turn, and every way out, failures included, ends in Halt. The interface
 * pictures sit in the same slots the user's icons will use, so they are loaded, drawn on the main
 * screen and then overwritten.
 */
#include "shell/startup.h"

#include <cstdio>
#include <string>

#include "editor/grid.h"
#include "editor/palette.h"
#include "editor/tools.h"
#include "platform/console.h"
#include "platform/dos/dos.h"
#include "platform/dos/owncopy.h"
#include "platform/graph.h"
#include "services/mouse.h"
#include "shell/mainloop.h"
#include "shell/mainscreen.h"
#include "slots/loadsave.h"
#include "slots/slotpanel.h"
#include "store/iconstore.h"

using namespace platform;

namespace {

[[noreturn]] void AdapterExit() {
  WriteLine("A VGA graphics card is needed to run this program");
  WriteLine("");
  Halt(1);
}

[[noreturn]] void GraphicsErrorExit(int16_t code) {
  char field[16];
  // The width of 2 pads a single digit, so 5 prints as " 5"; the longest int16_t, -32768, fits the
  // field easily.
  std::snprintf(field, sizeof field, "%2d", code);
  WriteLine(std::string("Error occured initalising graphics mode (") + field + ")");
  WriteLine(GraphErrorMsg(code));
  Halt(1);
}

void BackToTextScreen() {
  TextMode(CO80);
  TextColor(7);
  TextBackground(0);
  ClrScr();
}

[[noreturn]] void MissingIconFileExit() {
  // The screen is blanked while graphics mode is still open. The undo image is not freed here
  // because it is allocated only after the icons have loaded.
  SetFillStyle(SolidFill, 0);
  Bar(0, 0, GetMaxX(), GetMaxY());
  CloseGraph();
  FreeSlots();
  BackToTextScreen();
  WriteLine("The Icon File TESSERA.IDF, was not found in the current directory.");
  WriteLine("");
  WriteHostNote(MissingFileHint("TESSERA.IDF"));
  Halt(0);
}

void LoadInterfaceIcons() {
  MouseHide();
  AllocateSlots();
  RestoreCurrentFolder();
  LoadIconFile("TESSERA.IDF");
  // Any status but 0 ends the program, since the main screen cannot be drawn without these
  // pictures.
  if (LoadStatus != 0) MissingIconFileExit();
}

[[noreturn]] void Shutdown() {
  MouseHide();
  FreeUndoImage();
  FreeSlots();
  SetFillStyle(SolidFill, 0);
  Bar(0, 0, GetMaxX(), GetMaxY());
  CloseGraph();
  BackToTextScreen();
  Halt(0);
}

// Text mode, the built-in fonts and driver, the adapter check and the graphics mode.
void StartGraphics() {
  TextMode(CO80);
  if (RegisterBGIfont(SansSerifFontProc) < 0) AdapterExit();
  if (RegisterBGIfont(SmallFontProc) < 0) AdapterExit();
  int16_t driver = Detect, mode = 0;
  DetectGraph(driver, mode);
  // The screen layout uses fixed coordinates up to 639 by 479, so no other adapter will do.
  if (driver != VGA) AdapterExit();
  if (RegisterBGIdriver(VgaDriverProc) < 0) AdapterExit();
  driver = VGA;
  mode = VGAHi;
  InitGraph(driver, mode, "");
  // Reading GraphResult resets it, so the code is kept for both the test and the message.
  const int16_t result = GraphResult();
  if (result != grOk) GraphicsErrorExit(result);
}

// The editing state after the main screen is drawn; shows the cursor.
void SetInitialState() {
  SetCBreak(false);
  AllocateUndoImage();
  ClickState = 1;
  ResetTool();
  SavePath.clear();
  IconFileName = NoName;
  SelectFirstSlot();
  // The preview shows the blank picture now: it becomes every slot, and the set starts empty.
  for (int16_t slot = 1; slot <= MaxSlots; ++slot) AppendSlot(slot, PreviewArea.X1, PreviewArea.Y1);
  // The count is cleared only after the loop has filled the slots; their blank pictures stay.
  SetSlotCount(0);
  QuitRequested = false;
  SetCurrentColour(0);
}

}  // namespace

void StartUp() {
  StartGraphics();
  MouseInit();
  LoadInterfaceIcons();
  // This has to come between its neighbours: it draws from the slots that the call before fills
  // and the call after blanks.
  DrawMainScreen();
  SetInitialState();
}

void TesseraMain() {
  StartUp();
  MainLoop();
  Shutdown();
}
