// ReadTags with picture extraction, the text frame decoder and the frame walk.
#include <cstring>
#include <vector>

#include "fuzz/library/fuzz_file.h"
#include "library/tags.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteFuzzFile(data, size)) return 0;
  for (bool fast : {false, true}) {
    TagInfo info;
    std::memset(&info, 0, sizeof info);
    ReadTags(u"\\in.mp3", &info, fast, u"\\picture.out");
  }
  // The same bytes as a text payload and as a whole tag held in memory.
  char16_t text[kTagTextCapacity];
  DecodeTextFrame(data, uint32_t(size), text, kTagTextCapacity);
  std::vector<uint8_t> copy(data, data + size);
  TagInfo info;
  std::memset(&info, 0, sizeof info);
  WalkId3v2Frames(copy.data(), copy.size(), &info, false, nullptr);
  return 0;
}
