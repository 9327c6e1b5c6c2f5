#pragma once
// The window of a message box (X11, the text drawn with Xft in the game's CJK
// font). Used by MessageBox.cpp alone, and by its tests.
#include <string>

namespace platform {

// Shows a box window with the UTF-8 text, title and button label, on a
// display connection of its own, and returns once it is closed: the button,
// Enter, Escape, the window manager's close, the window destroyed by another
// program, or any error on that connection (the window could not be made).
// A text taller than the screen is cut, ending in "…". False at once when
// there is no display, no font or no window.
bool ShowMessageBoxWindow(const std::string& text, const std::string& title, const std::string& button);

// For tests: makes the box's window in place of the usual way, on the box's
// connection (a Display*) with its parent window, place and size; returns
// the window, 0 for none. Null goes back to the usual way.
using BoxWindowMaker = unsigned long (*)(void* display, unsigned long parent, int x, int y, int width, int height);
void SetBoxWindowMaker(BoxWindowMaker maker);

}  // namespace platform
