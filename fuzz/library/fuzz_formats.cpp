// The formats TagLib reads, over hostile files: the tag read with picture
// extraction, the probe's length, and the MP4 audio-only test, each input tried
// under every extension that leads there (and the WAVE and MP3 fallbacks).
#include <cstdio>
#include <cstring>
#include <string>

#include "core/settings.h"
#include "fuzz/library/fuzz_file.h"
#include "library/media_probe.h"
#include "library/music_formats.h"
#include "library/taglib_tags.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (FuzzRoot().empty()) return 0;
  AppSettings().MoreMusicFormats = 1;
  // The first byte picks the extension (in the order of the tests' format table).
  static const char* const kNames[] = {"in.flac", "in.ogg", "in.opus", "in.m4a", "in.wma", "in.mp4", "in.wav", "in.mp3"};
  if (size == 0) return 0;
  const std::string name = kNames[data[0] % (sizeof kNames / sizeof kNames[0])];
  if (!WriteFuzzFileNamed(name, data + 1, size - 1)) return 0;
  const std::u16string path = u"\\" + std::u16string(name.begin(), name.end());
  TagInfo info;
  std::memset(&info, 0, sizeof info);
  ReadTags(path.c_str(), &info, true, u"\\picture.out");
  ProbeLock();
  if (ProbeOpen(path.c_str())) {
    ProbeDurationMs();
    std::memset(&info, 0, sizeof info);
    ProbeReadTags(&info, true, nullptr);
  }
  ProbeClose();
  ProbeUnlock();
  if (name == "in.mp4") IsAudioOnlyMp4(path.c_str());
  std::remove((FuzzRoot() + "/" + name).c_str());
  return 0;
}
