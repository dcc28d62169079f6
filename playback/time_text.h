// The time texts of a play position: elapsed "m:ss" and the remaining time.
#pragma once
#include <cstddef>

// The time text of a number of seconds: "m:ss", with a leading "-" below 0.
void FormatTimeText(int seconds, char16_t* out, size_t capacity);
// The remaining seconds shown at a position: (seconds - duration) - 0.9, truncated.
int RemainingSeconds(int seconds, int duration);
