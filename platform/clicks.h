// Clicks of the mouse on the text screen. A click on a key's name as the
// screen shows it ("F1", "Alt-F10", "Home", "Return", an arrow glyph) comes
// as that very key, so a program sees only keys and the mouse never changes
// what a key does; a click anywhere else is nothing. A program says where
// its screen holds names to click; the device reads them from the frame it
// showed, so a click acts on what the user saw.
#pragma once

#include <string_view>

#include "platform/keys.h"
#include "platform/screen.h"

namespace pc {

// Rows and columns from 1, both ends included.
struct ScreenArea {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// Plain data, as it crosses into the window plug-in.
struct ClickAreas {
  static constexpr int kMax = 4;
  ScreenArea area[kMax]{};
  int count = 0;

  // False, adding nothing, once kMax are held.
  bool add(const ScreenArea& a);
  bool contains(int row, int col) const;
};

// The key named by the word that covers column `col` (from 1) of a row of
// code page 437 bytes: F1..F10, Alt-F1..Alt-F10, Home, Return (also "Ret"),
// Esc, Tab, the Ctrl letters that stand for Alt keys, or one of the arrow
// glyphs. A word is a run of letters, digits and "-"; in a range of names
// ("F1-F10") the one under the click counts. Key{} when the word names no
// key.
Key keyNamedAt(std::string_view row, int col);

// What a click on (row, col) of the screen shown gives: the key named
// there within the areas, else Key{}.
Key clickedKey(const TextScreen& shown, const ClickAreas& areas, int row, int col);

}  // namespace pc
