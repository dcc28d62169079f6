#include "playback/time_text.h"

#include <cstdlib>

#include "platform/text.h"

void FormatTimeText(int seconds, char16_t* out, size_t capacity) {
  const int m = std::abs(seconds / 60);
  const int s = std::abs(seconds % 60);
  const char16_t* format = seconds < 0 ? (s < 10 ? u"-%d:0%d" : u"-%d:%d") : (s < 10 ? u"%d:0%d" : u"%d:%d");
  plat::FormatText(out, capacity, format, m, s);
}

int RemainingSeconds(int seconds, int duration) {
  const double r = (static_cast<double>(seconds) - duration) - 0.9;
  // Truncated toward zero; a hostile saved position cannot leave the int range.
  if (r <= -2147483648.0) return -2147483647 - 1;
  if (r >= 2147483647.0) return 2147483647;
  return static_cast<int>(r);
}
