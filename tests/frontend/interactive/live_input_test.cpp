// A live view's input before it reaches the machine: mouse events between two
// driver reads, and the typed line in Shift JIS with its echo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interactive/line_editor.hpp"
#include "interactive/pointer_mouse.hpp"

namespace {

using frontend::LineEditor;
using frontend::PointerMouse;
using pc98::MouseReading;

void expect_reading(const MouseReading& reading, int x, int y, uint16_t buttons) {
  EXPECT_EQ(reading.x, x);
  EXPECT_EQ(reading.y, y);
  EXPECT_EQ(reading.buttons, buttons);
}

TEST(PointerMouse, AClickBetweenTwoReadsIsSeenDownThenUpWhereItHappened) {
  PointerMouse mouse;
  expect_reading(mouse.read(), 320, 200, 0);  // nothing yet: the middle of the screen
  mouse.moved(10, 10);
  mouse.moved(30, 40);
  mouse.button(0, true, 30, 40);
  mouse.button(0, false, 30, 40);
  mouse.moved(90, 90);
  expect_reading(mouse.read(), 30, 40, 0);  // the moves before the press, as one
  expect_reading(mouse.read(), 30, 40, 1);
  expect_reading(mouse.read(), 30, 40, 0);
  expect_reading(mouse.read(), 90, 90, 0);
  expect_reading(mouse.read(), 90, 90, 0);  // nothing new: the last state again
}

TEST(PointerMouse, ADragIsReadWhereItWentBeforeTheRelease) {
  PointerMouse mouse;
  mouse.button(0, true, 100, 100);
  mouse.moved(150, 100);
  mouse.moved(200, 100);
  mouse.button(1, true, 200, 100);  // the right button joins
  mouse.button(0, false, 210, 100);
  expect_reading(mouse.read(), 100, 100, 1);
  expect_reading(mouse.read(), 200, 100, 1);
  expect_reading(mouse.read(), 200, 100, 3);
  expect_reading(mouse.read(), 210, 100, 2);
}

class RecordedEcho : public pc98::LineEcho {
 public:
  void typed(std::string_view character) override { shown.emplace_back(character); }
  void erased() override { shown.pop_back(); }
  std::vector<std::string> shown;
};

TEST(LineEditor, TypedTextBecomesShiftJisAndIsEchoedCharacterByCharacter) {
  struct Case {
    const char* utf8;
    std::string shift_jis;
    std::vector<std::string> echoed;
  };
  const Case cases[] = {
      {"pat.wpt", "pat.wpt", {"p", "a", "t", ".", "w", "p", "t"}},
      {"絵ﾊﾟ", "\x8A\x47\xCA\xDF", {"\x8A\x47", "\xCA", "\xDF"}},  // kanji, half-width kana
      {"え～", "\x82\xA6\x81\x60", {"\x82\xA6", "\x81\x60"}},      // the full-width tilde
      {"〜", "\x81\x60", {"\x81\x60"}},                             // the wave dash an input method gives
  };
  for (const Case& c : cases) {
    RecordedEcho echo;
    LineEditor editor(echo);
    EXPECT_TRUE(editor.type(c.utf8)) << c.utf8;
    EXPECT_EQ(editor.line(), c.shift_jis) << c.utf8;
    EXPECT_EQ(echo.shown, c.echoed) << c.utf8;
  }
}

TEST(LineEditor, WhatHasNoShiftJisFormIsRefusedAndTheRestKept) {
  RecordedEcho echo;
  LineEditor editor(echo);
  EXPECT_FALSE(editor.type("caf\xC3\xA9!"));         // é
  EXPECT_FALSE(editor.type("\xF0\x9F\x98\x80"));     // an emoji
  EXPECT_FALSE(editor.type("\t"));                   // control characters do not enter the line
  EXPECT_FALSE(editor.type("\xE7"));                 // a UTF-8 sequence cut short
  EXPECT_EQ(editor.line(), "caf!");
  EXPECT_EQ(echo.shown.size(), 4u);
}

TEST(LineEditor, BackspaceTakesBackWholeCharacters) {
  RecordedEcho echo;
  LineEditor editor(echo);
  editor.type("a絵b");
  editor.backspace();
  EXPECT_EQ(editor.line(), "a\x8A\x47");
  editor.backspace();  // both bytes of the two-byte character
  EXPECT_EQ(editor.line(), "a");
  editor.backspace();
  editor.backspace();  // nothing left: nothing happens
  EXPECT_EQ(editor.line(), "");
  EXPECT_TRUE(echo.shown.empty());
}

TEST(LineEditor, TheLineHoldsAtMost127Bytes) {
  RecordedEcho echo;
  LineEditor editor(echo);
  EXPECT_TRUE(editor.type(std::string(126, 'x')));
  EXPECT_FALSE(editor.type("絵"));  // two bytes do not fit in the one left
  EXPECT_TRUE(editor.type("y"));
  EXPECT_FALSE(editor.type("z"));
  EXPECT_EQ(editor.line(), std::string(126, 'x') + "y");
}

}  // namespace
