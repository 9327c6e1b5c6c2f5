// The window's close, on a real X server: the window manager's close is a
// client message of type WM_PROTOCOLS carrying WM_DELETE_WINDOW, and only
// that one closes the window; a client message of another type that happens
// to carry the same atom (a program's own message) is no close.
#include "tests/platform/AppWindowTest.h"

#include <chrono>
#include <vector>

namespace {

class WindowClose : public AppWindowTest {
 protected:
  // The test takes the messages itself and dispatches none.
  void SetUp() override {
    OpenWindow("close", 80, 60, [](platform::WindowHandle, unsigned, uintptr_t, intptr_t) -> intptr_t { return 0; });
  }

  // Sends, from another connection, a client message of the type named that
  // carries WM_DELETE_WINDOW, then an exposure: the messages the window
  // translates from the first come before the WM_PAINT of the second.
  void SendDeleteWindow(const char* type) {
    XEvent event{};
    event.type = ClientMessage;
    event.xclient.message_type = XInternAtom(sender, type, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(sender, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    Send(event, NoEventMask);
    XEvent expose{};
    expose.type = Expose;
    Send(expose, ExposureMask);
  }

  // The messages up to the next WM_PAINT, WM_TIMER left out; fails when none
  // came within ten seconds.
  std::vector<unsigned> MessagesUpToPaint() {
    std::vector<unsigned> messages;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    platform::Message message;
    while (platform::GetMessage(message)) {
      if (message.message == platform::WM_PAINT) return messages;
      if (message.message != platform::WM_TIMER) messages.push_back(message.message);
      if (std::chrono::steady_clock::now() > end) break;
    }
    ADD_FAILURE() << "the exposure sent after the message did not come within 10 s";
    return messages;
  }
};

TEST_F(WindowClose, OnlyTheWindowManagersCloseMessageCloses) {
  struct Case {
    const char* type;
    std::vector<unsigned> messages;
  } cases[] = {
      {"_YVEK_TEST_MESSAGE", {}},
      {"WM_PROTOCOLS", {platform::WM_CLOSE}},
  };
  MessagesUpToPaint();  // the window's own first exposure
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SendDeleteWindow(c.type);
    EXPECT_EQ(MessagesUpToPaint(), c.messages);
  }
}

}  // namespace
