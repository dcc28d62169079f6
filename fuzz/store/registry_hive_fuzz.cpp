// The hive parser takes any bytes; what it loads writes back to text that loads
// to the same tree (writing twice gives the same text).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/registry_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int hive = 0; hive < plat::detail::kHiveCount; ++hive) {
    plat::detail::RegNode first;
    if (!plat::detail::ParseHive(text, hive, &first)) continue;
    std::string written = plat::detail::WriteHive(first, hive);
    plat::detail::RegNode second;
    if (!plat::detail::ParseHive(written, hive, &second)) std::abort();
    if (plat::detail::WriteHive(second, hive) != written) std::abort();
  }
  return 0;
}
