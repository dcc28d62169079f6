// The URI a D-Bus client hands OpenUri: any bytes must be refused or give an
// absolute path without a zero byte.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/mpris.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string uri(reinterpret_cast<const char*>(data), size);
  std::string path;
  if (plat::MprisFileUriToPath(uri, &path)) {
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) std::abort();
  }
  // The same behind the scheme, so the fuzzer reaches the decoding at once.
  if (plat::MprisFileUriToPath("file://" + uri, &path) && (path.empty() || path[0] != '/')) std::abort();
  return 0;
}
