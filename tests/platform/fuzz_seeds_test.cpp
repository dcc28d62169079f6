// Writes the starting inputs of the platform core's fuzz targets (when the build
// folder is known) and checks that each seed is what its target expects.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/text.h"
#include "platform/window_internal.h"

namespace {

using plat::detail::RemoteDatagram;

// Without ORVANE_BUILD_DIR nothing is written, and the checks in the test run all the same. mkdir
// makes one level at a time, so seeds has to come before seeds/<target>. A folder that is already
// there makes mkdir fail, which does no harm here.
void WriteSeeds(const char* target, const std::vector<std::string>& seeds) {
  const char* build = std::getenv("ORVANE_BUILD_DIR");
  if (!build || !*build) return;
  std::string dir = std::string(build) + "/seeds";
  mkdir(dir.c_str(), 0755);
  dir += std::string("/") + target;
  mkdir(dir.c_str(), 0755);
  for (size_t i = 0; i < seeds.size(); ++i) {
    std::ofstream(dir + "/seed" + std::to_string(i), std::ios::binary) << seeds[i];
  }
}

// One sender byte, then the struct's raw bytes in the host's own byte order and padding.
std::string Datagram(uint8_t sender, uint32_t kind, uint32_t message, uint64_t w, int64_t l) {
  RemoteDatagram d{plat::detail::kRemoteMagic, kind, message, 0, w, l};
  std::string bytes(1, static_cast<char>(sender));
  bytes.append(reinterpret_cast<const char*>(&d), sizeof d);
  return bytes;
}

TEST(FuzzSeeds, TextAndDatagrams) {
  const std::vector<std::string> texts = {
      "Orvane", "Caf\xC3\xA9 \xE2\x99\xAB", "\xF0\x9F\x8E\xB5", "\xC3", "\xED\xA0\x80", std::string(3, '\0')};
  // A lone lead byte and an encoded surrogate are not valid UTF-8, so their bytes need not come
  // back. The comparison is made on decoded text: encoding and decoding it once more must change
  // nothing.
  for (const std::string& t : texts) {
    EXPECT_EQ(plat::FromUtf8(t), plat::FromUtf8(plat::ToUtf8(plat::FromUtf8(t))));
  }
  WriteSeeds("text_utf_fuzz", texts);

  const std::vector<std::string> datagrams = {
      Datagram(0, plat::detail::kRemotePost, 0x0111, 101, 0),
      Datagram(1, plat::detail::kRemotePost, 0x8027, 0, 0),
      Datagram(2, plat::detail::kRemoteForeground, 0, 0, 0),
      Datagram(0, 7, 0, 0, 0),
  };
  for (const std::string& d : datagrams) EXPECT_EQ(1 + sizeof(RemoteDatagram), d.size());
  WriteSeeds("remote_datagram_fuzz", datagrams);
}

}  // namespace
