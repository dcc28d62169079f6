// UTF-16 texts as the phone uses them, and the program's printf-style formatting.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

using WString = std::u16string;
using WStringView = std::u16string_view;

// UTF-8 <-> UTF-16. Invalid input becomes U+FFFD; never fails.
WString FromUtf8(std::string_view utf8);
std::string ToUtf8(WStringView text);

// Length of a terminated UTF-16 text (like wcslen).
size_t TextLength(const char16_t* text);

// Copies at most capacity-1 code units and always terminates (capacity > 0).
// Returns the number of code units copied.
size_t CopyText(char16_t* out, size_t capacity, WStringView text);

// printf-style formatting as on the phone:
//   %s  a UTF-16 text (const char16_t*), null prints "(null)"
//   %S  an 8-bit text (const char*)
//   %c  one UTF-16 code unit (passed as int)
//   %d %i %u %x %X %o with flags '-', '0', ' ', '+', width and precision, 'l'/'h' ignored,
//   %I64d / %lld 64-bit, %I32d 32-bit, %Iu / %zu size_t; %f %e %g (double); %p;
//   %% a percent sign. %hs / %hc take 8-bit, %ls / %lc UTF-16 arguments.
//   An unknown conversion (%n included) shows its letter and takes no argument.
// The output is always terminated and cut to fit; returns the code units written
// (without the terminator), never more than capacity-1.
int FormatTextV(char16_t* out, size_t capacity, const char16_t* format, va_list args);
int FormatText(char16_t* out, size_t capacity, const char16_t* format, ...);
WString Format(const char16_t* format, ...);

// Case folding as the phone's file system and string functions do it
// (ASCII and Latin-1 letters; other code units unchanged).
char16_t FoldCase(char16_t c);
int CompareNoCase(WStringView a, WStringView b);  // <0, 0, >0
bool EqualsNoCase(WStringView a, WStringView b);

}  // namespace plat
