// ProbeOpen on MPEG and WAVE data, then the duration and the tags of what opened.
#include <cstring>

#include "fuzz/library/fuzz_file.h"
#include "library/media_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteFuzzFile(data, size)) return 0;
  if (size >= 4) {
    FrameHeader f;
    DecodeFrameHeader(HeaderWord(data), &f);
  }
  ProbeLock();
  if (ProbeOpen(u"\\in.mp3")) {
    ProbeDurationMs();
    TagInfo info;
    std::memset(&info, 0, sizeof info);
    ProbeReadTags(&info, true, nullptr);
  }
  ProbeClose();
  ProbeUnlock();
  return 0;
}
