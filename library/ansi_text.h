// Texts in the system's ANSI code page (Windows-1252) and the ID3v1 field form.
#pragma once
#include <cstddef>
#include <cstdint>

// Converts bytes up to the first zero byte (or count bytes) to UTF-16, writing at
// most capacity-1 characters and a terminator (capacity > 0). Returns the characters written.
size_t AnsiToWide(const uint8_t* bytes, size_t count, char16_t* out, size_t capacity);

// A 30-byte ID3v1 field without its trailing spaces, into out (room for 31 characters).
void AnsiFieldToWide(const uint8_t* field, char16_t* out);

// Base-10 conversion as the C library's: leading white space skipped, an optional
// sign, digits up to the first non-digit; no digits give 0; clamped to 32 bits.
int32_t TextToInt(const char16_t* text);
int32_t BytesToInt(const char* text);
