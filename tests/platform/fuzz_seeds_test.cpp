// Writes the starting inputs of the platform core's fuzz targets (when the build
// folder is known) and checks that each seed is what its target expects.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/text.h"
#include "platform/window_internal.h"

namespace {

using plat::detail::RemoteDatagram;

// Each seed gets its own file, seeds/target/seed0, seed1 and so on, under the folder
// ORVANE_BUILD_DIR names; with that variable unset or empty nothing is written and the tests' own
// checks still run. mkdir makes one level at a time, hence two calls, and its result is ignored so
// that folders of an earlier run are accepted.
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

// The sender byte comes first, then the struct's memory in host byte order, which gives the 1 +
// sizeof(RemoteDatagram) bytes checked below.
std::string Datagram(uint8_t sender, uint32_t kind, uint32_t message, uint64_t w, int64_t l) {
  RemoteDatagram d{plat::detail::kRemoteMagic, kind, message, 0, w, l};
  std::string bytes(1, static_cast<char>(sender));
  bytes.append(reinterpret_cast<const char*>(&d), sizeof d);
  return bytes;
}

TEST(FuzzSeeds, TextAndDatagrams) {
  const std::vector<std::string> texts = {
      "Orvane", "Caf\xC3\xA9 \xE2\x99\xAB", "\xF0\x9F\x8E\xB5", "\xC3", "\xED\xA0\x80", std::string(3, '\0')};
  for (const std::string& t : texts) {
    // Decoded texts are compared, not bytes: a malformed seed such as a lone C3 need not come back
    // unchanged, but encoding and decoding again must not alter the decoded text.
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

// Three words a record: message, wParam, lParam.
std::string Posted(std::initializer_list<std::array<uint32_t, 3>> records) {
  // Words are stored low byte first whatever the host's order: 0x0111 becomes 11 01 00 00.
  std::string bytes;
  for (const auto& r : records)
    for (uint32_t word : r)
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(word >> (8 * i)));
  return bytes;
}

// The seeds of the targets of the main window's posted messages, host names and
// device paths, stored settings and kernel files.
TEST(FuzzSeeds, PostedMessagesNamesSettingsAndKernelFiles) {
  const std::vector<std::string> posted = {
      Posted({{0x0001, 0, 0}, {0x0111, 102, 0}, {0x8020, 2, 0}}),
      Posted({{0x0113, 1029, 0}, {0x0002, 0, 0}, {0x8027, 0, 0}, {0x0010, 0, 0}}),
  };
  for (const std::string& p : posted) EXPECT_EQ(p.size() % 12, 0u);
  WriteSeeds("main_window_fuzz", posted);

  std::u16string paths = u"\\MUSIC\\a.MP3";
  // Built from a pointer, the string would end at a zero inside the literal, so the separator is
  // added on its own.
  paths.push_back(0);
  paths += u"\\..\\x\\*";
  std::string pathBytes;
  for (char16_t c : paths) pathBytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  // The literal is split after \x01 because a hex escape takes in all hex digits that follow, and
  // the F of Folder is one.
  static const char kNames[] = "Music\0\x01" "Folder\0Caf\xC3\xA9.mp3\0\xFF\xFE\0";  // and the final 0
  const std::string names(kNames, sizeof kNames);
  WriteSeeds("device_path_fuzz", {names + pathBytes});

  static const char kSettings[] = "\x01\x01\x06\\\0M\0\0\0\x03\x04\x04\xFF\xFF\xFF\x7F";
  // sizeof counts the literal's closing zero; the - 1 drops it while the zeros inside stay.
  WriteSeeds("settings_load_fuzz", {std::string(kSettings, sizeof kSettings - 1)});
  static const char kKernel[] = "\x00\x08" "Battery\n\x03\x03" "50\n\x08\x0b" "Discharging\xFF" "MemAvailable: 5 kB\n";
  WriteSeeds("sysfs_proc_fuzz", {std::string(kKernel, sizeof kKernel - 1)});
}

}  // namespace
