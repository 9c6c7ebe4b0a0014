// How the pieces of the window backend talk to each other. Only backend_sdl*.cpp include this
// (and with it SDL); the rest of the program sees the window through backend.h alone.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/screen/windowinput.h"

namespace platform::sdl {

// ---- the screen (backend_sdl.cpp)

// Shows the frame and the cursor now if either changed since the last present. Before blocking.
void Present();
// The same, unless the cursor has only been hidden: the program is about to draw, and what it
// draws is worth the present.
void PresentDrawing();
// PresentDrawing at most once per display refresh: the program polls far faster than that.
void PresentIfDue();
// The window lost its pixels (exposed, resized): the next present must draw even if nothing changed.
void Invalidate();
// The screen pixel under a pointer position in the window.
void ScreenPoint(int windowX, int windowY, int& screenX, int& screenY);
// What a button change at a pointer position in the window is to the program.
windowinput::Event ButtonEventAt(int button, bool down, int windowX, int windowY);
// The window, while there is one.
SDL_Window* TheWindow();
// Alt+Enter: the window to the desktop's full screen, or back.
void ToggleFullScreen();
// F11: sharp scaling, or whole-number scaling again.
void ToggleSharp();
// F12: the screen as the user sees it into the pictures folder, said on standard error and for a
// moment in the title.
void TakeScreenshot();
// The milliseconds until the title's note is due to go, to wait at most, or -1 when there is none;
// once it is due, the title is put back.
int TitleNoteDue();

// ---- the recording (backend_sdl_record.cpp)

// Opens file for the session, header first. False, with the reason in error, when it cannot.
bool StartRecording(const std::string& file, const std::string& header, std::string& error);
// Each input query, each event as it is handed to the program, and after each batch of them: the
// batch written. Nothing while no recording is open.
void RecordQuery();
void RecordEvent(const windowinput::Event& e);
void RecordBatch();
void FinishRecording();

// ---- waiting (backend_sdl_wait.cpp)

// Blocks until the window system has something new for the window, when SDL has taken all it had
// before, or for timeoutMs when that is not negative. False, at once, when the window is not
// reached through an X connection.
bool WaitForDisplay(SDL_Window* window, int timeoutMs);
// Shows title (UTF-8) as the window's title on an X display, where SDL would lose what is not
// ASCII; false when the window is not on one.
bool SetUtf8Title(SDL_Window* window, const std::string& title);
// Remembers the window's X connection, for DisplayLost.
void NoteDisplay(SDL_Window* window);
// The X server has gone away. Then SDL must not be shut down: it would wait for ever for the
// server to answer.
bool DisplayLost();

// ---- the keyboard (backend_sdl_keys.cpp)

windowinput::KeyPress KeyPressOf(const SDL_Keysym& sym);

// ---- the speaker (backend_sdl_audio.cpp)

// Opens the sound device, once, away from the program's own thread; a machine without one stays
// silent.
void PrepareSpeaker();

// ---- the trace for the benchmarks (backend_sdl_trace.cpp)

// Open only when TESSERA_TRACE names a file; every trace call is one test of this when it is not.
extern std::FILE* TraceFile;
void OpenTrace();
void WriteTrace(const char* what, const char* detail);
void WriteTrace(const char* what, uint64_t detail);
void WriteTrace(const char* what, uint64_t detail, uint64_t more);

inline void TraceInput(const char* kind) {
  if (TraceFile) WriteTrace("in", kind);
}
inline void TracePresent(uint64_t frameVersion, uint64_t pixelsSent) {
  if (TraceFile) WriteTrace("present", frameVersion, pixelsSent);
}
inline void TraceSleep(uint16_t ms) {
  if (TraceFile) WriteTrace("sleep", ms);
}
inline void TraceWait() {
  if (TraceFile) WriteTrace("wait", uint64_t{0});
}

}  // namespace platform::sdl
