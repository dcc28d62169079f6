// lang.ini is outside input: every key is looked up in arbitrary bytes, with the
// capacities the program uses and the smallest one.
#include <cstdint>
#include <cstdlib>

#include "gfx/lang.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char16_t* const keys[] = {u"s_NoService=", u"s_FlightMode=", u"s_OK=", u"s_Cancel=", u"s_Quit=",
                                         u"s_NowPlaying=", u""};
  static const size_t capacities[] = {30, 10, 1};
  for (const char16_t* key : keys) {
    for (size_t capacity : capacities) {
      char16_t value[31];
      value[capacity] = 0x5A5A;  // guard just past the destination
      ReadLangValueFromBytes(data, size, key, value, u"Default", capacity);
      bool terminated = false;
      for (size_t i = 0; i < capacity; ++i) terminated = terminated || value[i] == 0;
      if (!terminated || value[capacity] != 0x5A5A) std::abort();
    }
  }
  return 0;
}
