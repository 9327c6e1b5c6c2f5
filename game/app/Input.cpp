#include "game/app/Input.h"

#include "platform/CodePage.h"
#include "platform/Window.h"

#include <CEGUI/CEGUI.h>

namespace {
CGAInput* g_input = nullptr;
}

// Pairs over the whole GBK ranges: a character with a byte below 0xA1 would otherwise arrive as two stray bytes.
bool CGACharPairing::Feed(unsigned char byte, char32_t& character) {
  if (mPending) {
    mPending = false;
    if (platform::IsGbkPair(mLead, byte)) {
      character = platform::GbkPairToUtf16(mLead, byte);
      return character != 0;
    }
    // Not a second byte: the lead byte is dropped and this byte stands alone.
  }
  if (byte >= 0x81 && byte <= 0xFE) {
    mLead = byte;
    mPending = true;
    return false;
  }
  character = byte;
  return true;
}

void ScaleToGui(int x, int y, int windowWidth, int windowHeight, float guiWidth, float guiHeight, float& guiX,
                float& guiY) {
  // A minimised window has no area: keep positions as they are.
  guiX = windowWidth > 0 ? static_cast<float>(static_cast<long double>(x) * guiWidth / windowWidth)
                         : static_cast<float>(x);
  guiY = windowHeight > 0 ? static_cast<float>(static_cast<long double>(y) * guiHeight / windowHeight)
                          : static_cast<float>(y);
}

// Departs from reading the keys through an OIS keyboard, a platform
// adaptation: none is made, and the window's own key messages, which carry
// OIS key codes, feed keyPressed and keyReleased. On X the OIS keyboard reads
// the window's keys through a connection of its own, and X hands a key press
// to a second connection selecting keys on a window as the repeat of a key
// already down: a release and a press of the key at the same moment. The OIS
// keyboard takes that pair for its auto-repeat and drops both, so it reports
// every release and no press.
CGAInput::CGAInput(CEGUI::InjectedInputReceiver* gui) : mGui(gui) { g_input = this; }

CGAInput::~CGAInput() {
  if (g_input == this) g_input = nullptr;
}

CGAInput* CGAInput::GetSingletonPtr() { return g_input; }

CEGUI::InjectedInputReceiver& CGAInput::Gui() {
  if (mGui) return *mGui;
  return CEGUI::System::getSingleton().getDefaultGUIContext();
}

// Keys reach the GUI at once, not at the frame's input step: a key read a
// frame later would land after characters typed after it. A held key is
// pressed once, as a keyboard device reports it.
void CGAInput::OnKeyDown(unsigned key, bool repeat) {
  if (!repeat) keyPressed(OIS::KeyEvent(nullptr, static_cast<OIS::KeyCode>(key), 0));
}

void CGAInput::OnKeyUp(unsigned key) { keyReleased(OIS::KeyEvent(nullptr, static_cast<OIS::KeyCode>(key), 0)); }

void CGAInput::OnChar(unsigned char code) {
  char32_t character = code;
  if (platform::IsInputMethodLayout() && !mPairing.Feed(code, character)) return;
  // Backspace, Enter, Escape and the like reach the GUI as keys; as text they
  // would land in edit boxes (the CJK font has glyphs for them).
  if (character < 0x20 || character == 0x7F) return;
  Gui().injectChar(static_cast<CEGUI::String::value_type>(character));
}

void CGAInput::SetComposing(bool composing) { mComposing = composing; }

void CGAInput::OnMouseMove(int x, int y) {
  mMoveX = mMouseX - x;
  mMoveY = mMouseY - y;
  mMouseX = x;
  mMouseY = y;
}

void CGAInput::OnMouseDown(int button) {
  if (button == 0) mLeftDown = true;
  else if (button == 1) mRightDown = true;
  else if (button == 2) mMiddleDown = true;
  InjectPosition();
  Gui().injectMouseButtonDown(static_cast<CEGUI::MouseButton>(button));
}

void CGAInput::OnMouseUp(int button) {
  if (button == 0) mLeftDown = false;
  else if (button == 1) mRightDown = false;
  else if (button == 2) mMiddleDown = false;
  InjectPosition();
  Gui().injectMouseButtonUp(static_cast<CEGUI::MouseButton>(button));
}

void CGAInput::SetWindowSize(int width, int height) {
  mWindowWidth = width;
  mWindowHeight = height;
}

void CGAInput::SetGuiSize(float width, float height) {
  mGuiWidth = width;
  mGuiHeight = height;
}

void CGAInput::InjectPosition() {
  if (mMouseX == mInjectedX && mMouseY == mInjectedY) return;
  float x, y;
  // To the GUI's size, not a fixed 800 x 600: the game's GUI follows the window, so this is one to one there.
  ScaleToGui(mMouseX, mMouseY, mWindowWidth, mWindowHeight, mGuiWidth, mGuiHeight, x, y);
  Gui().injectMousePosition(x, y);
  mInjectedX = mMouseX;
  mInjectedY = mMouseY;
}

void CGAInput::Update() {
  InjectPosition();
  mMoveX = mMoveY = 0;
  mWheel = 0;
}

bool CGAInput::keyPressed(const OIS::KeyEvent& event) {
  if (!mComposing) Gui().injectKeyDown(static_cast<CEGUI::Key::Scan>(event.key));
  return true;
}

bool CGAInput::keyReleased(const OIS::KeyEvent& event) {
  Gui().injectKeyUp(static_cast<CEGUI::Key::Scan>(event.key));
  return true;
}
