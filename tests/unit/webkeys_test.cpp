#include "services/platform/web/webkeys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "services/platform/window/windowinput.h"

using namespace platform;
using namespace platform::webkeys;
using windowinput::DosKey;
using windowinput::Event;

namespace {

// What reaches the keyboard queue, written out: "text:a", "key:13", "ext:72", or "" for nothing.
std::string Queued(const Meaning& M) {
  if (!M.Event) return "";
  if (M.Event->What == Event::Kind::Text) return "text:" + M.Event->Text;
  std::optional<DosKey> Key = windowinput::DosKeyOf(M.Event->Key);
  if (!Key) return "none";
  return (Key->Extended ? "ext:" : "key:") + std::to_string(Key->Code);
}

struct KeyCase {
  const char* What;
  KeyDown Key;
  const char* Want;
  bool Cancel;
};

KeyDown Down(const char* Key) { return KeyDown{Key}; }
KeyDown WithShift(KeyDown K) { return K.Shift = true, K; }
KeyDown WithCtrl(KeyDown K) { return K.Ctrl = true, K; }
KeyDown WithAlt(KeyDown K) { return K.Alt = true, K; }
KeyDown WithMeta(KeyDown K) { return K.Meta = true, K; }
KeyDown OnKeypad(KeyDown K) { return K.Numpad = true, K; }

TEST(WebKeys, KeysBecomeTheWindowsDosCodes) {
  const KeyCase Cases[] = {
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
  for (const KeyCase& C : Cases) {
    const Meaning M = MeaningOf(C.Key);
    EXPECT_EQ(Queued(M), C.Want) << C.What;
    EXPECT_EQ(M.Cancel, C.Cancel) << C.What;
  }
}

}  // namespace
