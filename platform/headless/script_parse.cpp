// Parsing of the input script: every field checked, nothing trusted.
#include <cctype>
#include <cstring>

#include "platform/headless/script.h"

namespace plat {

namespace {

// Here numbers counts numeric arguments only, so shot has 0 although it takes a file name. It must
// not exceed the five slots of ScriptCommand::a.
struct OpName {
  const char* name;
  ScriptOp op;
  int numbers;
};
constexpr OpName kOps[] = {
    {"wait", ScriptOp::Wait, 1},   {"down", ScriptOp::Down, 2},       {"move", ScriptOp::Move, 2},
    {"up", ScriptOp::Up, 2},       {"tap", ScriptOp::Tap, 2},         {"drag", ScriptOp::Drag, 5},
    {"key", ScriptOp::Key, 1},     {"keydown", ScriptOp::KeyDown, 1}, {"keyup", ScriptOp::KeyUp, 1},
    {"post", ScriptOp::Post, 3},   {"shot", ScriptOp::Shot, 0},       {"quit", ScriptOp::Quit, 0},
};

// The words are views into the caller's text, not copies, so they last only as long as it does.
// There is no quoting: a file name with a blank in it becomes two words.
std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Trailing blanks leave i equal to start, and no empty word is added.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// Decimal (optionally negative) or 0x-hex, at most 64 bits.
bool ParseNumber(std::string_view w, int64_t* out) {
  bool negative = false;
  if (!w.empty() && w[0] == '-') {
    negative = true;
    w.remove_prefix(1);
  }
  if (w.empty()) return false;
  uint64_t value = 0;
  // A bare "0x" is too short for this branch and fails in the decimal one at the 'x'. The sign is
  // already gone, so "-0x10" gives -16.
  if (w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X')) {
    w.remove_prefix(2);
    // Sixteen hex digits fill exactly 64 bits, so the loop below needs no overflow check.
    if (w.size() > 16) return false;
    for (char c : w) {
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return false;
      value = value * 16 + static_cast<uint64_t>(d);
    }
  } else {
    for (char c : w) {
      if (c < '0' || c > '9') return false;
      const uint64_t d = static_cast<uint64_t>(c - '0');
      // Tests before multiplying, since the product would wrap unnoticed. With value
      // 1844674407370955161 a next digit of 5 just reaches UINT64_MAX, while 6 lowers the bound to
      // ...160 and is refused.
      if (value > (UINT64_MAX - d) / 10) return false;
      value = value * 10 + d;
    }
  }
  if (negative) {
    // The lowest negative number accepted is -INT64_MAX; INT64_MIN itself is refused, so the
    // negation cannot overflow.
    if (value > static_cast<uint64_t>(INT64_MAX)) return false;
    *out = -static_cast<int64_t>(value);
  } else {
    *out = static_cast<int64_t>(value);  // hex may use all 64 bits (a WPARAM)
  }
  return true;
}

bool InRange(int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; }

// The ranges each field accepts: coordinates fit a 16-bit lParam half,
// times are 31-bit milliseconds, keys are 8-bit virtual keys.
const char* CheckRanges(const ScriptCommand& c) {
  // Returns the reason for a refusal, or null when the fields are fine. Build relies on these
  // limits, for instance on times that are not negative.
  switch (c.op) {
    case ScriptOp::Wait:
      return InRange(c.a[0], 0, 0x7FFFFFFF) ? nullptr : "time out of range";
    case ScriptOp::Down:
    case ScriptOp::Move:
    case ScriptOp::Up:
    case ScriptOp::Tap:
      return InRange(c.a[0], -32768, 32767) && InRange(c.a[1], -32768, 32767) ? nullptr
                                                                              : "coordinate out of range";
    case ScriptOp::Drag:
      for (int i = 0; i < 4; ++i) {
        if (!InRange(c.a[i], -32768, 32767)) return "coordinate out of range";
      }
      return InRange(c.a[4], 0, 0x7FFFFFFF) ? nullptr : "time out of range";
    case ScriptOp::Key:
    case ScriptOp::KeyDown:
    case ScriptOp::KeyUp:
      return InRange(c.a[0], 0, 255) ? nullptr : "virtual key out of range";
    // Only the message number is limited; the other two fields may use all 64 bits.
    case ScriptOp::Post:
      return InRange(c.a[0], 0, 0xFFFFFFFFll) ? nullptr : "message out of range";
    default:
      return nullptr;
  }
}

}  // namespace

ScriptParse ParseScript(std::string_view text) {
  ScriptParse result;
  int lineNumber = 0;
  size_t pos = 0;
  // Using <= lets an empty text, or the empty piece after a final newline, pass through once as a
  // blank line.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    // The comment is cut before the words are split, so a '#' ends the line even inside a file
    // name. The '\r' test comes after, for lines where no comment has already removed it.
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string_view> words = Split(line);
    // Blank and comment-only lines are no error, but they have been counted, so reported line
    // numbers match the file.
    if (words.empty()) {
      if (end == text.size()) break;
      continue;
    }
    auto fail = [&](const char* reason) {
      result.errors.push_back("line " + std::to_string(lineNumber) + ": " + reason);
    };
    const OpName* op = nullptr;
    for (const OpName& o : kOps) {
      if (words[0] == o.name) op = &o;
    }
    if (!op) {
      fail("unknown command");
    } else {
      ScriptCommand c;
      c.op = op->op;
      c.line = lineNumber;
      // Counts the command word too: 6 for drag, 2 for shot, 1 for quit. The exact match is what
      // makes the words[1 + i] reads below stay in bounds.
      const size_t expected = 1 + (op->op == ScriptOp::Shot ? 1 : static_cast<size_t>(op->numbers));
      bool ok = true;
      if (words.size() != expected) {
        fail("wrong number of arguments");
        ok = false;
      } else if (op->op == ScriptOp::Shot) {
        c.file = std::string(words[1]);
      } else {
        for (int i = 0; i < op->numbers; ++i) {
          if (!ParseNumber(words[1 + i], &c.a[i])) {
            fail("not a number");
            ok = false;
            break;
          }
        }
      }
      if (ok) {
        // Runs only after every argument has parsed, so a line gets at most one error.
        if (const char* reason = CheckRanges(c)) {
          fail(reason);
          ok = false;
        }
      }
      if (ok) result.commands.push_back(std::move(c));
    }
    if (end == text.size()) break;
  }
  return result;
}

}  // namespace plat
