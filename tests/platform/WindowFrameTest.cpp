// The window's frame, on a real X server with a stand-in for a window
// manager: a connection of the test's own that publishes itself on the root
// window and answers the window's request for its frame extents, as a
// window manager does, but draws no frame. The outer rectangle then counts
// that frame, and a move given an outer size takes it off again, so the
// inner area keeps its size; the stand-in holds no size, so a move that
// kept the frame in would show as a larger window. A window manager that
// died is none.
#include "tests/platform/AppWindowTest.h"
// After the test library, as X's own headers.
#include "platform/WindowState.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <atomic>
#include <thread>

namespace {

// Left, right, top, bottom: the frame openbox draws around a window.
constexpr long kFrame[4] = {1, 1, 20, 1};

class FrameAnswerer {
 public:
  FrameAnswerer() : mDisplay(XOpenDisplay(nullptr)) {
    if (!mDisplay) return;
    const Window root = DefaultRootWindow(mDisplay);
    mCheck = XCreateSimpleWindow(mDisplay, root, 0, 0, 1, 1, 0, 0, 0);
    mSupporting = XInternAtom(mDisplay, "_NET_SUPPORTING_WM_CHECK", False);
    for (const Window named : {root, mCheck})
      XChangeProperty(mDisplay, named, mSupporting, XA_WINDOW, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&mCheck), 1);
    // Requests to the root window come to those who select its substructure.
    XSelectInput(mDisplay, root, SubstructureNotifyMask);
    XSync(mDisplay, False);
    mThread = std::thread([this] { Answer(); });
  }
  ~FrameAnswerer() {
    if (!mDisplay) return;
    mStop = true;
    mThread.join();
    XDeleteProperty(mDisplay, DefaultRootWindow(mDisplay), mSupporting);
    XDestroyWindow(mDisplay, mCheck);
    XCloseDisplay(mDisplay);
  }
  bool Ready() const { return mDisplay != nullptr; }
  int Answered() const { return mAnswered; }

 private:
  void Answer() {
    const Atom request = XInternAtom(mDisplay, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(mDisplay, "_NET_FRAME_EXTENTS", False);
    while (!mStop) {
      while (XPending(mDisplay)) {
        XEvent event;
        XNextEvent(mDisplay, &event);
        if (event.type != ClientMessage || event.xclient.message_type != request) continue;
        // Counted before the answer goes: the window goes on as soon as it
        // sees the answer, and may ask for the count before this thread runs
        // again.
        ++mAnswered;
        XChangeProperty(mDisplay, event.xclient.window, extents, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(kFrame), 4);
        XFlush(mDisplay);
      }
      pollfd fd{ConnectionNumber(mDisplay), POLLIN, 0};
      poll(&fd, 1, 20);
    }
  }

  Display* mDisplay;
  Window mCheck = 0;
  Atom mSupporting = 0;
  std::atomic<bool> mStop{false};
  std::atomic<int> mAnswered{0};
  std::thread mThread;
};

class WindowFrame : public AppWindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(windowManager.Ready()) << "no display";
    OpenWindow("frame", 800, 600, [](platform::WindowHandle, unsigned, uintptr_t, intptr_t) -> intptr_t { return 0; });
  }
  FrameAnswerer windowManager;  // made before the window, gone after it
};

TEST_F(WindowFrame, TheOuterRectangleCountsTheFrameAndAMoveTakesItOff) {
  EXPECT_EQ(windowManager.Answered(), 1);

  const platform::Rect outer = platform::AdjustWindowRect(platform::Rect{100, 50, 900, 650});
  EXPECT_EQ(outer.left, 99);
  EXPECT_EQ(outer.top, 30);
  EXPECT_EQ(outer.right, 901);
  EXPECT_EQ(outer.bottom, 651);

  platform::MoveWindow(window, outer.left, outer.top, outer.width(), outer.height());
  Window root;
  int x, y;
  unsigned width = 0, height = 0, border, depth;
  XGetGeometry(sender, static_cast<Window>(window), &root, &x, &y, &width, &height, &border, &depth);
  EXPECT_EQ(width, 800u);
  EXPECT_EQ(height, 600u);

  // Undecorated, the window has no frame to count.
  platform::SetWindowDecorated(window, false);
  const platform::Rect bare = platform::AdjustWindowRect(platform::Rect{100, 50, 900, 650});
  EXPECT_EQ(bare.left, 100);
  EXPECT_EQ(bare.bottom, 650);
}

// A window manager names a window of its own on the root window, and that
// window names itself. One killed leaves the root naming a window that is
// gone (the window would wait for a frame no one sends): no window manager,
// and the error of asking about the gone window is no X error said.
class WindowManagerCheck : public AppWindowTest {
 protected:
  void SetUp() override {
    OpenWindow("check", 80, 60, [](platform::WindowHandle, unsigned, uintptr_t, intptr_t) -> intptr_t { return 0; });
    supporting = XInternAtom(sender, "_NET_SUPPORTING_WM_CHECK", False);
  }
  void TearDown() override {
    if (sender) XDeleteProperty(sender, DefaultRootWindow(sender), supporting);
    AppWindowTest::TearDown();
  }

  Window NewWindow() { return XCreateSimpleWindow(sender, DefaultRootWindow(sender), 0, 0, 1, 1, 0, 0, 0); }
  void Name(Window on, Window named) {
    XChangeProperty(sender, on, supporting, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&named), 1);
  }

  Atom supporting = 0;
};

TEST_F(WindowManagerCheck, OnlyAWindowNamingItselfIsAWindowManager) {
  const Window gone = NewWindow();
  XDestroyWindow(sender, gone);
  const Window silent = NewWindow();
  const Window pointing = NewWindow();
  Name(pointing, silent);
  const Window alive = NewWindow();
  Name(alive, alive);
  const struct {
    const char* named;
    Window window;
    bool windowManager;
  } cases[] = {
      {"a window that is gone", gone, false},
      {"a window naming none", silent, false},
      {"a window naming another", pointing, false},
      {"a window naming itself", alive, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    Name(DefaultRootWindow(sender), c.window);
    XSync(sender, False);
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::x11::HasWindowManager(), c.windowManager);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
  for (const Window made : {silent, pointing, alive}) XDestroyWindow(sender, made);
}

}  // namespace
