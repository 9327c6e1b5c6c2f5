// The window's pointer and key events as its messages carry them, on a real
// X server: events sent to the window from a connection of the test's own
// come back through the message loop.
#include "platform/Tick.h"
#include "platform/Window.h"

#include <gtest/gtest.h>
// After the test library: X's macros (None, Bool) clash with its names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

namespace {

std::vector<platform::Message> g_received;

intptr_t Record(platform::WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam) {
  using namespace platform;
  if (message == WM_MOUSEMOVE || message == WM_LBUTTONUP || message == WM_KEYDOWN || message == WM_KEYUP)
    g_received.push_back(Message{window, message, wParam, lParam});
  return 0;
}

class WindowInput : public ::testing::Test {
 protected:
  void SetUp() override {
    g_received.clear();
    window = platform::CreateAppWindow("input", kWidth, kHeight, Record);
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

  // A move to (x, y) and the left button's release there, with the left
  // button held (X reports them also outside the window then).
  void SendMove(int x, int y) {
    XEvent event = {};
    XMotionEvent& m = event.xmotion;
    m.type = MotionNotify;
    m.window = static_cast<Window>(window);
    m.root = DefaultRootWindow(sender);
    m.x = x;
    m.y = y;
    m.state = Button1Mask;
    m.same_screen = True;
    XSendEvent(sender, m.window, False, PointerMotionMask, &event);
    XSync(sender, False);
  }
  void SendLeftRelease(int x, int y) {
    XEvent event = {};
    XButtonEvent& b = event.xbutton;
    b.type = ButtonRelease;
    b.window = static_cast<Window>(window);
    b.root = DefaultRootWindow(sender);
    b.x = x;
    b.y = y;
    b.state = Button1Mask;
    b.button = Button1;
    b.same_screen = True;
    XSendEvent(sender, b.window, False, ButtonReleaseMask, &event);
    XSync(sender, False);
  }

  void SendKey(int type, KeySym keysym) {
    XEvent event = {};
    XKeyEvent& k = event.xkey;
    k.type = type;
    k.window = static_cast<Window>(window);
    k.root = DefaultRootWindow(sender);
    k.keycode = XKeysymToKeycode(sender, keysym);
    k.same_screen = True;
    XSendEvent(sender, k.window, False, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    XSync(sender, False);
  }

  void SendFocusOut() {
    XEvent event = {};
    event.xfocus.type = FocusOut;
    event.xfocus.window = static_cast<Window>(window);
    event.xfocus.mode = NotifyNormal;
    event.xfocus.detail = NotifyNonlinear;
    XSendEvent(sender, event.xfocus.window, False, FocusChangeMask, &event);
    XSync(sender, False);
  }

  // Runs the message loop until `count` of the recorded messages came; for
  // 5 s at most.
  void Receive(size_t count) {
    const uint32_t start = platform::GetTickCount();
    platform::Message message;
    while (g_received.size() < count && platform::GetTickCount() - start < 5000 && platform::GetMessage(message))
      platform::DispatchMessage(message);
    ASSERT_EQ(g_received.size(), count) << "the window's messages did not all come within 5 s";
  }

  static constexpr int kWidth = 80, kHeight = 60;
  platform::WindowHandle window = 0;
  Display* sender = nullptr;
};

// A drag leaves the window with the button held: X reports where the pointer
// goes, past every edge.
TEST_F(WindowInput, APointerOutsideTheWindowComesAtItsNearestEdge) {
  const struct {
    int x, y, wantX, wantY;
  } cases[] = {
      {10, 20, 10, 20},  {-30, 20, 0, 20},    {10, -40, 10, 0},       {-30, -40, 0, 0},
      {-70000, 5, 0, 5}, {900, 700, 79, 59},  {kWidth, kHeight, 79, 59},
  };
  for (const auto& c : cases) SendMove(c.x, c.y);
  SendLeftRelease(-5, -6);
  ASSERT_NO_FATAL_FAILURE(Receive(std::size(cases) + 1));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE("move to " + std::to_string(cases[i].x) + ", " + std::to_string(cases[i].y));
    EXPECT_EQ(g_received[i].message, platform::WM_MOUSEMOVE);
    EXPECT_EQ(platform::LoWord(g_received[i].lParam), cases[i].wantX);
    EXPECT_EQ(platform::HiWord(g_received[i].lParam), cases[i].wantY);
  }
  EXPECT_EQ(g_received.back().message, platform::WM_LBUTTONUP);
  EXPECT_EQ(g_received.back().lParam, platform::MakeLParam(0, 0));
}

// Each key comes with its number as a keyboard device reports it, the
// editing keys of an edit box among them.
TEST_F(WindowInput, KeysComeWithTheirKeyboardNumbers) {
  const struct {
    KeySym keysym;
    unsigned number;
  } cases[] = {
      {XK_BackSpace, 0x0E}, {XK_Delete, 0xD3}, {XK_Left, 0xCB},   {XK_Right, 0xCD},    {XK_Up, 0xC8},
      {XK_Down, 0xD0},      {XK_Home, 0xC7},   {XK_End, 0xCF},    {XK_Return, 0x1C},   {XK_KP_Enter, 0x9C},
      {XK_Escape, 0x01},    {XK_Tab, 0x0F},    {XK_Shift_L, 0x2A}, {XK_Control_R, 0x9D}, {XK_F1, 0x3B},
      {XK_F12, 0x58},       {XK_1, 0x02},      {XK_0, 0x0B},      {XK_q, 0x10},        {XK_a, 0x1E},
      {XK_l, 0x26},         {XK_z, 0x2C},      {XK_m, 0x32},      {XK_slash, 0x35},    {XK_space, 0x39},
  };
  for (const auto& c : cases) {
    SendKey(KeyPress, c.keysym);
    SendKey(KeyRelease, c.keysym);
  }
  ASSERT_NO_FATAL_FAILURE(Receive(2 * std::size(cases)));
  size_t at = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(XKeysymToString(c.keysym));
    EXPECT_EQ(g_received[at].message, platform::WM_KEYDOWN);
    EXPECT_EQ(g_received[at].wParam, c.number);
    EXPECT_EQ(g_received[at].lParam, 0);
    EXPECT_EQ(g_received[at + 1].message, platform::WM_KEYUP);
    EXPECT_EQ(g_received[at + 1].wParam, c.number);
    at += 2;
  }
}

// A held key: its presses after the first are its repeats, until it is
// released or the window loses the focus (the release then goes elsewhere).
TEST_F(WindowInput, AHeldKeyRepeats) {
  SendKey(KeyPress, XK_Left);
  SendKey(KeyPress, XK_Left);
  SendKey(KeyRelease, XK_Left);
  SendKey(KeyPress, XK_Left);
  SendFocusOut();
  SendKey(KeyPress, XK_Left);
  ASSERT_NO_FATAL_FAILURE(Receive(5));
  const intptr_t flags[] = {0, platform::kKeyRepeat, 0, 0, 0};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(g_received[i].lParam, flags[i]) << "message " << i;
}

}  // namespace
