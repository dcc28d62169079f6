// Reading one value of lang.ini: line by line as UTF-16 units, the first line that
// contains the key wins.
#include "gfx/lang.h"

#include <cstring>

#include "platform/text.h"

namespace {

// Reads lines of at most LangLineUnits code units, each ending after a line feed
// (like a wide fgets over raw UTF-16LE units). An odd byte at the end is dropped.
template <typename Source>
class LineReader {
 public:
  explicit LineReader(Source& source) : source_(source) {}

  void Rewind() {
    source_.Rewind();
    have_ = next_ = 0;
    end_ = false;
  }

  // False at the end of the file when nothing was read.
  bool ReadLine(char16_t* line, int* length) {
    int n = 0;
    while (n < LangLineUnits) {
      char16_t unit;
      if (!NextUnit(&unit)) break;
      line[n++] = unit;
      if (unit == u'\n') break;
    }
    line[n] = 0;
    *length = n;
    return n > 0;
  }

 private:
  bool NextUnit(char16_t* unit) {
    if (next_ + 2 > have_) {
      if (end_) return false;
      // Keep an odd byte left over, then refill.
      size_t left = have_ - next_;
      if (left) std::memmove(buffer_, buffer_ + next_, left);
      size_t got = source_.Read(buffer_ + left, sizeof buffer_ - left);
      have_ = left + got;
      next_ = 0;
      if (got == 0) end_ = true;
      if (have_ < 2) return false;
    }
    *unit = static_cast<char16_t>(buffer_[next_] | (buffer_[next_ + 1] << 8));
    next_ += 2;
    return true;
  }

  Source& source_;
  uint8_t buffer_[4096];
  size_t have_ = 0, next_ = 0;
  bool end_ = false;
};

struct FileSource {
  plat::FileHandle file;
  void Rewind() { plat::SeekFile(file, 0, plat::FILE_BEGIN); }
  size_t Read(uint8_t* out, size_t size) {
    uint32_t got = 0;
    if (!plat::ReadFile(file, out, static_cast<uint32_t>(size), &got)) return 0;
    return got;
  }
};

struct MemorySource {
  const uint8_t* bytes;
  size_t size;
  size_t at = 0;
  void Rewind() { at = 0; }
  size_t Read(uint8_t* out, size_t n) {
    size_t take = size - at < n ? size - at : n;
    if (take) std::memcpy(out, bytes + at, take);
    at += take;
    return take;
  }
};

// Position of key in the terminated line (as a wide strstr), or -1.
int FindKey(const char16_t* line, const char16_t* key) {
  size_t keyLength = plat::TextLength(key);
  if (keyLength == 0) return 0;
  for (int i = 0; line[i] != 0; ++i) {
    size_t k = 0;
    while (k < keyLength && line[i + k] == key[k]) ++k;
    if (k == keyLength) return i;
  }
  return -1;
}

template <typename Source>
void ReadValue(Source* source, const char16_t* key, char16_t* destination, const char16_t* fallback,
               size_t capacity) {
  if (!destination || capacity == 0) return;
  if (!source || !key) {
    plat::CopyText(destination, capacity, fallback ? fallback : u"");
    return;
  }
  LineReader<Source> reader(*source);
  reader.Rewind();
  char16_t line[LangLineUnits + 1];
  int length = 0;
  while (reader.ReadLine(line, &length)) {
    int at = FindKey(line, key);
    if (at < 0) continue;
    // The value ends at a 0, a carriage return or the end of the line; a bare line
    // feed (a file saved without carriage returns) ends the line too.
    size_t n = 0;
    for (const char16_t* p = line + at + plat::TextLength(key); *p != 0 && *p != 13 && *p != 10 && n + 1 < capacity;
         ++p) {
      destination[n++] = *p;
    }
    destination[n] = 0;
    return;
  }
  plat::CopyText(destination, capacity, fallback ? fallback : u"");
}

}  // namespace

void ReadLangValue(plat::FileHandle file, const char16_t* key, char16_t* destination, const char16_t* fallback,
                   size_t capacity) {
  if (!file || file == plat::kInvalidFile) {
    ReadValue<FileSource>(nullptr, key, destination, fallback, capacity);
    return;
  }
  FileSource source{file};
  ReadValue(&source, key, destination, fallback, capacity);
}

void ReadLangValueFromBytes(const uint8_t* bytes, size_t size, const char16_t* key, char16_t* destination,
                            const char16_t* fallback, size_t capacity) {
  if (!bytes) {
    ReadValue<MemorySource>(nullptr, key, destination, fallback, capacity);
    return;
  }
  MemorySource source{bytes, size};
  ReadValue(&source, key, destination, fallback, capacity);
}
