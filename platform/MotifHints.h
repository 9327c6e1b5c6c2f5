#pragma once
// What a window asks of the frame a window manager draws around it
// (_MOTIF_WM_HINTS): the functions the window manager offers for it and the
// parts of the frame it draws. Internal to the platform layer: it includes
// X11.
#include <X11/Xlib.h>

namespace platform {
namespace x11 {

// The functions: all, or those named.
enum : unsigned long { kFunctionsAll = 1, kFunctionMove = 4, kFunctionMinimise = 8, kFunctionClose = 32 };
// The frame's parts: a border, a caption, a window menu, a minimise button.
enum : unsigned long { kFrameBorder = 2, kFrameTitle = 8, kFrameMenu = 16, kFrameMinimise = 32 };

inline void WriteMotifHints(Display* display, Window window, unsigned long functions, unsigned long frame) {
  enum : unsigned long { kFunctionsGiven = 1, kFrameGiven = 2 };
  struct {
    unsigned long flags, functions, decorations;
    long inputMode;
    unsigned long status;
  } hints = {kFunctionsGiven | kFrameGiven, functions, frame, 0, 0};
  const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, window, motif, motif, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&hints), 5);
}

}  // namespace x11
}  // namespace platform
