// The window's keyboard: the input method, each key's number, and the key
// and character messages of its presses and releases.
#include "platform/CodePage.h"
#include "platform/WindowState.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <clocale>
#include <cstring>
#include <string>
#include <utility>

namespace platform {
namespace x11 {
namespace {

// Input method composition start and end, from the on-the-spot callbacks.
int PreeditStart(XIC, XPointer, XPointer) {
  Post(WM_IME_STARTCOMPOSITION);
  return -1;  // no length limit
}
void PreeditDone(XIC, XPointer, XPointer) { Post(WM_IME_ENDCOMPOSITION); }
void PreeditDraw(XIC, XPointer, XPointer) {}
void PreeditCaret(XIC, XPointer, XPointer) {}

}  // namespace

void OpenInputMethod() {
  State& s = S();
  const char* locale = std::setlocale(LC_CTYPE, "");
  if (!locale || !XSupportsLocale()) std::setlocale(LC_CTYPE, "C.UTF-8");
  if (!XSupportsLocale()) return;
  XSetLocaleModifiers("");
  s.im = XOpenIM(s.display, nullptr, nullptr, nullptr);
  if (!s.im) return;

  XIMStyles* styles = nullptr;
  XGetIMValues(s.im, XNQueryInputStyle, &styles, nullptr);
  bool callbacks = false;
  for (int i = 0; styles && i < styles->count_styles; ++i)
    if (styles->supported_styles[i] == (XIMPreeditCallbacks | XIMStatusNothing)) callbacks = true;
  if (styles) XFree(styles);

  if (callbacks) {
    static XIMCallback start{nullptr, reinterpret_cast<XIMProc>(reinterpret_cast<void (*)()>(PreeditStart))};
    static XIMCallback done{nullptr, reinterpret_cast<XIMProc>(reinterpret_cast<void (*)()>(PreeditDone))};
    static XIMCallback draw{nullptr, reinterpret_cast<XIMProc>(reinterpret_cast<void (*)()>(PreeditDraw))};
    static XIMCallback caret{nullptr, reinterpret_cast<XIMProc>(reinterpret_cast<void (*)()>(PreeditCaret))};
    XVaNestedList preedit = XVaCreateNestedList(0, XNPreeditStartCallback, &start, XNPreeditDoneCallback,
                                                &done, XNPreeditDrawCallback, &draw,
                                                XNPreeditCaretCallback, &caret, nullptr);
    s.ic = XCreateIC(s.im, XNInputStyle, XIMPreeditCallbacks | XIMStatusNothing, XNClientWindow, s.window,
                     XNFocusWindow, s.window, XNPreeditAttributes, preedit, nullptr);
    XFree(preedit);
  }
  if (!s.ic)
    s.ic = XCreateIC(s.im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, s.window,
                     XNFocusWindow, s.window, nullptr);
  if (!s.ic) return;
  long filterMask = 0;
  XGetICValues(s.ic, XNFilterEvents, &filterMask, nullptr);
  XWindowAttributes attributes;
  XGetWindowAttributes(s.display, s.window, &attributes);
  XSelectInput(s.display, s.window, attributes.your_event_mask | filterMask);
  XSetICFocus(s.ic);
}

// A key's number as a keyboard device reports it: its scan code, 0x80 added
// for the extended keys; 0 for a key with none. Found from the key's first
// keysym, which names the key whatever the keymap's key codes are.
unsigned KeyNumber(KeySym keysym) {
  // The main block's rows, each numbered on from its first key's number.
  static const struct {
    const char* keys;
    unsigned first;
  } rows[] = {{"1234567890-=", 0x02}, {"qwertyuiop[]", 0x10}, {"asdfghjkl;'`", 0x1E}, {"\\zxcvbnm,./", 0x2B}};
  if (keysym > 0x20 && keysym < 0x7f)
    for (const auto& row : rows)
      if (const char* at = std::strchr(row.keys, static_cast<int>(keysym)))
        return row.first + static_cast<unsigned>(at - row.keys);
  if (keysym >= XK_F1 && keysym <= XK_F10) return 0x3B + static_cast<unsigned>(keysym - XK_F1);
  static const std::pair<KeySym, unsigned> named[] = {
      {XK_Escape, 0x01}, {XK_BackSpace, 0x0E}, {XK_Tab, 0x0F}, {XK_ISO_Left_Tab, 0x0F}, {XK_Return, 0x1C},
      {XK_Control_L, 0x1D}, {XK_Shift_L, 0x2A}, {XK_Shift_R, 0x36}, {XK_KP_Multiply, 0x37}, {XK_Alt_L, 0x38},
      {XK_Meta_L, 0x38}, {XK_space, 0x39}, {XK_Caps_Lock, 0x3A}, {XK_Num_Lock, 0x45}, {XK_Scroll_Lock, 0x46},
      {XK_KP_Home, 0x47}, {XK_KP_7, 0x47}, {XK_KP_Up, 0x48}, {XK_KP_8, 0x48}, {XK_KP_Prior, 0x49},
      {XK_KP_9, 0x49}, {XK_KP_Subtract, 0x4A}, {XK_KP_Left, 0x4B}, {XK_KP_4, 0x4B}, {XK_KP_Begin, 0x4C},
      {XK_KP_5, 0x4C}, {XK_KP_Right, 0x4D}, {XK_KP_6, 0x4D}, {XK_KP_Add, 0x4E}, {XK_KP_End, 0x4F},
      {XK_KP_1, 0x4F}, {XK_KP_Down, 0x50}, {XK_KP_2, 0x50}, {XK_KP_Next, 0x51}, {XK_KP_3, 0x51},
      {XK_KP_Insert, 0x52}, {XK_KP_0, 0x52}, {XK_KP_Delete, 0x53}, {XK_KP_Decimal, 0x53}, {XK_less, 0x56},
      {XK_F11, 0x57}, {XK_F12, 0x58}, {XK_KP_Enter, 0x9C}, {XK_Control_R, 0x9D}, {XK_KP_Divide, 0xB5},
      {XK_Print, 0xB7}, {XK_Alt_R, 0xB8}, {XK_ISO_Level3_Shift, 0xB8}, {XK_Pause, 0xC5}, {XK_Home, 0xC7},
      {XK_Up, 0xC8}, {XK_Prior, 0xC9}, {XK_Left, 0xCB}, {XK_Right, 0xCD}, {XK_End, 0xCF}, {XK_Down, 0xD0},
      {XK_Next, 0xD1}, {XK_Insert, 0xD2}, {XK_Delete, 0xD3}, {XK_Super_L, 0xDB}, {XK_Super_R, 0xDC},
      {XK_Menu, 0xDD}};
  for (const auto& key : named)
    if (key.first == keysym) return key.second;
  return 0;
}

namespace {

// The text of a key press as UTF-8 (empty for keys that type nothing).
std::string KeyText(XKeyEvent& event, KeySym& keysym) {
  char buffer[64];
  int length = 0;
  if (S().ic) {
    Status status;
    length = Xutf8LookupString(S().ic, &event, buffer, sizeof buffer - 1, &keysym, &status);
    if (status != XLookupChars && status != XLookupBoth) length = 0;
    return std::string(buffer, length > 0 ? length : 0);
  }
  // No input method: Latin-1 text, or the keysym's own code point.
  length = XLookupString(&event, buffer, sizeof buffer - 1, &keysym, nullptr);
  uint32_t codepoint = 0;
  if (length == 1) codepoint = static_cast<unsigned char>(buffer[0]);
  else if ((keysym & 0xff000000) == 0x01000000) codepoint = keysym & 0x00ffffff;
  if (!codepoint) return std::string();
  std::string utf8;
  if (codepoint < 0x80) utf8 += static_cast<char>(codepoint);
  else if (codepoint < 0x800) {
    utf8 += static_cast<char>(0xC0 | codepoint >> 6);
    utf8 += static_cast<char>(0x80 | (codepoint & 0x3F));
  } else {
    utf8 += static_cast<char>(0xE0 | codepoint >> 12);
    utf8 += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
    utf8 += static_cast<char>(0x80 | (codepoint & 0x3F));
  }
  return utf8;
}

void TranslateKeyPress(XKeyEvent& event) {
  KeySym keysym = 0;
  const std::string text = KeyText(event, keysym);
  if (keysym == XK_Alt_L || keysym == XK_Alt_R) {
    Post(WM_SYSKEYDOWN, VK_MENU);
    return;
  }
  if (event.state & Mod1Mask) {
    Post(WM_SYSKEYDOWN, keysym == XK_F4 ? VK_F4 : VK_OTHER);
    return;
  }
  // Characters arrive as the game's own multibyte text, one byte a message.
  for (unsigned char byte : Utf8ToGbk(text))
    if (byte != 0x7f) Post(WM_CHAR, byte);
}

}  // namespace

// Every key's press and release by its number (WM_KEYDOWN, WM_KEYUP), then
// a press's own messages.
void TranslateKey(XKeyEvent& event) {
  State& s = S();
  const bool down = event.type == KeyPress;
  if (const unsigned number = KeyNumber(XLookupKeysym(&event, 0))) {
    unsigned& held = s.heldKeys[event.keycode & 0xff];
    const bool repeat = down && held;
    held = down ? number : 0;
    Post(down ? WM_KEYDOWN : WM_KEYUP, number, repeat ? kKeyRepeat : 0);
  }
  if (down) TranslateKeyPress(event);
}

// A key let go of while another window has the focus is released there: the
// keys still held when the focus goes are released here at once.
void LetGoOfHeldKeys() {
  for (unsigned& number : S().heldKeys)
    if (number) {
      Post(WM_KEYUP, number);
      number = 0;
    }
}

}  // namespace x11
}  // namespace platform
