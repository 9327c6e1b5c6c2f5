// The window as the window manager sees it: the desktop's facts it publishes,
// the window's size and frame hints, the frame it draws around the window,
// and the states (maximised, full screen) it is asked to give the window.
#include "platform/MotifHints.h"
#include "platform/Tick.h"
#include "platform/WindowState.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <vector>

namespace platform {
namespace x11 {
namespace {

// Up to `count` 32-bit values of a window's property; empty when absent.
std::vector<long> WindowProperty(Window window, const char* name, Atom type, long count) {
  State& s = S();
  std::vector<long> values;
  Atom property = XInternAtom(s.display, name, True);
  if (property == None) return values;
  Atom actualType;
  int format;
  unsigned long got, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(s.display, window, property, 0, count, False, type, &actualType, &format, &got, &after,
                         &data) == Success &&
      format == 32)
    values.assign(reinterpret_cast<const long*>(data), reinterpret_cast<const long*>(data) + got);
  if (data) XFree(data);
  return values;
}

// The desktop's facts a window manager publishes on the root window.
std::vector<long> RootProperty(const char* name, Atom type, long count) {
  return WindowProperty(DefaultRootWindow(S().display), name, type, count);
}


// Asks the window manager to add or remove one or two states of the window
// (the extended hints' _NET_WM_STATE request, sent to the root window).
void SetWindowState(bool on, const char* state, const char* secondState = nullptr) {
  State& s = S();
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = s.window;
  event.xclient.message_type = XInternAtom(s.display, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = on ? 1 : 0;
  event.xclient.data.l[1] = static_cast<long>(XInternAtom(s.display, state, False));
  if (secondState) event.xclient.data.l[2] = static_cast<long>(XInternAtom(s.display, secondState, False));
  event.xclient.data.l[3] = 1;  // from an application
  XSendEvent(s.display, DefaultRootWindow(s.display), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  XFlush(s.display);
}

// What the window manager draws and offers: a border and a caption with the
// window menu and a minimise button, no maximise button nor resize handles;
// or no frame at all. Resizing and maximising are offered only while the
// size is not locked: a window manager maximises or fills the screen only
// with a window it may resize.
void WriteFrameHints() {
  State& s = S();
  WriteMotifHints(s.display, s.window,
                  s.sizeLocked ? kFunctionMove | kFunctionMinimise | kFunctionClose : kFunctionsAll,
                  s.decorated ? kFrameBorder | kFrameTitle | kFrameMenu | kFrameMinimise : 0);
}

// The frame around the window as it is now: none while it is undecorated.
Frame CurrentFrame() { return S().decorated ? S().frame : Frame(); }

}  // namespace

// A window manager names a window of its own on the root window, and that
// window names itself the same way. One that died without clearing the
// root's property leaves it naming a window that is gone, or by now another
// program's: no window manager then.
bool HasWindowManager() {
  const std::vector<long> named = RootProperty("_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
  if (named.size() != 1) return false;
  State& s = S();
  const Window check = static_cast<Window>(named[0]);
  s.mayBeGone = check;
  const std::vector<long> itself = WindowProperty(check, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
  s.mayBeGone = 0;
  return itself.size() == 1 && static_cast<Window>(itself[0]) == check;
}

// The size hints: the inner size, held there (equal minimum and maximum)
// while locked.
void WriteSizeHints(int width, int height, bool locked) {
  State& s = S();
  s.sizeLocked = locked;
  XSizeHints hints = {};
  hints.flags = PSize;
  hints.width = width;
  hints.height = height;
  if (locked) {
    hints.flags |= PMinSize | PMaxSize;
    hints.min_width = hints.max_width = width;
    hints.min_height = hints.max_height = height;
  }
  XSetWMNormalHints(s.display, s.window, &hints);
  WriteFrameHints();
}

// Learns the frame the window manager will draw around the window, before
// the window is mapped: asked for with _NET_REQUEST_FRAME_EXTENTS, the
// window manager answers by setting the window's _NET_FRAME_EXTENTS. No
// window manager, or none that answers within two seconds: no frame.
void LearnFrame() {
  State& s = S();
  if (!HasWindowManager()) return;
  XWindowAttributes attributes;
  XGetWindowAttributes(s.display, s.window, &attributes);
  XSelectInput(s.display, s.window, attributes.your_event_mask | PropertyChangeMask);
  const Atom extents = XInternAtom(s.display, "_NET_FRAME_EXTENTS", False);
  XEvent request = {};
  request.xclient.type = ClientMessage;
  request.xclient.window = s.window;
  request.xclient.message_type = XInternAtom(s.display, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  XSendEvent(s.display, DefaultRootWindow(s.display), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &request);
  XFlush(s.display);
  const uint32_t end = GetTickCount() + 2000;
  for (XEvent event;;) {
    if (XCheckTypedWindowEvent(s.display, s.window, PropertyNotify, &event)) {
      if (event.xproperty.atom == extents) break;
      continue;
    }
    const int32_t left = static_cast<int32_t>(end - GetTickCount());
    if (left <= 0) break;
    pollfd fd{ConnectionNumber(s.display), POLLIN, 0};
    poll(&fd, 1, left);
  }
  XSelectInput(s.display, s.window, attributes.your_event_mask);
  const std::vector<long> frame = WindowProperty(s.window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
  if (frame.size() == 4)
    s.frame = Frame{static_cast<int>(frame[0]), static_cast<int>(frame[1]), static_cast<int>(frame[2]),
                    static_cast<int>(frame[3])};
}

namespace {

// Window managers neither maximise nor fill the screen with a window whose
// hints fix its size: the lock goes before such a request.
void UnlockSize() {
  if (S().sizeLocked) WriteSizeHints(S().width, S().height, false);
}

}  // namespace
}  // namespace x11

using namespace x11;

Rect GetWorkArea() {
  Rect r = GetScreenRect();
  if (!S().display) return r;
  const std::vector<long> area = RootProperty("_NET_WORKAREA", XA_CARDINAL, 4);
  if (area.size() == 4) {
    r.left = static_cast<int>(area[0]);
    r.top = static_cast<int>(area[1]);
    r.right = r.left + static_cast<int>(area[2]);
    r.bottom = r.top + static_cast<int>(area[3]);
  }
  return r;
}

Rect AdjustWindowRect(const Rect& client) {
  const Frame frame = CurrentFrame();
  Rect outer = client;
  outer.left -= frame.left;
  outer.right += frame.right;
  outer.top -= frame.top;
  outer.bottom += frame.bottom;
  return outer;
}

void MoveWindow(WindowHandle window, int x, int y, int width, int height) {
  State& s = S();
  if (!s.display || !window) return;
  // The window manager puts the frame's corner where the window is asked to
  // go (the default gravity); the size asked for is the inner area's.
  const Frame frame = CurrentFrame();
  width -= frame.left + frame.right;
  height -= frame.top + frame.bottom;
  XMoveResizeWindow(s.display, s.window, x, y, static_cast<unsigned>(width > 0 ? width : 1),
                    static_cast<unsigned>(height > 0 ? height : 1));
  XFlush(s.display);
}

void RestoreWindow(WindowHandle window) {
  if (!S().display || !window) return;
  if (HasWindowManager()) SetWindowState(false, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
}

void MaximizeWindow(WindowHandle window) {
  if (!S().display || !window) return;
  UnlockSize();
  if (HasWindowManager()) {
    SetWindowState(true, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
  } else {
    const Rect area = GetWorkArea();
    MoveWindow(window, area.left, area.top, area.width(), area.height());
  }
}

void LockWindowSize(WindowHandle window, int width, int height) {
  State& s = S();
  if (!s.display || !window) return;
  WriteSizeHints(width, height, true);
  XFlush(s.display);
}

void SetWindowFullScreen(WindowHandle window, bool on) {
  State& s = S();
  if (!s.display || !window) return;
  UnlockSize();
  if (HasWindowManager()) {
    SetWindowState(on, "_NET_WM_STATE_FULLSCREEN");
  } else if (on) {
    const Rect screen = GetScreenRect();
    MoveWindow(window, 0, 0, screen.width(), screen.height());
  }
  XFlush(s.display);
}

void SetWindowDecorated(WindowHandle window, bool decorated) {
  State& s = S();
  if (!s.display || !window) return;
  s.decorated = decorated;
  WriteFrameHints();
  XFlush(s.display);
}

}  // namespace platform
