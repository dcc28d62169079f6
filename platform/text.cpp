// UTF-8/UTF-16 conversion, case folding and the printf-style formatter.
#include "platform/text.h"

#include <cstdio>
#include <cstring>

namespace plat {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Expects a valid scalar value, since nothing is checked here; FromUtf8 rejects surrogates and
// values above 0x10FFFF first. Above the 16-bit range the offset is split into two 10-bit halves:
// U+1F600 leaves 0xF600, giving 0xD83D and 0xDE00.
void AppendCodePoint(WString* out, uint32_t cp) {
  if (cp < 0x10000) {
    out->push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// The lead byte carries the length and the top bits, each later byte six more bits: U+20AC becomes
// E2 82 AC.
void AppendUtf8(std::string* out, uint32_t cp) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

WString FromUtf8(std::string_view utf8) {
  WString out;
  // No sequence yields more code units than it has bytes, so this one reservation is enough.
  out.reserve(utf8.size());
  size_t i = 0;
  const size_t n = utf8.size();
  while (i < n) {
    const uint8_t b = static_cast<uint8_t>(utf8[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    size_t length = 0;
    uint32_t cp = 0;
    uint32_t minimum = 0;
    // The lead ranges leave out C0 and C1, which could only encode values below 0x80, and F5
    // upwards, which would pass 0x10FFFF. These and stray continuation bytes fall to the last
    // branch and cost one byte each.
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
      cp = b & 0x1F;
      minimum = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      cp = b & 0x0F;
      minimum = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      cp = b & 0x07;
      minimum = 0x10000;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // Consume the continuation bytes that are there; a short or broken sequence
    // becomes one replacement character for what was consumed.
    size_t used = 1;
    bool ok = true;
    while (used < length) {
      if (i + used >= n) {
        ok = false;
        break;
      }
      const uint8_t c = static_cast<uint8_t>(utf8[i + used]);
      if ((c & 0xC0) != 0x80) {
        // The offending byte is not counted in used, so it is decoded afresh: E2 41 gives U+FFFD
        // and then 'A'.
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
      ++used;
    }
    // The lead byte alone cannot rule out overlong forms, surrogates or values past the end of
    // Unicode. E0 80 AF decodes to 0x2F, below the minimum of 0x800, so its three bytes become one
    // U+FFFD.
    if (ok && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (ok) {
      AppendCodePoint(&out, cp);
    } else {
      out.push_back(kReplacement);
    }
    i += used;
  }
  return out;
}

std::string ToUtf8(WStringView text) {
  std::string out;
  // Only a starting size: a code unit can need up to three bytes, so the string may still grow.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const uint32_t c = text[i];
    // The bounds test comes before the look at the next unit, so a high surrogate at the end of
    // the text counts as unpaired and becomes U+FFFD.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      AppendUtf8(&out, 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      AppendUtf8(&out, kReplacement);
    } else {
      AppendUtf8(&out, c);
    }
  }
  return out;
}

size_t TextLength(const char16_t* text) {
  if (!text) return 0;
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

size_t CopyText(char16_t* out, size_t capacity, WStringView text) {
  if (!out || capacity == 0) return 0;
  // The subtraction cannot wrap because zero capacity has already returned. With capacity 4,
  // "hello" is cut to three units and the terminator takes the fourth.
  size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  for (size_t i = 0; i < n; ++i) out[i] = text[i];
  out[n] = 0;
  return n;
}

// Maps one unit to one unit, so folding never changes a length. 0xD7 is skipped because it is the
// multiplication sign, not a letter. CreateEvent folds its names with this too, so a change here
// also changes which event names match.
char16_t FoldCase(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  return c;
}

// Orders by folded code unit, not by any language's rules; when one text is a prefix of the other,
// the shorter comes first. Folding goes to lower case, so '_' (0x5F) sorts before 'A' (folded to
// 0x61).
int CompareNoCase(WStringView a, WStringView b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const char16_t x = FoldCase(a[i]);
    const char16_t y = FoldCase(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool EqualsNoCase(WStringView a, WStringView b) {
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

// ---------------------------------------------------------------------------
// Formatter

namespace {

// Output that never overruns: counts what fits and silently drops the rest.
struct Sink {
  char16_t* out;
  size_t capacity;  // > 0
  size_t used;
  // One slot is held back for the terminator: with capacity 4 the sink is full at three units,
  // with capacity 1 from the start.
  bool full() const { return used + 1 >= capacity; }
  void put(char16_t c) {
    if (!full()) out[used++] = c;
  }
  void repeat(char16_t c, int count) {
    // Stopping at a full sink keeps a huge width from looping long after the output has ended.
    for (int i = 0; i < count && !full(); ++i) put(c);
  }
};

// What was parsed from one specification. A precision of -1 means none was given, which differs
// from 0: a zero value printed with "%.0d" has no digits at all.
struct Conversion {
  bool left = false;
  bool zero = false;
  bool space = false;
  bool plus = false;
  bool alt = false;
  int width = 0;
  int precision = -1;
};

// Writes a field of the given code units, padded to the width.
void PutField(Sink* sink, const Conversion& conv, const char16_t* text, size_t length,
              char16_t pad = u' ') {
  const int padding = conv.width > static_cast<int>(length) ? conv.width - static_cast<int>(length) : 0;
  if (!conv.left) sink->repeat(pad, padding);
  for (size_t i = 0; i < length && !sink->full(); ++i) sink->put(text[i]);
  if (conv.left) sink->repeat(u' ', padding);
}

// Takes sign and magnitude apart so that signed and unsigned conversions share one path. Digits
// are collected lowest first and written in reverse. "%+06d" with 42 has a body of 3, so the 3
// units of padding become zeros and the result is "+00042".
void PutInteger(Sink* sink, const Conversion& conv, uint64_t magnitude, bool negative, unsigned base,
                bool upper, const char* prefix) {
  // The longest case is a 64-bit value in octal, 22 digits; precision zeros are never stored here.
  char digits[72];
  int count = 0;
  const char* table = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  if (magnitude == 0) {
    if (conv.precision != 0) digits[count++] = '0';
  } else {
    while (magnitude) {
      digits[count++] = table[magnitude % base];
      magnitude /= base;
    }
  }
  int zeros = conv.precision > count ? conv.precision - count : 0;
  char sign = 0;
  if (negative) {
    sign = '-';
  } else if (conv.plus) {
    sign = '+';
  } else if (conv.space) {
    sign = ' ';
  }
  const int prefixLength = prefix ? static_cast<int>(std::strlen(prefix)) : 0;
  const int body = count + zeros + (sign ? 1 : 0) + prefixLength;
  int padding = conv.width > body ? conv.width - body : 0;
  // A left-aligned field or an explicit precision cancels the zero flag, as in C. Otherwise the
  // padding turns into zeros so that it lands after the sign and prefix: "%#06x" with 255 gives
  // "0x00ff".
  const bool zeroPad = conv.zero && !conv.left && conv.precision < 0;
  if (zeroPad) {
    zeros += padding;
    padding = 0;
  }
  if (!conv.left) sink->repeat(u' ', padding);
  if (sign) sink->put(static_cast<char16_t>(sign));
  for (int i = 0; i < prefixLength; ++i) sink->put(static_cast<char16_t>(prefix[i]));
  sink->repeat(u'0', zeros);
  for (int i = count - 1; i >= 0; --i) sink->put(static_cast<char16_t>(digits[i]));
  if (conv.left) sink->repeat(u' ', padding);
}

// Rebuilds the specification as an 8-bit format and leaves the digits to snprintf, passing width
// and precision through the two stars.
void PutDouble(Sink* sink, const Conversion& conv, char conversion, double value) {
  char format[32];
  int f = 0;
  format[f++] = '%';
  if (conv.left) format[f++] = '-';
  if (conv.zero) format[f++] = '0';
  if (conv.space) format[f++] = ' ';
  if (conv.plus) format[f++] = '+';
  if (conv.alt) format[f++] = '#';
  format[f++] = '*';
  format[f++] = '.';
  format[f++] = '*';
  format[f++] = conversion;
  format[f] = 0;
  // These caps keep the result inside the buffer: the largest double has 309 digits before the
  // point, and 300 decimals with sign and point make 611 characters.
  const int precision = conv.precision < 0 ? 6 : (conv.precision > 300 ? 300 : conv.precision);
  const int width = conv.width > 1000 ? 1000 : conv.width;
  char buffer[1400];
  int n = std::snprintf(buffer, sizeof buffer, format, width, precision, value);
  if (n < 0) return;
  // snprintf returns the length it wanted, not the length it stored, so the loop needs this limit.
  if (n >= static_cast<int>(sizeof buffer)) n = sizeof buffer - 1;
  for (int i = 0; i < n; ++i) sink->put(static_cast<unsigned char>(buffer[i]));
}

// For integers Normal, Short and Long all read an int; Short and Long matter only for choosing
// between 8-bit and UTF-16 text arguments.
enum class Size { Normal, Short, Long, LongLong, SizeT };

}  // namespace

// Walks the format once, parsing flags, width, precision and size in that order before taking the
// value. It uses up args, so a caller that formats again must start a new list, as Format does.
int FormatTextV(char16_t* out, size_t capacity, const char16_t* format, va_list args) {
  if (!out || capacity == 0) return 0;
  Sink sink{out, capacity, 0};
  if (!format) {
    out[0] = 0;
    return 0;
  }
  const char16_t* p = format;
  // A full sink ends the walk with later arguments unread. The result is therefore what fitted,
  // not the length the whole text needs.
  while (*p && !sink.full()) {
    if (*p != u'%') {
      sink.put(*p++);
      continue;
    }
    ++p;
    if (*p == u'%') {
      sink.put(u'%');
      ++p;
      continue;
    }
    Conversion conv;
    // Flags may come in any order and repeat. A leading '0' is taken here, so a width never begins
    // with one.
    for (;; ++p) {
      if (*p == u'-') {
        conv.left = true;
      } else if (*p == u'0') {
        conv.zero = true;
      } else if (*p == u' ') {
        conv.space = true;
      } else if (*p == u'+') {
        conv.plus = true;
      } else if (*p == u'#') {
        conv.alt = true;
      } else {
        break;
      }
    }
    if (*p == u'*') {
      int w = va_arg(args, int);
      if (w < 0) {
        conv.left = true;
        // The smallest int has no positive counterpart, so it becomes width 0 instead of
        // overflowing.
        w = w == -2147483647 - 1 ? 0 : -w;
      }
      conv.width = w;
      ++p;
    } else {
      while (*p >= u'0' && *p <= u'9') {
        // Growth stops once the value reaches 100000, so it peaks at 999999 and cannot overflow.
        // Further digits are still skipped, or they would be printed as text.
        if (conv.width < 100000) conv.width = conv.width * 10 + (*p - u'0');
        ++p;
      }
    }
    if (*p == u'.') {
      ++p;
      // A point with no digits after it means precision 0.
      conv.precision = 0;
      if (*p == u'*') {
        const int prec = va_arg(args, int);
        conv.precision = prec < 0 ? -1 : prec;
        ++p;
      } else {
        while (*p >= u'0' && *p <= u'9') {
          if (conv.precision < 100000) conv.precision = conv.precision * 10 + (*p - u'0');
          ++p;
        }
      }
    }
    Size size = Size::Normal;
    if (*p == u'h') {
      size = Size::Short;
      ++p;
    } else if (*p == u'l') {
      ++p;
      if (*p == u'l') {
        size = Size::LongLong;
        ++p;
      } else {
        size = Size::Long;
      }
    } else if (*p == u'I' && p[1] == u'6' && p[2] == u'4') {
      size = Size::LongLong;
      p += 3;
    } else if (*p == u'I' && p[1] == u'3' && p[2] == u'2') {
      p += 3;
    } else if (*p == u'I') {
      // Must be tested after I64 and I32, which start with the same letter.
      size = Size::SizeT;
      ++p;
    } else if (*p == u'z') {
      size = Size::SizeT;
      ++p;
    } else if (*p == u'w') {
      size = Size::Long;
      ++p;
    }
    const char16_t conversion = *p;
    // A format that ends inside a specification stops here; stepping on would pass the terminator.
    // "abc%5" prints "abc".
    if (!conversion) break;
    ++p;
    switch (conversion) {
      case u'd':
      case u'i': {
        int64_t v;
        if (size == Size::LongLong) {
          v = va_arg(args, long long);
        } else if (size == Size::SizeT) {
          v = static_cast<int64_t>(va_arg(args, size_t));
        } else {
          // 'l' and 'h' read an int: the program's longs are 32 bits wide.
          v = va_arg(args, int);
        }
        const bool negative = v < 0;
        // Negating as unsigned also works for the smallest 64-bit value, whose magnitude does not
        // fit a signed one.
        const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        PutInteger(&sink, conv, magnitude, negative, 10, false, nullptr);
        break;
      }
      case u'u':
      case u'x':
      case u'X':
      case u'o': {
        uint64_t v;
        if (size == Size::LongLong) {
          v = va_arg(args, unsigned long long);
        } else if (size == Size::SizeT) {
          v = va_arg(args, size_t);
        } else {
          v = va_arg(args, unsigned int);
        }
        const unsigned base = conversion == u'u' ? 10 : conversion == u'o' ? 8 : 16;
        const char* prefix = nullptr;
        if (conv.alt && v != 0) prefix = conversion == u'x' ? "0x" : conversion == u'X' ? "0X" : nullptr;
        if (conv.alt && conversion == u'o') prefix = "0";
        PutInteger(&sink, conv, v, false, base, conversion == u'X', prefix);
        break;
      }
      case u'p': {
        const uintptr_t v = reinterpret_cast<uintptr_t>(va_arg(args, void*));
        Conversion pointerSpec = conv;
        // Pads with zeros to the full pointer size, 16 digits where pointers have 8 bytes, and
        // replaces any precision in the format.
        pointerSpec.precision = static_cast<int>(sizeof(void*) * 2);
        PutInteger(&sink, pointerSpec, v, false, 16, true, nullptr);
        break;
      }
      case u'c':
      case u'C': {
        const int v = va_arg(args, int);
        char16_t c = static_cast<char16_t>(v);
        // Keeps the low byte and widens it unchanged to one code unit; no UTF-8 decoding takes
        // place.
        if (conversion == u'C' || size == Size::Short) c = static_cast<unsigned char>(v);
        PutField(&sink, conv, &c, 1);
        break;
      }
      case u's':
      case u'S': {
        // %s is a UTF-16 text, %S (and %hs) an 8-bit UTF-8 text; %ls is UTF-16.
        const bool narrow = (conversion == u'S' && size != Size::Long) ||
                            (conversion == u's' && size == Size::Short);
        if (narrow) {
          const char* s = va_arg(args, const char*);
          WString wide;
          if (!s) {
            wide = u"(null)";
          } else {
            size_t length = 0;
            // With a precision the text need not be terminated, as the count is checked before
            // each byte is read. Here the precision counts bytes of UTF-8.
            if (conv.precision >= 0) {
              while (length < static_cast<size_t>(conv.precision) && s[length]) ++length;
            } else {
              length = std::strlen(s);
            }
            wide = FromUtf8(std::string_view(s, length));
          }
          size_t length = wide.size();
          // Conversion never yields more units than bytes, so this cut matters for the null text:
          // "%.3S" prints "(nu".
          if (conv.precision >= 0 && length > static_cast<size_t>(conv.precision)) length = conv.precision;
          PutField(&sink, conv, wide.data(), length);
        } else {
          const char16_t* s = va_arg(args, const char16_t*);
          if (!s) s = u"(null)";
          size_t length = 0;
          if (conv.precision >= 0) {
            while (length < static_cast<size_t>(conv.precision) && s[length]) ++length;
          } else {
            length = TextLength(s);
          }
          PutField(&sink, conv, s, length);
        }
        break;
      }
      case u'f':
      case u'F':
      case u'e':
      case u'E':
      case u'g':
      case u'G':
      case u'a':
      case u'A':
        PutDouble(&sink, conv, static_cast<char>(conversion), va_arg(args, double));
        break;
      default:
        // Unknown conversion: shown as it stands, without consuming an argument.
        sink.put(conversion);
        break;
    }
  }
  // Always in bounds, because put stops at capacity - 1.
  out[sink.used] = 0;
  return static_cast<int>(sink.used);
}

int FormatText(char16_t* out, size_t capacity, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = FormatTextV(out, capacity, format, args);
  va_end(args);
  return n;
}

// Retries with four times the room, from 256 units up to 4194304, where a longer text is cut. Each
// round starts a new argument list because the previous one is spent.
WString Format(const char16_t* format, ...) {
  size_t capacity = 256;
  constexpr size_t kLimit = size_t{1} << 22;
  for (;;) {
    WString buffer(capacity, u'\0');
    va_list args;
    va_start(args, format);
    const int n = FormatTextV(buffer.data(), capacity, format, args);
    va_end(args);
    // An exactly full buffer looks the same as a cut one, so only spare room proves the text is
    // whole. A text of 255 units is formatted again at 1024.
    if (static_cast<size_t>(n) + 1 < capacity || capacity >= kLimit) {
      buffer.resize(n);
      return buffer;
    }
    capacity *= 4;
  }
}

}  // namespace plat
