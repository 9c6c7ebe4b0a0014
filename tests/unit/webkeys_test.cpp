/*
 * Checks how a browser's key press becomes what a DOS program reads from its keyboard, and whether
 * the browser is kept from acting on it too. Each row of one table builds a KeyDown from a key
 * name and modifier flags, passes it through MeaningOf and has the result written out as a short
 * string by Queued. That string and the Cancel flag are compared separately, since a key can reach
 * the program and still be left to the browser, as F1 and Ctrl+R are.
 */
#include "platform/web/webkeys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/screen/windowinput.h"

using namespace platform;
using namespace platform::webkeys;
using windowinput::DosKey;
using windowinput::Event;

namespace {

// What reaches the keyboard queue, written out: "text:a", "key:13", "ext:72", or "" for nothing.
std::string Queued(const Meaning& meaning) {
  if (!meaning.Event) return "";
  if (meaning.Event->What == Event::Kind::Text) return "text:" + meaning.Event->Text;
  // A key event goes on through DosKeyOf, so the table checks the final code and not the name in
  // between. The word none marks an event without a DOS code, which stays distinct from the empty
  // string for no event at all.
  std::optional<DosKey> key = windowinput::DosKeyOf(meaning.Event->Key);
  if (!key) return "none";
  return (key->Extended ? "ext:" : "key:") + std::to_string(key->Code);
}

struct KeyCase {
  const char* What;
  KeyDown Key;
  const char* Want;
  bool Cancel;
};

KeyDown Down(const char* key) { return KeyDown{key}; }
// The modifiers take and return a copy, so they nest: WithCtrl(WithAlt(Down("@"))) sets both flags
// on one key.
KeyDown WithShift(KeyDown k) { return k.Shift = true, k; }
KeyDown WithCtrl(KeyDown k) { return k.Ctrl = true, k; }
KeyDown WithAlt(KeyDown k) { return k.Alt = true, k; }
KeyDown WithMeta(KeyDown k) { return k.Meta = true, k; }
KeyDown OnKeypad(KeyDown k) { return k.Numpad = true, k; }

TEST(WebKeys, KeysBecomeTheWindowsDosCodes) {
  // Ctrl with a letter gives the letter's place in the alphabet, 18 for R, with or without Shift.
  const KeyCase cases[] = {
      {"a letter types itself", Down("a"), "text:a", true},
      {"a capital", WithShift(Down("A")), "text:A", true},
      {"a space", Down(" "), "text: ", true},
      {"a character beyond ASCII", Down("\xc3\xa9"), "text:\xc3\xa9", true},
      {"Enter", Down("Enter"), "key:13", true},
      {"the keypad's Enter", OnKeypad(Down("Enter")), "key:13", true},
      {"Backspace", Down("Backspace"), "key:8", true},
      {"Escape", Down("Escape"), "key:27", true},
      {"an old browser's Esc", Down("Esc"), "key:27", true},
      {"Tab stays in the page", Down("Tab"), "key:9", true},
      {"Shift+Tab is the back-tab key", WithShift(Down("Tab")), "ext:15", true},
      {"an arrow", Down("ArrowUp"), "ext:72", true},
      {"an old browser's arrow", Down("Left"), "ext:75", true},
      {"Delete", Down("Delete"), "ext:83", true},
      {"the keypad without Num Lock is the cursor block", OnKeypad(Down("End")), "ext:79", true},
      {"the keypad with Num Lock types", OnKeypad(Down("7")), "text:7", true},
      {"F1 reaches the program and the browser", Down("F1"), "ext:59", false},
      {"F10", Down("F10"), "ext:68", false},
      {"Ctrl+letter is its control code; the browser keeps Ctrl+R", WithCtrl(Down("r")), "key:18", false},
      {"Ctrl+Shift+letter", WithCtrl(WithShift(Down("R"))), "key:18", false},
      {"AltGr types", WithCtrl(WithAlt(Down("@"))), "text:@", false},
      {"Ctrl+digit is a browser shortcut", WithCtrl(Down("1")), "", false},
      {"Alt+letter is the browser's", WithAlt(Down("f")), "", false},
      {"Meta+letter is the browser's", WithMeta(Down("c")), "", false},
      {"Meta+arrow is the browser's", WithMeta(Down("ArrowLeft")), "", false},
      {"a modifier alone", Down("Shift"), "", false},
      {"a dead key", Down("Dead"), "", false},
      {"a key a PC lacks", Down("F11"), "", false},
      {"nothing", Down(""), "", false},
  };
  for (const KeyCase& c : cases) {
    const Meaning meaning = MeaningOf(c.Key);
    EXPECT_EQ(Queued(meaning), c.Want) << c.What;
    EXPECT_EQ(meaning.Cancel, c.Cancel) << c.What;
  }
}

}  // namespace
