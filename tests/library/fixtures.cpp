/*
 * Builds test input byte by byte: folder trees on the host, ID3 tags, MPEG streams, WAVE files and
 * JPEG-like noise. The builders nest: a payload goes into Id3Frame, joined frames go into Id3Tag,
 * and a word from MpegHeader goes into MpegFrame, which the stream builders repeat. The same
 * arguments give the same bytes, and arguments are not checked, so a test can also build odd
 * files. The device root set by TempRoot is shared by the process: the newest one counts, and
 * destroying one sets it back to "/".
 */
#include "tests/library/fixtures.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "library/mpeg_header.h"
#include "platform/files.h"
#include "platform/text.h"

namespace fs = std::filesystem;

TempRoot::TempRoot() {
  char pattern[] = "/tmp/orvane-library-XXXXXX";
  char* made = mkdtemp(pattern);
  host = made ? made : "/tmp";
  plat::FilesSetDeviceRoot(host);
}

TempRoot::~TempRoot() {
  std::error_code ec;
  fs::remove_all(host, ec);
  plat::FilesSetDeviceRoot("/");
}

std::string TempRoot::Host(const std::string& relative) const { return host + "/" + relative; }

void TempRoot::Folder(const std::string& relative) const { fs::create_directories(Host(relative)); }

void TempRoot::File(const std::string& relative, const Bytes& bytes) const {
  fs::path p = Host(relative);
  // An output stream creates no folders, so the parents come first. An existing file is replaced.
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A missing file reads as empty, so a test that must tell the two apart has to check that the file
// exists.
Bytes TempRoot::Read(const std::string& relative) const {
  std::ifstream in(Host(relative), std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// bytes may be at most 4, as a shift by 32 is undefined. PutBE(b, 417, 3) appends 00 01 A1, while
// PutLE(b, 417, 2) appends A1 01; higher bytes that do not fit are dropped.
void PutBE(Bytes& b, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) b.push_back(uint8_t(value >> (8 * i)));
}
void PutLE(Bytes& b, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(value >> (8 * i)));
}
void PutText(Bytes& b, const std::string& text) { b.insert(b.end(), text.begin(), text.end()); }

// Up to version 2.2 the header has a 3-byte size and no flags; later ones have a 4-byte size and
// two flag bytes. The id is copied as given, so the caller passes three characters for 2.2 and
// four for later versions.
Bytes Id3Frame(int major, const std::string& id, const Bytes& payload, bool plainSize) {
  Bytes b;
  PutText(b, id);
  const uint32_t size = uint32_t(payload.size());
  if (major <= 2) {
    PutBE(b, size, 3);
  } else if (major == 4 && !plainSize) {
    // Syncsafe: seven bits to a byte, so 417 = 3 * 128 + 33 becomes 00 00 03 21.
    for (int shift : {21, 14, 7, 0}) b.push_back(uint8_t((size >> shift) & 0x7F));
    PutBE(b, 0, 2);
  } else {
    PutBE(b, size, 4);
    PutBE(b, 0, 2);
  }
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

Bytes Id3Tag(int major, const Bytes& frames, int padding) {
  Bytes b;
  PutText(b, "ID3");
  b.push_back(uint8_t(major));
  b.push_back(0);
  b.push_back(0);
  // The tag size counts frames and padding but not this 10-byte header, and is syncsafe in every
  // version: 300 becomes 00 00 02 2C.
  uint32_t size = uint32_t(frames.size() + padding);
  b.push_back((size >> 21) & 0x7F);
  b.push_back((size >> 14) & 0x7F);
  b.push_back((size >> 7) & 0x7F);
  b.push_back(size & 0x7F);
  b.insert(b.end(), frames.begin(), frames.end());
  b.insert(b.end(), size_t(padding), 0);
  return b;
}

Bytes TextPayload(uint8_t encoding, const Bytes& text) {
  Bytes b{encoding};
  b.insert(b.end(), text.begin(), text.end());
  return b;
}

Bytes Id3v1(const std::string& title, const std::string& artist, const std::string& album,
            const std::string& year, int track) {
  Bytes b(128, 0);
  b[0] = 'T', b[1] = 'A', b[2] = 'G';
  auto put = [&](size_t at, const std::string& s, size_t n) {
    // Longer texts are cut at the field's width; shorter ones leave the zeros in place.
    for (size_t i = 0; i < n && i < s.size(); ++i) b[at + i] = uint8_t(s[i]);
  };
  put(3, title, 30);
  put(33, artist, 30);
  put(63, album, 30);
  put(93, year, 4);
  // A zero at 125 marks the next byte as a track number (ID3v1.1). Without a track both bytes get
  // letters, so they read as the end of the comment.
  if (track >= 0) {
    b[125] = 0;
    b[126] = uint8_t(track);
  } else {
    b[125] = 'x';
    b[126] = 'y';
  }
  b[127] = 12;
  return b;
}

Bytes FakeJpeg(size_t bytes, uint32_t seed) {
  Bytes b{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
  uint32_t x = seed;
  // Leaves room for the two-byte end marker, so the result is exactly bytes long from 22 up, and
  // 22 for anything smaller.
  while (b.size() + 2 < bytes) {
    x = x * 1664525u + 1013904223u;
    uint8_t v = uint8_t(x >> 24);
    if (b.back() == 0xFF && v == 0) v = 1;
    b.push_back(v);
  }
  if (b.back() == 0xFF) b.back() = 0xFE;
  b.push_back(0xFF);
  b.push_back(0xD9);
  return b;
}

Bytes ApicPayload(const std::string& mime, const Bytes& description, const Bytes& picture, uint8_t encoding) {
  Bytes b{encoding};
  PutText(b, mime);
  b.push_back(0);
  b.push_back(3);  // front cover
  b.insert(b.end(), description.begin(), description.end());
  b.push_back(0);
  if (encoding == 1 || encoding == 2) b.push_back(0);
  b.insert(b.end(), picture.begin(), picture.end());
  return b;
}

uint32_t MpegHeader(int version, int layer, int bitrateIndex, int sampleIndex, bool padding, bool mono) {
  uint32_t h = 0xFFE00000u;
  if (version == 1) h |= 3u << 19;
  else if (version == 2) h |= 2u << 19;
  // The layer is stored reversed, Layer III as 1. A version other than 1 or 2 leaves the version
  // bits zero, which means MPEG-2.5. MpegHeader(1, 3, 9, 0, false, false) gives 0xFFFB9000. An
  // index too large for its field would spill into the bits above it.
  h |= uint32_t(4 - layer) << 17;
  h |= 1u << 16;  // no CRC
  h |= uint32_t(bitrateIndex) << 12;
  h |= uint32_t(sampleIndex) << 10;
  if (padding) h |= 1u << 9;
  if (mono) h |= 3u << 6;
  return h;
}

Bytes MpegFrame(uint32_t header, int length) {
  Bytes b;
  PutBE(b, header, 4);
  // A length below 4 would cut off part of the header.
  b.resize(size_t(length), 0);
  return b;
}

Bytes CbrStream(int count) {
  Bytes b;
  // 144 * 128000 / 44100 is 417.96, cut to 417 as no frame is padded.
  const uint32_t h = MpegHeader(1, 3, 9, 0, false, false);  // 128 kbit/s, 44.1 kHz: 417 bytes
  for (int i = 0; i < count; ++i) {
    Bytes f = MpegFrame(h, 417);
    b.insert(b.end(), f.begin(), f.end());
  }
  return b;
}

Bytes XingStream(uint32_t frames, int realFrames) {
  Bytes first = MpegFrame(MpegHeader(1, 3, 9, 0, false, false), 417);
  // The Xing header follows the 4 header bytes and the 32 bytes of side information of MPEG-1
  // stereo. Its flags value 1 says that only the frame count follows, at 36 + 8 = 44. That count
  // is the caller's and need not match realFrames.
  const size_t at = 4 + 32;
  const uint8_t xing[] = {'X', 'i', 'n', 'g', 0, 0, 0, 1};
  std::copy(std::begin(xing), std::end(xing), first.begin() + long(at));
  for (int i = 0; i < 4; ++i) first[at + 8 + size_t(i)] = uint8_t(frames >> (24 - 8 * i));
  Bytes rest = CbrStream(realFrames);
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

Bytes WaveFile(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t avgBytes, uint16_t blockAlign,
               uint16_t bits, uint32_t dataBytes, const Bytes& extraChunks, int64_t declaredData) {
  Bytes b;
  PutText(b, "RIFF");
  PutLE(b, 0, 4);
  PutText(b, "WAVE");
  PutText(b, "fmt ");
  PutLE(b, 16, 4);
  PutLE(b, tag, 2);
  PutLE(b, channels, 2);
  PutLE(b, rate, 4);
  PutLE(b, avgBytes, 4);
  PutLE(b, blockAlign, 2);
  PutLE(b, bits, 2);
  b.insert(b.end(), extraChunks.begin(), extraChunks.end());
  PutText(b, "data");
  // The declared size may differ from the dataBytes zeros really appended, for files that are cut
  // short or lie about their length.
  PutLE(b, declaredData >= 0 ? uint32_t(declaredData) : dataBytes, 4);
  b.resize(b.size() + dataBytes, 0);
  // The RIFF size was written as 0 and is patched once the length is known: 1000 data bytes
  // without extra chunks make 1044 bytes, so 1036 is stored.
  uint32_t riff = uint32_t(b.size() - 8);
  for (int i = 0; i < 4; ++i) b[4 + size_t(i)] = uint8_t(riff >> (8 * i));
  return b;
}

void WriteSeed(const std::string& target, const std::string& name, const Bytes& bytes) {
  const char* dir = getenv("ORVANE_BUILD_DIR");
  // Without the variable nothing is written; a failed write is not reported either.
  if (!dir || !*dir) return;
  fs::path folder = fs::path(dir) / "seeds" / target;
  std::error_code ec;
  fs::create_directories(folder, ec);
  std::ofstream out(folder / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::u16string U(const std::string& utf8) { return plat::FromUtf8(utf8); }
std::string A(const std::u16string& text) { return plat::ToUtf8(text); }
