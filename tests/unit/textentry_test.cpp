// The text entry line: its key table, what it leaves on the screen, and the bars it draws on.
#include "services/textentry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph_fixture.h"
#include "platform/console.h"
#include "platform/headless/backend_headless.h"

using namespace platform;

namespace {

constexpr int X = 100, Y = 50;         // where the line starts
constexpr int RefX = 100, RefY = 150;  // where a test paints what it expects

class TextEntry : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    ClearKeyboard();
    PaintNoise(X - 2, Y - 2, 40, 12);
    PaintNoise(RefX - 2, RefY - 2, 40, 12);
  }

  static void Keys(const std::string& codes) {
    for (char c : codes) PushKey(static_cast<uint8_t>(c));
  }

  // Runs the line editor at (X, Y) with the given drawing colour for the first cursor.
  static bool Run(std::string& line, int16_t maxLen, int16_t fg, int16_t bg, int16_t colour = 14) {
    MoveTo(X, Y);
    SetColor(colour);
    return ReadLine(line, maxLen, fg, bg);
  }

  static int Tones2000() {
    int n = 0;
    for (const auto& t : headless::Tones()) {
      EXPECT_EQ(t.Hz, 2000);
      EXPECT_EQ(t.Ms, 25u);
      ++n;
    }
    return n;
  }

  // The line area and its surroundings, as drawn and as expected.
  static Picture Drawn() { return Take(X - 2, Y - 2, 40, 12); }
  static Picture Expected() { return Take(RefX - 2, RefY - 2, 40, 12); }
};

TEST_F(TextEntry, KeyTable) {
  const std::string ext = std::string(1, '\0');
  struct Case {
    const char* Name;
    std::string Keys;
    int16_t MaxLen;
    bool Result;
    std::string Line;
    int Tones;
    int PausesAndTones;  // 25 ms each
  } cases[] = {
      {"letters become capitals", "robot\r", 8, true, "ROBOT", 0, 5},
      {"x, y and z", "xyz\r", 8, true, "XYZ", 0, 3},
      {"Enter on an empty line", "\r", 8, false, "", 0, 0},
      {"Esc after typing", "ab\x1b", 8, false, "", 0, 2},
      {"Esc at once", "\x1b", 8, false, "", 0, 0},
      {"digits, signs and a full stop", "a.b-1 \r", 8, true, "A.B-1 ", 0, 6},
      {"control codes and codes above 127 are stored as they are", "\x01\x7f\x80\xe9\xff\r", 8, true,
       "\x01\x7f\x80\xe9\xff", 0, 5},
      {"accented letters stay as they are", "\x82\xa4\r", 8, true, "\x82\xa4", 0, 2},
      {"a full line drops keys silently", "abcdefghij\r", 8, true, "ABCDEFGH", 0, 10},
      {"Tab is stored and sounds", "a\tb\r", 8, true, "A\tB", 1, 3},
      {"Tab on a full line sounds and is dropped", "ab\t\r", 2, true, "AB", 1, 3},
      {"an extended key sounds, its second code is dropped", "a" + ext + "Hb\r", 8, true, "AB", 1, 3},
      {"an extended key whose second code is a letter", ext + "x\r", 8, false, "", 1, 1},
      {"extended keys on a full line", "ab" + ext + "K" + ext + "\x0d\r", 2, true, "AB", 2, 4},
      {"Backspace on an empty line", "\b\ba\r", 8, true, "A", 0, 1},
      {"Backspace erases the last character", "abc\b\bd\r", 8, true, "AD", 0, 4},
      {"Backspace on a full line", "abc\bd\r", 2, true, "AD", 0, 4},
      {"Backspace to nothing, then Enter", "ab\b\b\r", 8, false, "", 0, 2},
      {"Backspace, Esc", "ab\b\x1b", 8, false, "", 0, 2},
      {"a limit of one", "ab\bc\r", 1, true, "C", 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    headless::Start({}, {});
    ClearKeyboard();
    Keys(c.Keys);
    std::string line = "old";
    EXPECT_EQ(Run(line, c.MaxLen, 15, 4), c.Result);
    EXPECT_EQ(line, c.Line);
    EXPECT_EQ(Tones2000(), c.Tones);
    EXPECT_EQ(headless::ElapsedMs(), 25u * c.PausesAndTones);
    EXPECT_FALSE(KeyWaiting());  // every key taken, none beyond the end
  }
}

TEST_F(TextEntry, ANonPositiveLimitReturnsAtOnceWithNothingDrawn) {
  for (int16_t maxLen : std::initializer_list<int16_t>{0, -1, -32768}) {
    SCOPED_TRACE(maxLen);
    const Picture before = Drawn();
    Keys("a\r");
    std::string line = "old";
    EXPECT_FALSE(Run(line, maxLen, 15, 4));
    EXPECT_EQ(line, "");
    EXPECT_EQ(Drawn(), before);
    EXPECT_TRUE(KeyWaiting());
    ClearKeyboard();
  }
}

TEST_F(TextEntry, EveryKeyCodeIsTakenWithoutHarm) {
  // Every code but the three that end or erase; 0 takes the code after it along.
  std::string keys, expected;
  for (int code = 1; code <= 255; ++code) {
    if (code == 8 || code == 13 || code == 27) continue;
    keys += static_cast<char>(code);
    expected += static_cast<char>(code >= 'a' && code <= 'z' ? code - 32 : code);
  }
  Keys(keys + '\r');
  std::string line;
  EXPECT_TRUE(Run(line, 255, 0, 15));
  EXPECT_EQ(line, expected);

  // The same keys on a short line keep only the first eight; a long limit is the line's room.
  Keys(keys + '\r');
  EXPECT_TRUE(Run(line, 8, 15, 4));
  EXPECT_EQ(line, expected.substr(0, 8));
  Keys(keys + keys + '\r');
  EXPECT_TRUE(Run(line, 1000, 0, 15));
  EXPECT_EQ(line, (expected + expected).substr(0, MaxLineLength));

  for (int code = 0; code <= 255; ++code) {
    SCOPED_TRACE(code);
    Keys(std::string(1, static_cast<char>(code)) + "z\r\x1b");
    Run(line, 8, 15, 4);
    ClearKeyboard();
  }
}

// What stays on the screen: the line starts at (X, Y); the reference is painted at (RefX, RefY)
// on the same background, a bar in Bg then the texts over it.
TEST_F(TextEntry, ScreenLeftBehind) {
  struct Text {
    int Dx;
    std::string S;
    int16_t Colour;
  };
  struct Case {
    const char* Name;
    std::string Keys;
    int16_t MaxLen;
    int BarRight;  // the bar covers (X, Y)-(X + barRight, Y + 8); -1 for none
    std::vector<Text> Texts;
    int EndDx;  // the current position at the end, relative to X
    int16_t Colour;
  } cases[] = {
      {"Esc at once: the first cursor in the caller's colour", "\x1b", 8, 8, {{0, "_", 14}}, 0, 14},
      {"an extended key keeps the caller's colour", std::string(1, '\0') + "H\x1b", 8, 8, {{0, "_", 14}}, 0, 14},
      {"Backspace on an empty line too", "\b\x1b", 8, 8, {{0, "_", 14}}, 0, 14},
      {"typed, then Esc: text and cursor stay", "ab\x1b", 8, 24, {{0, "AB_", 15}}, 16, 15},
      {"Enter clears the cursor cell", "ab\r", 8, 24, {{0, "AB", 15}}, 16, 15},
      {"Enter on an empty line clears the cursor in Bg", "\r", 8, 8, {}, 0, 15},
      {"Backspace takes the character and the old cursor", "abc\b\x1b", 8, 32, {{0, "AB_", 15}}, 16, 15},
      {"a full line shows no cursor", "ab\x1b", 2, 16, {{0, "AB", 15}}, 16, 15},
      {"a full line ignores more keys", "abcd\x1b", 2, 16, {{0, "AB", 15}}, 16, 15},
      {"Enter on a full line clears the cell behind it", "ab\r", 2, 24, {{0, "AB", 15}}, 16, 15},
      {"Backspace on a full line brings the cursor back", "ab\b\x1b", 2, 16, {{0, "A_", 15}}, 8, 15},
      {"Backspace then a key", "abc\bx\x1b", 8, 32, {{0, "ABX_", 15}}, 24, 15},
      {"Tab is drawn with its glyph", "\tA\r", 8, 24, {{0, "\tA", 15}}, 16, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PaintNoise(X - 2, Y - 2, 40, 12);
    PaintNoise(RefX - 2, RefY - 2, 40, 12);
    Keys(c.Keys);
    std::string line;
    Run(line, c.MaxLen, 15, 4);
    EXPECT_EQ(GetX(), X + c.EndDx);
    EXPECT_EQ(GetY(), Y);
    EXPECT_EQ(GetColor(), c.Colour);
    FillSettingsType fill{};
    GetFillSettings(fill);
    EXPECT_EQ(fill.Color, 4);

    if (c.BarRight >= 0) {
      SetFillStyle(SolidFill, 4);
      Bar(RefX, RefY, RefX + c.BarRight, RefY + 8);
    }
    for (const Text& t : c.Texts) {
      SetColor(t.Colour);
      OutTextXY(RefX + t.Dx, RefY, t.S);
    }
    EXPECT_EQ(Drawn(), Expected());
  }
}

TEST_F(TextEntry, BarsReachOnePixelPastTheText) {
  SetColor(2);
  MoveTo(X, Y);
  OutTextOnBar("AB", 14, 1);
  EXPECT_EQ(GetX(), X + 16);
  EXPECT_EQ(GetY(), Y);
  EXPECT_EQ(GetColor(), 14);
  OutCharOnBar('C', 13, 5);
  EXPECT_EQ(GetX(), X + 24);
  EXPECT_EQ(GetColor(), 13);
  SetColor(12);
  OutTextXYOnBar(X + 26, Y, 3, "D");
  EXPECT_EQ(GetX(), X + 24);  // does not move
  EXPECT_EQ(GetColor(), 12);
  FillSettingsType fill{};
  GetFillSettings(fill);
  EXPECT_EQ(fill.Pattern, SolidFill);
  EXPECT_EQ(fill.Color, 3);

  SetFillStyle(SolidFill, 1);
  Bar(RefX, RefY, RefX + 16, RefY + 8);
  SetFillStyle(SolidFill, 5);
  Bar(RefX + 16, RefY, RefX + 24, RefY + 8);
  SetFillStyle(SolidFill, 3);
  Bar(RefX + 26, RefY, RefX + 34, RefY + 8);
  SetColor(14);
  OutTextXY(RefX, RefY, "AB");
  SetColor(13);
  OutTextXY(RefX + 16, RefY, "C");
  SetColor(12);
  OutTextXY(RefX + 26, RefY, "D");
  EXPECT_EQ(Drawn(), Expected());
}

}  // namespace
