#include "platform/Window.h"

#include "platform/IconFile.h"
#include "platform/Paths.h"
#include "platform/Tick.h"
#include "platform/WindowState.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>
#include <vector>

// Where the linker put the start of the program: its load address.
extern "C" char __executable_start;

namespace platform {
namespace x11 {

State& S() {
  static State state;
  return state;
}

void Post(unsigned message, uintptr_t wParam, intptr_t lParam) {
  S().posted.push_back(Message{S().window, message, wParam, lParam});
}

namespace {

// X errors are logged instead of ending the process, but for three that are
// nobody's fault. Our own window named as a bad drawable: another program
// destroyed it while a frame was on its way to it, and the frame is dropped.
// Window 0 asked to change its size: the engine's render window on a window
// of ours keeps no window id of its own and sends that request on every
// resize, while its drawing follows our window's size. Another program's
// window asked about while it may be gone: it is gone.
int OnXError(Display* display, XErrorEvent* error) {
  const bool ourWindowGone = (error->error_code == BadDrawable || error->error_code == BadWindow) &&
                             error->resourceid != 0 && error->resourceid == S().made;
  const bool engineResizesNoWindow =
      error->error_code == BadWindow && error->resourceid == 0 && error->request_code == X_ConfigureWindow;
  const bool askedWindowGone =
      error->error_code == BadWindow && error->resourceid != 0 && error->resourceid == S().mayBeGone;
  if (ourWindowGone || engineResizesNoWindow || askedWindowGone) return 0;
  char text[256];
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "X error: %s (request %d)\n", text, error->request_code);
  return 0;
}

// The display connection, opened on first use (the cursor is loaded before
// the window exists).
Display* OpenedDisplay() {
  State& s = S();
  if (!s.display) {
    XSetErrorHandler(OnXError);
    s.display = XOpenDisplay(nullptr);
    // A held key repeats as presses alone, with no release before each, so
    // that a repeat is told from a new press.
    if (s.display) XkbSetDetectableAutoRepeat(s.display, True, nullptr);
  }
  return s.display;
}

// The pointer's place as mouse messages carry it: in the inner area. The
// desktop the game was made for sends no moves from outside a window that
// has not captured the pointer; X goes on reporting moves and the release
// while a button is held, also outside the window, and negative coordinates
// would come out of the 16 bits as 65xxx, the far edge. Clamped, a drag out
// of the window stops at its nearest edge.
intptr_t InnerPoint(int x, int y) {
  return MakeLParam(std::clamp(x, 0, std::max(S().width - 1, 0)), std::clamp(y, 0, std::max(S().height - 1, 0)));
}

void TranslateButton(const XButtonEvent& event, bool down) {
  State& s = S();
  const intptr_t where = InnerPoint(event.x, event.y);
  if (event.button == Button1) {
    if (!down) {
      Post(WM_LBUTTONUP, 0, where);
      return;
    }
    // A second press soon after and near the first is a double click.
    const bool isDouble = !s.lastClickWasDouble && event.time - s.lastClickTime <= 500 &&
                          std::abs(event.x - s.lastClickX) <= 4 && std::abs(event.y - s.lastClickY) <= 4;
    s.lastClickTime = event.time;
    s.lastClickX = event.x;
    s.lastClickY = event.y;
    s.lastClickWasDouble = isDouble;
    Post(isDouble ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, 0, where);
  } else if (event.button == Button3) {
    Post(down ? WM_RBUTTONDOWN : WM_RBUTTONUP, 0, where);
  }
}

void Translate(XEvent& event) {
  State& s = S();
  if (XFilterEvent(&event, None)) return;  // taken by the input method
  switch (event.type) {
    case Expose:
      if (event.xexpose.count == 0) Post(WM_PAINT);
      break;
    case ConfigureNotify:
      if (event.xconfigure.width != s.width || event.xconfigure.height != s.height) {
        s.width = event.xconfigure.width;
        s.height = event.xconfigure.height;
        Post(WM_SIZE, 0, MakeLParam(s.width, s.height));
      }
      break;
    case EnterNotify:
      Post(WM_SETCURSOR);
      break;
    case FocusOut:  // keys are let go of elsewhere: none is held on coming back
      LetGoOfHeldKeys();
      break;
    case MotionNotify:
      Post(WM_MOUSEMOVE, 0, InnerPoint(event.xmotion.x, event.xmotion.y));
      break;
    case ButtonPress:
    case ButtonRelease:
      TranslateButton(event.xbutton, event.type == ButtonPress);
      break;
    case KeyPress:
    case KeyRelease:
      TranslateKey(event.xkey);
      break;
    case ClientMessage:
      if (event.xclient.message_type == s.protocols && static_cast<Atom>(event.xclient.data.l[0]) == s.deleteWindow)
        Post(WM_CLOSE);
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == s.window) {
        Post(WM_DESTROY);
        s.window = 0;
        s.destroyedByOthers = true;
      }
      break;
    default:
      break;
  }
}

// A cursor or icon file, refused when longer than any such file.
bool ReadIconFile(const std::string& path, std::string& bytes) {
  if (!ReadFileHead(NativePath(path), kMaxIconFileBytes + 1, bytes)) return false;
  if (bytes.size() <= kMaxIconFileBytes) return true;
  std::fprintf(stderr, "%s not used: larger than %zu bytes\n", path.c_str(), kMaxIconFileBytes);
  return false;
}

}  // namespace
}  // namespace x11

using namespace x11;

WindowHandle CreateAppWindow(const std::string& title, int width, int height, WindowProc proc) {
  State& s = S();
  if (!OpenedDisplay()) return 0;
  const int screen = DefaultScreen(s.display);
  s.window = XCreateSimpleWindow(s.display, RootWindow(s.display, screen), 0, 0, width, height, 0,
                                 BlackPixel(s.display, screen), WhitePixel(s.display, screen));
  if (!s.window) return 0;
  s.made = s.window;
  s.proc = proc;
  s.width = width;
  s.height = height;
  XStoreName(s.display, s.window, title.c_str());
  // Desktops name, group and place windows by their class hint: the title
  // names the window's class too, instance and class alike.
  std::string name = title;
  XClassHint classHint{&name[0], &name[0]};
  XSetClassHint(s.display, s.window, &classHint);
  WriteSizeHints(width, height, true);
  const long pid = static_cast<long>(getpid());  // lets tools find the game's window
  XChangeProperty(s.display, s.window, XInternAtom(s.display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
  s.protocols = XInternAtom(s.display, "WM_PROTOCOLS", False);
  s.deleteWindow = XInternAtom(s.display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(s.display, s.window, &s.deleteWindow, 1);
  XSelectInput(s.display, s.window,
               ExposureMask | StructureNotifyMask | PointerMotionMask | ButtonPressMask | ButtonReleaseMask |
                   KeyPressMask | KeyReleaseMask | EnterWindowMask | FocusChangeMask);
  OpenInputMethod();
  LearnFrame();
  XMapRaised(s.display, s.window);
  // Wait until the window is on screen so the engine can draw into it at once.
  for (XEvent event;;) {
    XNextEvent(s.display, &event);
    if (event.type == MapNotify && event.xmap.window == s.window) break;
    Translate(event);
  }
  return static_cast<WindowHandle>(s.window);
}

void SetWindowTimer(WindowHandle, unsigned periodMs) {
  S().timerPeriod = periodMs;
  S().timerDeadline = GetTickCount() + periodMs;
}

bool GetMessage(Message& message) {
  State& s = S();
  for (;;) {
    if (!s.posted.empty()) {
      message = s.posted.front();
      s.posted.pop_front();
      if (message.message == WM_QUIT) return false;
      return true;
    }
    if (s.quit) {
      message = Message{0, WM_QUIT, static_cast<uintptr_t>(s.exitCode), 0};
      return false;
    }
    if (s.display && XPending(s.display) > 0) {
      XEvent event;
      XNextEvent(s.display, &event);
      Translate(event);
      continue;
    }
    int timeout = -1;
    if (s.timerPeriod) {
      const uint32_t now = GetTickCount();
      const int32_t left = static_cast<int32_t>(s.timerDeadline - now);
      if (left <= 0) {
        // One tick however late we are; the next one a full period later.
        s.timerDeadline = now + s.timerPeriod;
        message = Message{static_cast<WindowHandle>(s.window), WM_TIMER, 0, 0};
        return true;
      }
      timeout = left;
    }
    if (!s.display) return false;
    pollfd fd{ConnectionNumber(s.display), POLLIN, 0};
    poll(&fd, 1, timeout);
  }
}

void DispatchMessage(const Message& message) {
  if (S().proc) S().proc(message.window, message.message, message.wParam, message.lParam);
}

void PostQuitMessage(int exitCode) {
  S().quit = true;
  S().exitCode = exitCode;
}

intptr_t SendMessage(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam) {
  return S().proc ? S().proc(window, message, wParam, lParam) : 0;
}

intptr_t DefWindowProc(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t) {
  if (message == WM_CLOSE) DestroyWindow(window);
  if (message == WM_SYSKEYDOWN && wParam == VK_F4) SendMessage(window, WM_CLOSE, 0, 0);
  return 0;
}

void DestroyWindow(WindowHandle window) {
  State& s = S();
  if (!s.display || !window || window != s.window) return;
  // Gone from the screen at once; the X window itself stays until
  // CloseAppWindow, after the engine has stopped drawing into it.
  XUnmapWindow(s.display, s.window);
  XFlush(s.display);
  s.window = 0;
  SendMessage(window, WM_DESTROY, 0, 0);
}

void CloseAppWindow() {
  State& s = S();
  if (!s.display) return;
  if (s.ic) XDestroyIC(s.ic);
  if (s.im) XCloseIM(s.im);
  if (s.made && !s.destroyedByOthers) XDestroyWindow(s.display, s.made);
  if (s.cursor) XFreeCursor(s.display, s.cursor);
  XCloseDisplay(s.display);
  s = State();
}

std::string NativeWindowId(WindowHandle window) { return std::to_string(window); }

Rect GetClientRect(WindowHandle) {
  Rect r;
  r.right = S().width;
  r.bottom = S().height;
  return r;
}

Rect GetWindowRect(WindowHandle window) {
  State& s = S();
  Rect r;
  if (!s.display || !window) return r;
  Window child;
  int x = 0, y = 0;
  XTranslateCoordinates(s.display, s.window, DefaultRootWindow(s.display), 0, 0, &x, &y, &child);
  r.left = x;
  r.top = y;
  r.right = x + s.width;
  r.bottom = y + s.height;
  return r;
}

Rect GetScreenRect() {
  Rect r;
  if (!S().display) return r;
  r.right = DisplayWidth(S().display, DefaultScreen(S().display));
  r.bottom = DisplayHeight(S().display, DefaultScreen(S().display));
  return r;
}

CursorHandle LoadCursorFromFile(const std::string& path) {
  State& s = S();
  std::string bytes, error;
  IconImage image;
  if (!OpenedDisplay() || !ReadIconFile(path, bytes)) return 0;
  if (!DecodeCursor(bytes, image, error)) {
    std::fprintf(stderr, "Cursor %s not used: %s\n", path.c_str(), error.c_str());
    return 0;
  }
  XcursorImage* x = XcursorImageCreate(image.width, image.height);
  if (!x) return 0;
  x->xhot = static_cast<XcursorDim>(image.hotspotX);
  x->yhot = static_cast<XcursorDim>(image.hotspotY);
  std::memcpy(x->pixels, image.argb.data(), image.argb.size() * 4);
  Cursor cursor = XcursorImageLoadCursor(s.display, x);
  XcursorImageDestroy(x);
  return static_cast<CursorHandle>(cursor);
}

void SetCursor(WindowHandle window, CursorHandle cursor) {
  State& s = S();
  if (!s.display || !window || s.cursor == cursor) return;
  s.cursor = static_cast<Cursor>(cursor);
  if (cursor) XDefineCursor(s.display, s.window, s.cursor);
  else XUndefineCursor(s.display, s.window);
  XFlush(s.display);
}

bool SetWindowIcon(WindowHandle window, const std::string& path) {
  State& s = S();
  std::string bytes, error;
  std::vector<IconImage> images;
  if (!s.display || !window || !ReadIconFile(path, bytes)) return false;
  if (!DecodeIcon(bytes, images, error)) {
    std::fprintf(stderr, "Icon %s not used: %s\n", path.c_str(), error.c_str());
    return false;
  }
  // Each image as its width, its height and its pixels, one 32-bit value a
  // property item (a long to Xlib).
  std::vector<long> items;
  for (const IconImage& image : images) {
    items.push_back(image.width);
    items.push_back(image.height);
    items.insert(items.end(), image.argb.begin(), image.argb.end());
  }
  XChangeProperty(s.display, s.window, XInternAtom(s.display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(items.data()),
                  static_cast<int>(items.size()));
  XFlush(s.display);
  return true;
}

InstanceHandle GetProgramInstance() { return reinterpret_cast<InstanceHandle>(&__executable_start); }

bool IsInputMethodLayout() { return true; }

}  // namespace platform
