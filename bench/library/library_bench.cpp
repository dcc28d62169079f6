// Tags plus duration of 1 000 MP3 files against TagLib's MPEG::File reading the same
// files (the library scan is measured in scan_bench.cpp). The MP3s are made as an encoder and a tagger make them: an ID3v2.4
// tag (syncsafe frame sizes) with title, artist, album, track and a real 60 KB JPEG
// cover (one per album), then a LAME-style first frame ("Info" header with frame and
// byte counts, table of contents and encoder tag) and 200 frames of a 128 kbit/s
// stream with their padding and seeded data. Prints the ratio at the end (medians of
// the repetitions).
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "library/media_probe.h"
#include "platform/files.h"
#include "tests/gfx/image_fixtures.h"

#ifdef ORVANE_HAVE_TAGLIB
#include <mpegfile.h>
#include <tag.h>
#endif

namespace {

namespace fs = std::filesystem;

struct Fixture {
  std::string root;      // device root: <root>/mp3
  std::vector<std::string> mp3Hosts;
  std::vector<std::u16string> mp3Devices;
};
Fixture& Fix() {
  static Fixture f;
  return f;
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A version 2.4 frame: its size as a syncsafe number.
Bytes Frame(const char* id, const Bytes& payload) {
  Bytes b(10 + payload.size(), 0);
  std::memcpy(b.data(), id, 4);
  const uint32_t n = uint32_t(payload.size());
  b[4] = uint8_t((n >> 21) & 0x7F), b[5] = uint8_t((n >> 14) & 0x7F), b[6] = uint8_t((n >> 7) & 0x7F),
  b[7] = uint8_t(n & 0x7F);
  std::memcpy(b.data() + 10, payload.data(), payload.size());
  return b;
}

Bytes Text(const std::string& s) {
  Bytes b(s.size() + 1, 0);
  std::memcpy(b.data() + 1, s.data(), s.size());
  return b;
}

// A photograph-like cover of about 60 KB.
Bytes Cover(uint32_t seed) {
  JpegOptions options;
  options.quality = 85;
  return MakeJpeg(PhotoLike(500, 500, seed, {{125, 70}, {25, 30}, {5, 12}}, {400, 450, 40, 460}), options);
}

constexpr int kFrames = 200;  // audio frames after the first one
constexpr uint32_t kFrameHeader = 0xFFFB9000u;  // MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, stereo

void PutBE(Bytes* b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*b)[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

// The stream: a LAME-style first frame, then kFrames frames of 417 or 418 bytes (the
// padding keeps the average at 144000 x 128 / 44100 = 417.96), each a header, 32
// bytes of side information and seeded main data.
Bytes Stream(uint32_t seed) {
  std::vector<int> lengths;
  int fraction = 0;
  for (int i = 0; i <= kFrames; ++i) {
    fraction += 144000 * 128 % 44100;
    const bool padded = fraction >= 44100;
    if (padded) fraction -= 44100;
    lengths.push_back(417 + (padded ? 1 : 0));
  }
  size_t total = 0;
  for (int n : lengths) total += size_t(n);
  Bytes s(total, 0);
  uint32_t x = seed;
  size_t at = 0;
  for (int i = 0; i <= kFrames; ++i) {
    PutBE(&s, at, kFrameHeader | (lengths[size_t(i)] == 418 ? 0x200u : 0));
    if (i > 0) {
      for (size_t k = at + 4; k < at + size_t(lengths[size_t(i)]); ++k) {
        x = x * 1664525u + 1013904223u;
        s[k] = uint8_t(x >> 24);
      }
    }
    at += size_t(lengths[size_t(i)]);
  }
  // The first frame: side information of zeros, then the "Info" header of a
  // constant-bit-rate LAME file (flags: frames, bytes, table of contents, quality).
  size_t info = 4 + 32;
  std::memcpy(s.data() + info, "Info", 4);
  PutBE(&s, info + 4, 0x0F);
  PutBE(&s, info + 8, kFrames + 1);
  PutBE(&s, info + 12, uint32_t(total));
  for (int i = 0; i < 100; ++i) s[info + 16 + size_t(i)] = uint8_t(i * 256 / 100);
  PutBE(&s, info + 116, 57);  // quality
  const size_t lame = info + 120;
  std::memcpy(s.data() + lame, "LAME3.100", 9);
  s[lame + 9] = 0x01;        // tag revision 0, constant bit rate
  s[lame + 10] = 170;        // lowpass 17 kHz
  s[lame + 20] = 128;        // bit rate
  s[lame + 21] = 0x24, s[lame + 22] = 0x00, s[lame + 23] = 0x00;  // encoder delay 576, padding 0
  PutBE(&s, lame + 28, uint32_t(total));  // music length
  return s;
}

// One MP3: the tag (title, artist, album, track, the album's cover, padding) and the stream.
Bytes Mp3(int n, const Bytes& cover) {
  Bytes frames = Frame("TIT2", Text("Title " + std::to_string(n)));
  Bytes f2 = Frame("TPE1", Text("Artist " + std::to_string(n / 100)));
  Bytes f3 = Frame("TALB", Text("Album " + std::to_string(n / 10)));
  Bytes f4 = Frame("TRCK", Text(std::to_string(n % 10 + 1) + "/10"));
  // Encoding 0, "image/jpeg" with its zero, front cover, empty description, the picture.
  static const uint8_t kHead[] = {0, 'i', 'm', 'a', 'g', 'e', '/', 'j', 'p', 'e', 'g', 0, 3, 0};
  Bytes apic(sizeof kHead + cover.size());
  std::memcpy(apic.data(), kHead, sizeof kHead);
  std::memcpy(apic.data() + sizeof kHead, cover.data(), cover.size());
  Bytes f5 = Frame("APIC", apic);
  for (const Bytes* f : {&f2, &f3, &f4, &f5}) frames.insert(frames.end(), f->begin(), f->end());
  frames.resize(frames.size() + 1024, 0);  // padding
  const uint32_t size = uint32_t(frames.size());
  const Bytes stream = Stream(uint32_t(n) + 1);
  const uint8_t header[10] = {'I', 'D', '3', 4, 0, 0, uint8_t((size >> 21) & 0x7F), uint8_t((size >> 14) & 0x7F),
                              uint8_t((size >> 7) & 0x7F), uint8_t(size & 0x7F)};
  Bytes file(10 + frames.size() + stream.size());
  std::memcpy(file.data(), header, 10);
  std::memcpy(file.data() + 10, frames.data(), frames.size());
  std::memcpy(file.data() + 10 + frames.size(), stream.data(), stream.size());
  return file;
}

// The stream's own length: every frame of 1152 samples, the "Info" frame included
// (as the decoders count it).
constexpr double kStreamMs = (kFrames + 1) * 1152 / 44100.0 * 1000;

void BuildFixture() {
  Fixture& f = Fix();
  char pattern[] = "/tmp/orvane-bench-library-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (!made) std::abort();
  f.root = made;
  fs::create_directories(f.root + "/mp3");
  Bytes cover;
  for (int n = 0; n < 1000; ++n) {
    if (n % 10 == 0) cover = Cover(uint32_t(n / 10) + 1);
    std::string name = "song" + std::to_string(n) + ".mp3";
    WriteBytes(f.root + "/mp3/" + name, Mp3(n, cover));
    f.mp3Hosts.push_back(f.root + "/mp3/" + name);
    std::u16string device = u"\\mp3\\";
    for (char c : name) device.push_back(char16_t(c));
    f.mp3Devices.push_back(device);
  }
  plat::FilesSetDeviceRoot(f.root);
}

void RemoveFixture() {
  std::error_code ec;
  if (!Fix().root.empty()) fs::remove_all(Fix().root, ec);
}

void BM_TagsAndDuration(benchmark::State& state) {
  const Fixture& f = Fix();
  uint64_t ms = 0;
  int wrong = 0;
  for (auto _ : state) {
    for (const std::u16string& path : f.mp3Devices) {
      ProbeLock();
      if (ProbeOpen(path.c_str())) ms += ProbeDurationMs();
      if (std::abs(double(ProbeDurationMs()) - kStreamMs) > kStreamMs / 100) ++wrong;
      TagInfo info;
      std::memset(&info, 0, sizeof info);
      ProbeReadTags(&info, true, nullptr);
      if (info.track == 0 || info.album[0] == 0) ++wrong;  // the frames after the cover were read
      benchmark::DoNotOptimize(info.title[0]);
      ProbeClose();
      ProbeUnlock();
    }
  }
  if (wrong) state.SkipWithError("wrong tags or duration");
  state.counters["files"] = double(f.mp3Devices.size());
  benchmark::DoNotOptimize(ms);
}

// The parts of the above, for finding where the time goes.
void BM_PartSniff(benchmark::State& state) {
  for (auto _ : state)
    for (const std::u16string& path : Fix().mp3Devices) benchmark::DoNotOptimize(SniffMpegAudio(path.c_str()));
}
void BM_PartProbeOpen(benchmark::State& state) {
  for (auto _ : state)
    for (const std::u16string& path : Fix().mp3Devices) {
      benchmark::DoNotOptimize(ProbeOpen(path.c_str()));
      ProbeClose();
    }
}
void BM_PartReadTags(benchmark::State& state) {
  for (auto _ : state)
    for (const std::u16string& path : Fix().mp3Devices) {
      TagInfo info;
      std::memset(&info, 0, sizeof info);
      benchmark::DoNotOptimize(ReadTags(path.c_str(), &info, true, nullptr));
    }
}

#ifdef ORVANE_HAVE_TAGLIB
void BM_TagLibBaseline(benchmark::State& state) {
  const Fixture& f = Fix();
  uint64_t ms = 0;
  int wrong = 0;
  for (auto _ : state) {
    for (const std::string& path : f.mp3Hosts) {
      TagLib::MPEG::File file(path.c_str(), true, TagLib::AudioProperties::Average);
      if (file.isValid() && file.tag()) benchmark::DoNotOptimize(file.tag()->title().size());
      if (!file.isValid() || !file.tag() || file.tag()->track() == 0) ++wrong;
      const int length = file.isValid() && file.audioProperties() ? file.audioProperties()->lengthInMilliseconds() : 0;
      if (std::abs(double(length) - kStreamMs) > kStreamMs / 100) ++wrong;
      ms += uint64_t(length);
    }
  }
  if (wrong) state.SkipWithError("TagLib read wrong tags or duration");
  state.counters["files"] = double(f.mp3Hosts.size());
  benchmark::DoNotOptimize(ms);
}
#endif

}  // namespace

BENCHMARK(BM_TagsAndDuration)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartSniff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartProbeOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartReadTags)->Unit(benchmark::kMillisecond);
#ifdef ORVANE_HAVE_TAGLIB
BENCHMARK(BM_TagLibBaseline)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char** argv) {
  BuildFixture();
  bench::MedianReporter reporter;
  bench::RunWithRatios(argc, argv,
                       {{"BM_TagsAndDuration", "BM_TagLibBaseline", "ProbeOpen + ProbeReadTags / TagLib MPEG::File", 0.5},
                        {"BM_PartProbeOpen", "BM_TagLibBaseline", "  of it ProbeOpen / TagLib MPEG::File", 0},
                        {"BM_PartReadTags", "BM_TagLibBaseline", "  ReadTags alone / TagLib MPEG::File", 0}},
                       &reporter);
  RemoveFixture();
  return 0;
}
