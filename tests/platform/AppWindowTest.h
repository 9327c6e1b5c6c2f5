#pragma once
// A window of the platform layer on the test's X server, and a connection of
// the test's own that sends it events as the server or another client would.
#include "platform/Window.h"

#include <gtest/gtest.h>
// After the test library: X's macros (None, Bool) clash with its names.
#include <X11/Xlib.h>

class AppWindowTest : public ::testing::Test {
 protected:
  // Makes the window, its timer ticking so that each wait for a message ends
  // within a tick, and the sending connection.
  void OpenWindow(const char* title, int width, int height, platform::WindowProc proc) {
    window = platform::CreateAppWindow(title, width, height, proc);
    ASSERT_NE(window, 0u) << "no window on the display";
    platform::SetWindowTimer(window, 15);
    sender = XOpenDisplay(nullptr);
    ASSERT_NE(sender, nullptr);
  }
  void TearDown() override {
    if (sender) XCloseDisplay(sender);
    platform::DestroyWindow(window);
    platform::CloseAppWindow();
  }

  // Sends `event` to the window, to be taken by those who select `mask` on
  // it (NoEventMask: its maker), and waits until the server has it.
  void Send(XEvent& event, long mask) {
    event.xany.window = static_cast<Window>(window);
    XSendEvent(sender, event.xany.window, False, mask, &event);
    XSync(sender, False);
  }

  platform::WindowHandle window = 0;
  Display* sender = nullptr;
};
