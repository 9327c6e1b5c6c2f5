// The window's pointer and key events as its messages carry them, on a real
// X server: events sent to the window from a connection of the test's own
// come back through the message loop.
#include "platform/Tick.h"
#include "tests/platform/AppWindowTest.h"

#include <X11/keysym.h>

#include <set>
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

class WindowInput : public AppWindowTest {
 protected:
  void SetUp() override {
    g_received.clear();
    OpenWindow("input", kWidth, kHeight, Record);
  }

  // A move to (x, y) (MotionNotify) or the left button's release there
  // (ButtonRelease), with the left button held: X reports them also outside
  // the window then.
  void SendPointer(int type, int x, int y) {
    XEvent event = {};
    event.type = type;
    if (type == MotionNotify) {
      event.xmotion.x = x;
      event.xmotion.y = y;
      event.xmotion.state = Button1Mask;
    } else {
      event.xbutton.x = x;
      event.xbutton.y = y;
      event.xbutton.state = Button1Mask;
      event.xbutton.button = Button1;
    }
    Send(event, type == MotionNotify ? PointerMotionMask : ButtonReleaseMask);
  }

  void SendKey(int type, KeySym keysym) {
    XEvent event = {};
    event.type = type;
    event.xkey.keycode = XKeysymToKeycode(sender, keysym);
    Send(event, type == KeyPress ? KeyPressMask : KeyReleaseMask);
  }

  void SendFocusOut() {
    XEvent event = {};
    event.type = FocusOut;
    event.xfocus.mode = NotifyNormal;
    event.xfocus.detail = NotifyNonlinear;
    Send(event, FocusChangeMask);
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
  for (const auto& c : cases) SendPointer(MotionNotify, c.x, c.y);
  SendPointer(ButtonRelease, -5, -6);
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

// A key's press and release come with its number as a keyboard device
// reports it (the numbers of each key: KeyNumberTest).
TEST_F(WindowInput, KeysComeWithTheirKeyboardNumbers) {
  const struct {
    KeySym keysym;
    unsigned number;
  } cases[] = {{XK_Left, 0xCB}, {XK_a, 0x1E}};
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
// released.
TEST_F(WindowInput, AHeldKeyRepeats) {
  SendKey(KeyPress, XK_Left);
  SendKey(KeyPress, XK_Left);
  SendKey(KeyRelease, XK_Left);
  SendKey(KeyPress, XK_Left);
  ASSERT_NO_FATAL_FAILURE(Receive(4));
  const intptr_t flags[] = {0, platform::kKeyRepeat, 0, 0};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(g_received[i].lParam, flags[i]) << "message " << i;
}

// A key let go of while another window has the focus is released there: the
// keys still held when the focus goes (Shift and Left, not a released) come
// up at once, and a press on coming back is a new press, not a repeat.
TEST_F(WindowInput, KeysHeldWhenTheFocusGoesComeUp) {
  SendKey(KeyPress, XK_Shift_L);
  SendKey(KeyPress, XK_a);
  SendKey(KeyRelease, XK_a);
  SendKey(KeyPress, XK_Left);
  SendFocusOut();
  SendKey(KeyPress, XK_Left);
  ASSERT_NO_FATAL_FAILURE(Receive(7));
  std::multiset<uintptr_t> up;
  for (size_t i = 4; i < 6; ++i) {
    EXPECT_EQ(g_received[i].message, platform::WM_KEYUP) << "message " << i;
    up.insert(g_received[i].wParam);
  }
  EXPECT_EQ(up, (std::multiset<uintptr_t>{0x2A, 0xCB}));
  EXPECT_EQ(g_received[6].message, platform::WM_KEYDOWN);
  EXPECT_EQ(g_received[6].lParam, 0);
}

}  // namespace
