// Breaking a folder's header into the lines its band holds.
#include "views/header_lines.h"

#include <vector>

namespace {

constexpr char16_t kEllipsis = u'\u2026';

// Break opportunities: after a path separator, and (second choice) after a space.
enum class Breaks : uint8_t { Separators, SeparatorsAndSpaces };

bool BreaksAfter(char16_t c, Breaks breaks) {
  return c == u'\\' || (breaks == Breaks::SeparatorsAndSpaces && c == u' ');
}

struct Layout {
  std::vector<size_t> starts;  // where each line starts
  bool forced = false;         // a line had to end where it was full, inside a name
};

// Lays text out within width, each line ending after the last break opportunity
// that fits on it, else where the line is full.
Layout LineStarts(std::u16string_view text, int32_t width, const LineWidth& measure, Breaks breaks) {
  Layout layout;
  size_t i = 0;
  while (i < text.size()) {
    layout.starts.push_back(i);
    size_t end = i + 1;  // a line holds at least one character
    while (end < text.size() && measure(text.substr(i, end + 1 - i)) <= width) ++end;
    if (end < text.size()) {
      size_t k = end;
      while (k > i + 1 && !BreaksAfter(text[k - 1], breaks)) --k;
      if (k > i + 1) end = k;
      else layout.forced = true;
    }
    i = end;
  }
  return layout;
}

// The layout of text within maxLines: breaking at separators alone when that
// fits without cutting a name, else at spaces too; false when it needs more lines.
bool Fit(std::u16string_view text, int32_t width, int32_t maxLines, const LineWidth& measure, std::vector<size_t>* starts) {
  Layout layout = LineStarts(text, width, measure, Breaks::Separators);
  if (layout.forced || static_cast<int32_t>(layout.starts.size()) > maxLines) {
    layout = LineStarts(text, width, measure, Breaks::SeparatorsAndSpaces);
  }
  if (static_cast<int32_t>(layout.starts.size()) > maxLines) return false;
  *starts = std::move(layout.starts);
  return true;
}

std::u16string Joined(std::u16string_view text, const std::vector<size_t>& starts) {
  std::u16string out;
  for (size_t n = 0; n < starts.size(); ++n) {
    const size_t end = n + 1 < starts.size() ? starts[n + 1] : text.size();
    if (n) out += u'\n';
    out += text.substr(starts[n], end - starts[n]);
  }
  return out;
}

}  // namespace

std::u16string HeaderLines(const std::u16string& text, int32_t width, int32_t maxLines, const LineWidth& measure) {
  if (maxLines < 1) maxLines = 1;
  std::vector<size_t> starts;
  if (Fit(text, width, maxLines, measure, &starts)) return Joined(text, starts);
  // Cut from the start: the longest end of the text that fits behind "…",
  // preferably one that begins just after a separator.
  for (const Breaks at : {Breaks::Separators, Breaks::SeparatorsAndSpaces}) {
    for (size_t cut = 1; cut < text.size(); ++cut) {
      if (!BreaksAfter(text[cut - 1], at)) continue;
      const std::u16string candidate = kEllipsis + text.substr(cut);
      if (Fit(candidate, width, maxLines, measure, &starts)) return Joined(candidate, starts);
    }
  }
  // No break opportunity gives a fit: the longest end that fits, cut anywhere.
  for (size_t cut = 1; cut < text.size(); ++cut) {
    const std::u16string candidate = kEllipsis + text.substr(cut);
    if (Fit(candidate, width, maxLines, measure, &starts)) return Joined(candidate, starts);
  }
  return std::u16string(1, kEllipsis);
}
