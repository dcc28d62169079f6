/*
 * Turns Windows-1252 bytes into UTF-16 and decimal text into 32-bit numbers. An ID3v1 field is
 * trimmed in a local copy and then goes through AnsiToWide like other bytes. Both number functions
 * share the ParseInt template.
 */
#include "library/ansi_text.h"

#include <cstring>

namespace {

// Windows-1252 0x80-0x9F; the five unassigned bytes map to their C1 controls.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

template <typename Char>
int32_t ParseInt(const Char* text) {
  size_t i = 0;
  while (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')) ++i;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  int64_t value = 0;
  while (text[i] >= '0' && text[i] <= '9') {
    // Digits past the 32-bit range are read but no longer added, so value cannot overflow 64 bits:
    // 99999999999 stops growing at 9999999999 and is clamped to 2147483647.
    if (value <= 0x80000000LL) value = value * 10 + (text[i] - '0');
    ++i;
  }
  if (negative) value = -value;
  if (value > 0x7FFFFFFFLL) value = 0x7FFFFFFFLL;
  if (value < -0x80000000LL) value = -0x80000000LL;
  return static_cast<int32_t>(value);
}

}  // namespace

size_t AnsiToWide(const uint8_t* bytes, size_t count, char16_t* out, size_t capacity) {
  size_t n = 0;
  for (size_t i = 0; i < count && bytes[i] != 0 && n + 1 < capacity; ++i) {
    uint8_t b = bytes[i];
    out[n++] = (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : char16_t(b);
  }
  out[n] = 0;
  return n;
}

void AnsiFieldToWide(const uint8_t* field, char16_t* out) {
  uint8_t buffer[31];
  std::memcpy(buffer, field, 30);
  // A field may fill all 30 bytes with no terminator, so the copy gets its own.
  buffer[30] = 0;
  for (int i = 29; i >= 0 && buffer[i] == ' '; --i) buffer[i] = 0;
  AnsiToWide(buffer, 31, out, 31);
}

int32_t TextToInt(const char16_t* text) { return ParseInt(text); }
int32_t BytesToInt(const char* text) { return ParseInt(text); }
