#pragma once
// What the files of the game's window share: its state, the queue of its
// messages, and the calls one file makes into another. Window.cpp holds the
// window and its message loop, WindowKeys.cpp the keyboard and the input
// method, WindowManager.cpp the talk with the window manager. Internal to
// the platform layer: it includes X11, which files that include the engine
// or the GUI must not.
#include "platform/Window.h"

#include <X11/Xlib.h>

#include <array>
#include <deque>

namespace platform {
namespace x11 {

// The frame a window manager draws around a window: its width on each side.
struct Frame {
  int left = 0, right = 0, top = 0, bottom = 0;
};

struct State {
  Display* display = nullptr;
  Window window = 0;
  Window made = 0;  // the window as made, also once it is gone
  bool destroyedByOthers = false;
  WindowProc proc = nullptr;
  Atom protocols = 0;
  Atom deleteWindow = 0;
  XIM im = nullptr;
  XIC ic = nullptr;
  std::array<unsigned, 256> heldKeys{};  // each held key's number by its X key code, 0 if not held
  std::deque<Message> posted;
  unsigned timerPeriod = 0;
  uint32_t timerDeadline = 0;
  bool quit = false;
  int exitCode = 0;
  int width = 0, height = 0;
  bool decorated = true;
  bool sizeLocked = false;
  // The frame the window manager draws around the window while it is
  // decorated, as learned before the window was first shown.
  Frame frame;
  Time lastClickTime = 0;
  int lastClickX = -100, lastClickY = -100;
  bool lastClickWasDouble = false;
  Cursor cursor = 0;
  // A window of another program asked about that may be gone: an error
  // naming it is an answer, not a fault.
  Window mayBeGone = 0;
};

State& S();
void Post(unsigned message, uintptr_t wParam = 0, intptr_t lParam = 0);

// The keyboard and the input method (WindowKeys.cpp).
void OpenInputMethod();
void TranslateKey(XKeyEvent& event);
void LetGoOfHeldKeys();
unsigned KeyNumber(KeySym keysym);

// The window manager (WindowManager.cpp).
bool HasWindowManager();
void WriteSizeHints(int width, int height, bool locked);
void LearnFrame();

}  // namespace x11
}  // namespace platform
