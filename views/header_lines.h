// The lines of a list header that names a folder: a path is broken after its
// separators (then at a space, and only where neither fits anywhere), at most the
// lines the header band holds; a text that needs more is cut from its start and
// begins with "…", since the end of a path is what tells a folder apart.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The width of a piece of text laid out as one line.
using LineWidth = std::function<int32_t(std::u16string_view)>;

// The text with a line break ('\n') at the end of every line but the last; each
// line is at most width wide (a single character wider than that stands alone).
std::u16string HeaderLines(const std::u16string& text, int32_t width, int32_t maxLines, const LineWidth& measure);
