// The wait for the window's next event, on the X connection itself where there is one; and the
// window's title in UTF-8 there.
//
// SDL's own wait wakes itself for every event it takes while waiting: it sends its window a
// message through a second connection, which the X server must read and deliver, once for every
// pointer move. Once SDL has read all there was, the connection's socket has nothing new until the
// server sends an event, so waiting for the socket to be readable waits for the same thing.
// Kept apart from the other backend files: Xlib's names (KeyPress, Cursor, None) would clash.
#include <poll.h>

#include <cerrno>

#include "platform/window/backend_sdl_internal.h"

#include <SDL_syswm.h>

namespace platform::sdl {

namespace {

// The X display of the window, or null when SDL reaches the window some other way.
Display* XDisplayOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}

int Connection = -1;  // the X connection's socket, once there is a window

}  // namespace

void NoteDisplay(SDL_Window* window) {
  if (Display* x = XDisplayOf(window)) Connection = ConnectionNumber(x);
}

bool DisplayLost() {
  if (Connection < 0) return false;
  pollfd socket{Connection, 0, 0};
  return poll(&socket, 1, 0) > 0 && (socket.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// SDL converts the title through the C library's locale, which is "C" here: it would drop a title
// that is not ASCII from _NET_WM_NAME, the one desktops show.
bool SetUtf8Title(SDL_Window* window, const std::string& title) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* x = info.info.x11.display;
  XChangeProperty(x, info.info.x11.window, XInternAtom(x, "_NET_WM_NAME", False), XInternAtom(x, "UTF8_STRING", False),
                  8, PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                  static_cast<int>(title.size()));
  XFlush(x);
  return true;
}

bool WaitForDisplay(SDL_Window* window, int timeoutMs) {
  Display* x = XDisplayOf(window);
  if (!x) return false;
  // Events Xlib has read already would not make the socket readable again.
  if (QLength(x) > 0) return true;
  pollfd socket{ConnectionNumber(x), POLLIN, 0};
  while (poll(&socket, 1, timeoutMs) < 0 && errno == EINTR) {
  }
  return true;
}

}  // namespace platform::sdl
