#include "services/platform/window/recording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script.h"
#include "services/platform/backend.h"
#include "services/platform/headless/backend_headless.h"
#include "services/platform/mousedriver.h"

using namespace platform;
using namespace platform::windowinput;
using platform::recording::Recorder;

namespace {

KeyPress Named(KeyName Name, bool Shift = false) {
  KeyPress K;
  K.Name = Name;
  K.Shift = Shift;
  return K;
}

// What the recorder writes for events, each after its number of queries, the mouse driver
// following the moves as the window's delivery does.
struct Session {
  Recorder R;
  int X = 0, Y = 0;
  std::string Text;
  void After(int Queries, const Event& E) {
    for (int i = 0; i < Queries; ++i) R.Query();
    R.Note(E, X, Y);
    if (E.What != Event::Kind::Key && E.What != Event::Kind::Text && E.What != Event::Kind::Close) X = E.X, Y = E.Y;
  }
  void Batch() { Text += R.Take(); }
};

TEST(Recording, EachEventWithTheQueriesBeforeItMovesOnOneLine) {
  Session S;
  S.After(5, Event::MoveTo(10, 20));
  S.Batch();
  S.After(300, Event::MoveTo(11, 21));
  S.Batch();
  S.After(0, Event::MoveTo(12, 22));  // the same query, after a batch: a point of its own
  S.Batch();
  S.After(7, Event::ButtonChange(0, true, 12, 22));  // where the cursor is: no move
  S.After(0, Event::ButtonChange(0, false, 30, 40));
  S.Batch();
  S.After(2, Event::ButtonChange(2, true, 30, 40));
  S.After(9, Event::ButtonChange(1, false, 30, 40));
  S.Batch();
  EXPECT_EQ(S.Text,
            "@5 move 10 20 @300 11 21 @0 12 22\n"
            "@7 down left\n"
            "@0 move 30 40\n"
            "@0 up left\n"
            "@2 down middle\n"
            "@9 up right\n");
  EXPECT_EQ(S.R.Finish(), "");
}

TEST(Recording, MovesInOneQueryAreOneAndALineHoldsEightPoints) {
  Session S;
  S.After(3, Event::MoveTo(1, 1));
  S.After(0, Event::MoveTo(2, 2));
  S.After(0, Event::MoveTo(3, 3));
  S.Batch();
  for (int i = 4; i <= 12; ++i) {
    S.After(1, Event::MoveTo(i, i));
    S.Batch();
  }
  S.Text += S.R.Finish();
  EXPECT_EQ(S.Text,
            "@3 move 3 3 @1 4 4 @1 5 5 @1 6 6 @1 7 7 @1 8 8 @1 9 9 @1 10 10\n"
            "@1 move 11 11 @1 12 12\n");
}

TEST(Recording, KeysAreTypedOrNamedAndWhatThePcLacksIsLeftOut) {
  Session S;
  S.After(4, Event::Typed("a #\\"));
  S.After(1, Event::KeyDown(Named(KeyName::Enter)));
  S.After(1, Event::KeyDown(Named(KeyName::Escape)));
  S.After(1, Event::KeyDown(Named(KeyName::F10)));
  S.After(1, Event::KeyDown(Named(KeyName::Tab, true)));  // back-tab: no name, its two codes
  S.After(1, Event::KeyDown(Named(KeyName::Letter)));     // its text follows: nothing
  S.After(1, Event::Typed("\xE2\x82\xAC"));               // not on code page 437: nothing
  S.After(1, Event::Typed("\xC3\xA9"));                   // 130
  S.After(1, Event::CloseRequest());
  S.Batch();
  EXPECT_EQ(S.Text,
            "@4 type a\n@0 type \\x20\n@0 type #\n@0 type \\\\\n@1 type \\n\n@1 type \\e\n@1 key F10\n"
            "@1 type \\x00\n@0 type \\x0F\n@3 type \\x82\n@1 close\n");
}

// What is recorded is a script the replay reads back as the same events at the same queries.
TEST(Recording, TheReplayReadsItBack) {
  Session S;
  S.After(5, Event::MoveTo(10, 20));
  S.After(2, Event::ButtonChange(0, true, 11, 21));
  S.Batch();
  S.After(40, Event::MoveTo(12, 22));
  S.Batch();
  S.After(3, Event::Typed("x"));
  S.Batch();
  const std::string Script = recording::Header("9.9") + S.Text + S.R.Finish();
  std::vector<headless::Step> Steps;
  replay::ScriptError Error{};
  ASSERT_TRUE(replay::ParseScript(Script, Steps, Error)) << Error.Line << ": " << Error.Message << "\n" << Script;
  using K = headless::Step::Kind;
  const std::vector<std::pair<K, long>> Want = {{K::Move, 5}, {K::Move, 2}, {K::Button, 0}, {K::Move, 40}, {K::Key, 3}};
  ASSERT_EQ(Steps.size(), Want.size()) << Script;
  for (size_t i = 0; i < Want.size(); ++i) {
    EXPECT_EQ(Steps[i].What, Want[i].first) << i;
    EXPECT_EQ(Steps[i].After, Want[i].second) << i;
  }
  EXPECT_EQ(Steps[1].X, 11);
  EXPECT_EQ(Steps[4].Code, 'x');
}

// The replay's side: each event after its step's queries, those after 0 in the same query.
TEST(Recording, TheReplayHandsEachEventOnAtItsQuery) {
  std::vector<headless::Step> Steps;
  replay::ScriptError Error{};
  ASSERT_TRUE(replay::ParseScript("@3 move 10 10 @0 20 20\n@0 down\n@2 move 30 30\nmove 40 40\n", Steps, Error));
  headless::Start({}, Steps);
  mousedriver::OnButton(0, false);
  mousedriver::OnMove(0, 0);
  std::vector<std::string> Seen;
  for (int Query = 1; Query <= 1006; ++Query) {
    backend::InputQuery();
    const std::string Now = std::to_string(mousedriver::CursorX()) + (mousedriver::ButtonMask() & 1 ? "d" : "");
    if (Seen.empty() || Seen.back().substr(Seen.back().find(':') + 1) != Now)
      Seen.push_back(std::to_string(Query) + ":" + Now);
  }
  EXPECT_EQ(Seen, (std::vector<std::string>{"1:0", "3:20d", "5:30d", "1005:40d"}));
}

}  // namespace
