#include "platform/window/recording.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include <string>
#include <vector>

#include "child.h"
#include "platform/backend.h"
#include "platform/headless/backend_headless.h"
#include "platform/mousedriver.h"
#include "scratch.h"
#include "script.h"

using namespace platform;
using namespace platform::windowinput;
using platform::recording::Recorder;

namespace {

KeyPress Named(KeyName name, bool shift = false) {
  KeyPress key;
  key.Name = name;
  key.Shift = shift;
  return key;
}

// What the recorder writes for events, each after its number of queries, the mouse driver
// following the moves as the window's delivery does.
struct Session {
  Recorder R;
  int X = 0, Y = 0;
  std::string Text;
  void After(int queries, const Event& e) {
    for (int i = 0; i < queries; ++i) R.Query();
    // Note gets the position from before the event, which is how the recorder can tell whether a
    // button change needs a move first. X and Y must therefore be updated only afterwards.
    R.Note(e, X, Y);
    if (e.What != Event::Kind::Key && e.What != Event::Kind::Text && e.What != Event::Kind::Close) X = e.X, Y = e.Y;
  }
  void Batch() { Text += R.Take(); }
};

TEST(Recording, EachEventWithTheQueriesBeforeItMovesOnOneLine) {
  Session session;
  session.After(5, Event::MoveTo(10, 20));
  session.Batch();
  session.After(300, Event::MoveTo(11, 21));
  session.Batch();
  session.After(0, Event::MoveTo(12, 22));  // the same query, after a batch: a point of its own
  session.Batch();
  session.After(7, Event::ButtonChange(0, true, 12, 22));  // where the cursor is: no move
  // The cursor was at 12, 22, so a move is written first and takes the queries counted; the
  // release follows at @0.
  session.After(0, Event::ButtonChange(0, false, 30, 40));
  session.Batch();
  session.After(2, Event::ButtonChange(2, true, 30, 40));
  session.After(9, Event::ButtonChange(1, false, 30, 40));
  session.Batch();
  EXPECT_EQ(session.Text,
            "@5 move 10 20 @300 11 21 @0 12 22\n"
            "@7 down left\n"
            "@0 move 30 40\n"
            "@0 up left\n"
            "@2 down middle\n"
            "@9 up right\n");
  EXPECT_EQ(session.R.Finish(), "");
}

TEST(Recording, MovesInOneQueryAreOneAndALineHoldsEightPoints) {
  Session session;
  session.After(3, Event::MoveTo(1, 1));
  session.After(0, Event::MoveTo(2, 2));
  // With no batch between them, the three moves of this query become one, and only the last
  // position is kept.
  session.After(0, Event::MoveTo(3, 3));
  session.Batch();
  // With 3 3 in front, the points up to 10 10 make the eight of the first line; 11 11 and 12 12
  // start another, which is not full and comes out through Finish.
  for (int i = 4; i <= 12; ++i) {
    session.After(1, Event::MoveTo(i, i));
    session.Batch();
  }
  session.Text += session.R.Finish();
  EXPECT_EQ(session.Text,
            "@3 move 3 3 @1 4 4 @1 5 5 @1 6 6 @1 7 7 @1 8 8 @1 9 9 @1 10 10\n"
            "@1 move 11 11 @1 12 12\n");
}

TEST(Recording, KeysAreTypedOrNamedAndWhatThePcLacksIsLeftOut) {
  Session session;
  // One event gives a line for each character, the first with the four queries and the others with
  // @0. The space is written as \x20 and the backslash is doubled.
  session.After(4, Event::Typed("a #\\"));
  session.After(1, Event::KeyDown(Named(KeyName::Enter)));
  session.After(1, Event::KeyDown(Named(KeyName::Escape)));
  session.After(1, Event::KeyDown(Named(KeyName::F10)));
  session.After(1, Event::KeyDown(Named(KeyName::Tab, true)));  // back-tab: no name, its two codes
  session.After(1, Event::KeyDown(Named(KeyName::Letter)));     // its text follows: nothing
  session.After(1, Event::Typed("\xE2\x82\xAC"));               // not on code page 437: nothing
  // The letter key and the character before it wrote nothing, but their queries are not lost: 1 +
  // 1 + 1 gives @3. Code 130 is written as \x82.
  session.After(1, Event::Typed("\xC3\xA9"));                   // 130
  session.After(1, Event::CloseRequest());
  session.Batch();
  EXPECT_EQ(session.Text,
            "@4 type a\n@0 type \\x20\n@0 type #\n@0 type \\\\\n@1 type \\n\n@1 type \\e\n@1 key F10\n"
            "@1 type \\x00\n@0 type \\x0F\n@3 type \\x82\n@1 close\n");
}

// What is recorded is a script the replay reads back as the same events at the same queries.
TEST(Recording, TheReplayReadsItBack) {
  Session session;
  session.After(5, Event::MoveTo(10, 20));
  session.After(2, Event::ButtonChange(0, true, 11, 21));
  session.Batch();
  session.After(40, Event::MoveTo(12, 22));
  session.Batch();
  session.After(3, Event::Typed("x"));
  session.Batch();
  // The header has to come first and the text from Finish last for the script to be whole.
  const std::string script = recording::Header("9.9") + session.Text + session.R.Finish();
  std::vector<headless::Step> steps;
  replay::ScriptError error{};
  ASSERT_TRUE(replay::ParseScript(script, steps, error)) << error.Line << ": " << error.Message << "\n" << script;
  using K = headless::Step::Kind;
  // Four events give five steps, because the press at 11, 21 is away from the cursor: its move
  // takes the two queries and the button follows after 0.
  const std::vector<std::pair<K, long>> want = {{K::Move, 5}, {K::Move, 2}, {K::Button, 0}, {K::Move, 40}, {K::Key, 3}};
  ASSERT_EQ(steps.size(), want.size()) << script;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(steps[i].What, want[i].first) << i;
    EXPECT_EQ(steps[i].After, want[i].second) << i;
  }
  EXPECT_EQ(steps[1].X, 11);
  EXPECT_EQ(steps[4].Code, 'x');
}

// The replay's side: each event after its step's queries, those after 0 in the same query.
TEST(Recording, TheReplayHandsEachEventOnAtItsQuery) {
  std::vector<headless::Step> steps;
  replay::ScriptError error{};
  // The first three events share query 3. The last move has no @ of its own and comes 1000 queries
  // after the one at query 5, hence 1005.
  ASSERT_TRUE(replay::ParseScript("@3 move 10 10 @0 20 20\n@0 down\n@2 move 30 30\nmove 40 40\n", steps, error));
  headless::Start({}, steps);
  mousedriver::OnButton(0, false);
  // The driver may still hold the position and button of an earlier test, so both are set before
  // counting begins.
  mousedriver::OnMove(0, 0);
  std::vector<std::string> seen;
  for (int query = 1; query <= 1006; ++query) {
    backend::InputQuery();
    const std::string now = std::to_string(mousedriver::CursorX()) + (mousedriver::ButtonMask() & 1 ? "d" : "");
    // The query number before the colon is cut off for the comparison, so an entry is added only
    // when the position or the button changes. The stop at 10 does not appear, as 20 replaces it
    // within the same query.
    if (seen.empty() || seen.back().substr(seen.back().find(':') + 1) != now)
      seen.push_back(std::to_string(query) + ":" + now);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"1:0", "3:20d", "5:30d", "1005:40d"}));
}

// A disk that fills up at any byte of a recording leaves the batches before it and no part of the
// next, says why, and what stays is a script the replay reads.
TEST(Recording, ARecordingCutAtAnyByteStopsAtItsLastWholeBatch) {
  Session session;
  std::vector<std::string> batches = {recording::Header("9.9")};
  session.After(5, Event::MoveTo(10, 20));
  session.After(0, Event::MoveTo(11, 20));
  session.After(2, Event::ButtonChange(0, true, 11, 21));
  session.Batch();
  session.After(40, Event::MoveTo(12, 22));
  session.Batch();
  session.After(3, Event::Typed("ab"));
  session.After(1, Event::ButtonChange(0, false, 12, 22));
  session.Batch();
  batches.push_back(session.Text);  // one batch of all three, then each alone
  batches.push_back(session.R.Finish());
  std::vector<std::string> whole = {""};
  for (const std::string& batch : batches) whole.push_back(whole.back() + batch);
  const std::string all = whole.back();

  const ScratchFolder scratch;
  const std::string file = scratch.Path + "/session.txt";
  for (size_t room = 0; room <= all.size(); ++room) {
    const ChildResult child = RunChild([&] {
      const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      recording::RecordSink sink(fd);
      std::string reason;
      struct rlimit limit {};
      getrlimit(RLIMIT_FSIZE, &limit);
      const rlim_t unlimited = limit.rlim_cur;
      limit.rlim_cur = room;
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
      for (const std::string& batch : batches) {
        if (sink.Write(batch, reason)) continue;
        limit.rlim_cur = unlimited;  // the child's own output goes to a file too
        setrlimit(RLIMIT_FSIZE, &limit);
        return Say(reason) == 0 ? 3 : 1;
      }
      return 0;
    });
    std::ifstream in(file, std::ios::binary);
    const std::string kept{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(std::find(whole.begin(), whole.end(), kept), whole.end()) << room << " bytes: '" << kept << "'";
    EXPECT_EQ(child.Status, room < all.size() ? 3 : 0) << room;
    if (child.Status == 3) {
      EXPECT_EQ(child.Out, "File too large") << room;
    }
    std::vector<headless::Step> steps;
    replay::ScriptError error{};
    EXPECT_TRUE(replay::ParseScript(kept, steps, error)) << room << ": " << error.Message;
  }
}

}  // namespace
