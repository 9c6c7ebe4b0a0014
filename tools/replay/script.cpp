/*
 * Turns replay script text into a flat list of steps, one line at a time, and stops at the first
 * line it can't accept. ParseScript skips blank and comment lines and gives each remaining line to
 * a fresh LineParser, which appends to the caller's list. There the first word picks a handler,
 * which checks its arguments and pushes one or more steps, so a click becomes a move, a press and
 * a release. Handlers report failure by returning false with the message in Error, which
 * ParseScript pairs with the line number.
 */
#include "script.h"

#include "hostio.h"
#include "platform/graph.h"
#include "platform/scancodes.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>
#include <string_view>

namespace replay {
namespace {

using platform::headless::Step;
using Kind = Step::Kind;

// The size test must come first, because std::equal reads as many characters from b as a holds.
bool SameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

class LineParser {
 public:
  LineParser(int line, std::vector<Step>& steps) : Line(line), Steps(steps) {}

  std::string Error;

  bool Parse(std::string_view text) {
    // "@N step": the step's first event comes N queries after the event before it.
    long after = -1;
    // Word cuts the @N off text, so ParseStep sees the line as if it had no prefix. -1 stays in
    // after when there is none.
    if (!text.empty() && text.front() == '@' && !After(Word(text), after)) return false;
    const size_t first = Steps.size();
    if (!ParseStep(text)) return false;
    if (after < 0) return true;
    if (first == Steps.size() || Steps[first].What == Kind::Screenshot || Steps[first].What == Kind::End)
      return Fail("only an input step takes @N");
    // The wait goes on the first step the line produced: "@5 click 10 20" delays the move, while
    // the press and release keep their default After.
    Steps[first].After = after;
    return true;
  }

 private:
  int Line;
  std::vector<Step>& Steps;

  bool After(std::string_view word, long& after) {
    int n = 0;
    // The lower bound of 0 keeps a parsed wait from being mistaken for the -1 that means no wait.
    if (!Number(word.substr(1), 0, std::numeric_limits<int>::max(), "@", n)) return false;
    after = n;
    return true;
  }

  bool ParseStep(std::string_view text) {
    const std::string_view command = Word(text);
    // Text to type must be handled before the '#' cut and the word split below, since both would
    // lose characters from it.
    if (command == "type") return Type(text);
    // The cut falls at the first '#' even inside a word, so a screenshot name can't contain one.
    if (const size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
    std::vector<std::string_view> args;
    for (std::string_view w = Word(text); !w.empty(); w = Word(text)) args.push_back(w);
    if (command == "move") return Move(args);
    if (command == "down" || command == "up") return ButtonStep(args, command == "down");
    if (command == "click") return Click(args);
    if (command == "drag") return Drag(args);
    if (command == "key") return Key(args);
    if (command == "close") return NoArgs(args, Kind::Close);
    // This just adds a step; ParseScript still parses and checks the lines after it.
    if (command == "end") return NoArgs(args, Kind::End);
    if (command == "screenshot") return Screenshot(args);
    return Fail("unknown step '" + hostio::ShownText(command) + "'");
  }

  // Takes the next word off the front of text, or returns an empty view when only blanks are left.
  // The blank that ended the word stays in text: "type  a" leaves "  a", and Type relies on that.
  static std::string_view Word(std::string_view& text) {
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    size_t end = start;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    const std::string_view word = text.substr(start, end - start);
    text.remove_prefix(end);
    return word;
  }

  bool Fail(std::string message) {
    Error = std::move(message);
    return false;
  }

  // Stamps the script line on the step, so all steps expanded from one line share its number.
  Step Make(Kind what) const {
    Step s;
    s.What = what;
    s.Line = Line;
    return s;
  }

  bool Number(std::string_view word, int low, int high, const char* what, int& out) {
    int value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be used up, so "12a" fails, as do an empty word (a bare "@") and a value
    // too large for int.
    if (ec != std::errc() || end != word.data() + word.size())
      return Fail("bad number '" + hostio::ShownText(word) + "' for " + what);
    if (value < low || value > high)
      return Fail(std::string(what) + " " + std::string(word) + " is outside " + std::to_string(low) + ".." +
                  std::to_string(high));
    out = value;
    return true;
  }

  bool Point(std::string_view xs, std::string_view ys, int& x, int& y) {
    return Number(xs, 0, platform::ScreenWidth - 1, "x", x) && Number(ys, 0, platform::ScreenHeight - 1, "y", y);
  }

  bool ButtonName(std::string_view word, int& button) {
    if (word == "left")
      button = 0;
    else if (word == "right")
      button = 1;
    else if (word == "middle")
      button = 2;
    else
      return Fail("unknown button '" + hostio::ShownText(word) + "' (left, right or middle)");
    return true;
  }

  void PushMove(int x, int y) {
    Step s = Make(Kind::Move);
    s.X = x;
    s.Y = y;
    Steps.push_back(s);
  }

  void PushButton(int button, bool down) {
    Step s = Make(Kind::Button);
    s.Button = button;
    s.Down = down;
    Steps.push_back(s);
  }

  // One point or a run of them, each after the first with its own @N or none.
  bool Move(const std::vector<std::string_view>& a) {
    if (a.empty()) return Fail("move needs X Y");
    for (size_t i = 0; i < a.size();) {
      long after = -1;
      // Args hold no empty words, so front() is valid. In "move 1 2 @3 4 5" the second round reads
      // 3 as the wait, then 4 and 5 as the point. The first point's wait has to stand before the
      // command, where Parse takes it.
      if (i > 0 && a[i].front() == '@' && !After(a[i++], after)) return false;
      if (i + 2 > a.size()) return Fail("move needs X Y for each point");
      int x, y;
      if (!Point(a[i], a[i + 1], x, y)) return false;
      i += 2;
      // Points are pushed as they are read, so an error later in the line leaves the earlier ones
      // in Steps.
      PushMove(x, y);
      if (after >= 0) Steps.back().After = after;
    }
    return true;
  }

  bool ButtonStep(const std::vector<std::string_view>& a, bool down) {
    if (a.size() > 1) return Fail(std::string(down ? "down" : "up") + " takes at most a button name");
    int button = 0;
    if (a.size() == 1 && !ButtonName(a[0], button)) return false;
    PushButton(button, down);
    return true;
  }

  bool Click(const std::vector<std::string_view>& a) {
    if (a.size() != 2 && a.size() != 3) return Fail("click needs X Y [left|right]");
    int x, y, button = 0;
    if (!Point(a[0], a[1], x, y)) return false;
    if (a.size() == 3 && !ButtonName(a[2], button)) return false;
    PushMove(x, y);
    PushButton(button, true);
    PushButton(button, false);
    return true;
  }

  bool Drag(const std::vector<std::string_view>& a) {
    if (a.size() != 4 && a.size() != 5) return Fail("drag needs X1 Y1 X2 Y2 [N]");
    int x1, y1, x2, y2, n = 10;
    if (!Point(a[0], a[1], x1, y1) || !Point(a[2], a[3], x2, y2)) return false;
    if (a.size() == 5 && !Number(a[4], 1, 10000, "N", n)) return false;
    PushMove(x1, y1);
    PushButton(0, true);
    for (int i = 1; i <= n; ++i) {
      // Multiplying in double before dividing keeps the fraction for lround: from 0 to 5 with N =
      // 2 gives 3, then 5. The last round lands exactly on the end point, and a drag yields N + 3
      // steps in all.
      PushMove(static_cast<int>(std::lround(x1 + double(x2 - x1) * i / n)),
               static_cast<int>(std::lround(y1 + double(y2 - y1) * i / n)));
    }
    PushButton(0, false);
    return true;
  }

  bool Hex(char c, int& v) {
    if (c >= '0' && c <= '9')
      v = c - '0';
    else if (c >= 'a' && c <= 'f')
      v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      v = c - 'A' + 10;
    else
      return false;
    return true;
  }

  // The text is the rest of the line after one space, taken as it stands ('#' included).
  bool Type(std::string_view rest) {
    // The front must be a space; a tab after the command is refused. Further spaces belong to the
    // text.
    if (rest.empty() || rest.front() != ' ' || rest.size() < 2) return Fail("type needs TEXT");
    rest.remove_prefix(1);
    // Codes are gathered first, so a bad escape late in the text leaves Steps unchanged.
    std::vector<uint8_t> codes;
    for (size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] != '\\') {
        codes.push_back(static_cast<uint8_t>(rest[i]));
        continue;
      }
      if (++i >= rest.size()) return Fail("a backslash ends the text (write \\\\ for one)");
      switch (rest[i]) {
        case 'n':
          codes.push_back(13);
          break;
        case 'e':
          codes.push_back(27);
          break;
        case 'b':
          codes.push_back(8);
          break;
        case 't':
          codes.push_back(9);
          break;
        case '\\':
          codes.push_back('\\');
          break;
        case 'x': {
          int hi, lo;
          // Here i is on the 'x', so both digits must lie at i + 1 and i + 2. "\x41" gives 4 * 16
          // + 1 = 65.
          if (i + 2 >= rest.size() || !Hex(rest[i + 1], hi) || !Hex(rest[i + 2], lo))
            return Fail("\\x needs two hex digits");
          codes.push_back(static_cast<uint8_t>(hi * 16 + lo));
          i += 2;
          break;
        }
        default:
          return Fail("unknown escape \\" + hostio::ShownText(rest.substr(i, 1)));
      }
    }
    for (uint8_t c : codes) {
      Step s = Make(Kind::Key);
      s.Code = c;
      Steps.push_back(s);
    }
    return true;
  }

  bool Key(const std::vector<std::string_view>& a) {
    if (a.size() != 1) return Fail("key needs one key name");
    // Key names match in either case, unlike commands and button names, and the first match in the
    // table wins.
    for (const auto& k : platform::ExtendedKeys) {
      if (SameWord(k.Name, a[0])) {
        Step s = Make(Kind::ExtendedKey);
        s.Code = k.ScanCode;
        Steps.push_back(s);
        return true;
      }
    }
    return Fail("unknown key '" + hostio::ShownText(a[0]) + "'");
  }

  bool NoArgs(const std::vector<std::string_view>& a, Kind what) {
    if (!a.empty()) return Fail("this step takes no arguments");
    Steps.push_back(Make(what));
    return true;
  }

  bool Screenshot(const std::vector<std::string_view>& a) {
    if (a.size() != 1) return Fail("screenshot needs one file name");
    Step s = Make(Kind::Screenshot);
    // The name has to be copied, because the view points into ParseScript's line buffer, which the
    // next line overwrites.
    s.File = std::string(a[0]);
    Steps.push_back(s);
    return true;
  }
};

}  // namespace

// Steps are added after whatever the list already holds. On failure the steps of earlier lines
// remain, so a caller must go by the result; error is written only then.
bool ParseScript(const std::string& text, std::vector<Step>& steps, ScriptError& error) {
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Files with CRLF endings leave a '\r' here, which a type line would otherwise turn into an
    // extra key with code 13.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    LineParser parser(number, steps);
    if (!parser.Parse(std::string_view(line).substr(first))) {
      error = {number, parser.Error};
      return false;
    }
  }
  return true;
}

}  // namespace replay
