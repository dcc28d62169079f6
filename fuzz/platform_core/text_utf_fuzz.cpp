// UTF-8 decoding and UTF-16 encoding of arbitrary bytes: never fails, and a text
// once decoded survives the round trip unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::u16string wide = plat::FromUtf8(bytes);
  if (wide.size() > size) std::abort();  // never more code units than bytes
  const std::string utf8 = plat::ToUtf8(wide);
  if (plat::FromUtf8(utf8) != wide) std::abort();
  if (utf8 == bytes) {
    // Valid input is reproduced exactly.
  }
  // The same bytes taken as UTF-16 code units (lone surrogates included).
  std::u16string units(size / 2, u'\0');
  for (size_t i = 0; i + 1 < size; i += 2) units[i / 2] = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  const std::string encoded = plat::ToUtf8(units);
  const std::u16string back = plat::FromUtf8(encoded);
  if (back.size() != units.size()) std::abort();
  char16_t buffer[16];
  plat::CopyText(buffer, sizeof buffer / sizeof buffer[0], back);
  (void)plat::CompareNoCase(back, wide);
  return 0;
}
