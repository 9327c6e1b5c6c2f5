// Each key's number as a keyboard device reports it, found from the key's
// keysym alone: the editing keys of an edit box among them.
#include <gtest/gtest.h>
// After the test library: X's macros (None, Bool) clash with its names.
#include "platform/WindowState.h"

#include <X11/keysym.h>

namespace {

TEST(KeyNumber, KeysHaveTheirKeyboardNumbers) {
  const struct {
    KeySym keysym;
    unsigned number;
  } cases[] = {
      {XK_BackSpace, 0x0E}, {XK_Delete, 0xD3}, {XK_Left, 0xCB},    {XK_Right, 0xCD},     {XK_Up, 0xC8},
      {XK_Down, 0xD0},      {XK_Home, 0xC7},   {XK_End, 0xCF},     {XK_Return, 0x1C},    {XK_KP_Enter, 0x9C},
      {XK_Escape, 0x01},    {XK_Tab, 0x0F},    {XK_Shift_L, 0x2A}, {XK_Control_R, 0x9D}, {XK_F1, 0x3B},
      {XK_F12, 0x58},       {XK_1, 0x02},      {XK_0, 0x0B},       {XK_q, 0x10},         {XK_a, 0x1E},
      {XK_l, 0x26},         {XK_z, 0x2C},      {XK_m, 0x32},       {XK_slash, 0x35},     {XK_space, 0x39},
      // Keys a keyboard device has no number for.
      {XK_F13, 0},          {XK_VoidSymbol, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::x11::KeyNumber(c.keysym), c.number) << XKeysymToString(c.keysym);
}

}  // namespace
