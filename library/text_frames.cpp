// Text frame payloads of ID3v2 and the UTF-8 decoder they use.
#include <cstring>
#include <vector>

#include "library/ansi_text.h"
#include "library/tags.h"

int DecodeUtf8(const uint8_t* bytes, char16_t* out, int capacity) {
  if (capacity <= 0) return 0;
  int n = 0;
  size_t i = 0;
  while (n < capacity - 1) {
    uint8_t b0 = bytes[i];
    if (b0 == 0) break;
    if (b0 < 0x80) {
      out[n++] = b0;
      i += 1;
    } else if ((b0 & 0xE0) == 0xC0) {
      uint8_t b1 = bytes[i + 1];
      if (b1 == 0) break;
      out[n++] = char16_t(((b0 & 0x1F) << 6) | (b1 & 0x3F));
      i += 2;
    } else if ((b0 & 0xF0) == 0xE0) {
      uint8_t b1 = bytes[i + 1];
      if (b1 == 0) break;
      uint8_t b2 = bytes[i + 2];
      if (b2 == 0) break;
      out[n++] = char16_t(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
      i += 3;
    } else if ((b0 & 0xF8) == 0xF0) {
      // Four bytes: a character outside the basic plane, as a surrogate pair. One
      // beyond U+10FFFF or in an overlong form is invalid and ends the text, and so
      // does a pair that would not fit.
      uint8_t b1 = bytes[i + 1];
      if (b1 == 0) break;
      uint8_t b2 = bytes[i + 2];
      if (b2 == 0) break;
      uint8_t b3 = bytes[i + 3];
      if (b3 == 0) break;
      const uint32_t c = (uint32_t(b0 & 0x07) << 18) | (uint32_t(b1 & 0x3F) << 12) | (uint32_t(b2 & 0x3F) << 6) |
                         (b3 & 0x3F);
      if (c < 0x10000 || c > 0x10FFFF || n + 2 > capacity - 1) break;
      out[n++] = char16_t(0xD800 + ((c - 0x10000) >> 10));
      out[n++] = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
      i += 4;
    } else {
      break;  // a continuation byte where a lead byte belongs, or a lead byte of no sequence
    }
  }
  out[n] = 0;
  return n;
}

namespace {

// count bytes as UTF-16 characters (little-endian unless swap), then a terminator.
void CopyUtf16(const uint8_t* bytes, size_t count, bool bigEndian, char16_t* out) {
  size_t chars = count / 2;
  for (size_t i = 0; i < chars; ++i) {
    uint8_t lo = bytes[2 * i], hi = bytes[2 * i + 1];
    out[i] = bigEndian ? char16_t((lo << 8) | hi) : char16_t((hi << 8) | lo);
  }
  out[chars] = 0;
}

}  // namespace

bool DecodeTextFrame(const uint8_t* payload, uint32_t length, char16_t* out, int capacity) {
  if (length == 0 || capacity <= 0) return false;
  const uint8_t e = payload[0];
  const uint8_t* text = payload + 1;
  const size_t textLength = length - 1;
  const size_t maxBytes = size_t(capacity) * 2 - 2;
  if (e == 0) {
    AnsiToWide(text, textLength, out, size_t(capacity));
    out[capacity - 1] = 0;
    return true;
  }
  if (length >= 3 && ((payload[1] == 0xFF && payload[2] == 0xFE) || (payload[1] == 0xFE && payload[2] == 0xFF))) {
    const bool bigEndian = payload[1] == 0xFE;
    size_t n = length - 3;
    if (n > maxBytes) n = maxBytes;
    CopyUtf16(payload + 3, n, bigEndian, out);
    return true;
  }
  if (e == 2) {
    size_t n = textLength < maxBytes ? textLength : maxBytes;
    CopyUtf16(text, n, true, out);
    return true;
  }
  if (e == 3) {
    // At most three bytes a character are needed (four for a pair of two); the copy
    // ends with a zero byte.
    size_t n = textLength;
    const size_t enough = size_t(capacity) * 3;
    if (n > enough) n = enough;
    uint8_t small[1024];
    std::vector<uint8_t> large;
    uint8_t* buffer = small;
    if (n + 4 > sizeof small) {
      large.assign(n + 4, 0);
      buffer = large.data();
    } else {
      std::memset(small, 0, n + 4);
    }
    std::memcpy(buffer, text, n);
    DecodeUtf8(buffer, out, capacity);
    return true;
  }
  return false;
}
