// The library scan over 10 000 music files in 1 000 folders against find(1) over
// the same tree, and tags plus duration of 1 000 MP3 files (ID3v2.3 with a 60 KB
// cover) against TagLib reading the same files. Prints both ratios at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "library/media_probe.h"
#include "library/scan.h"
#include "platform/files.h"

#ifdef ORVANE_HAVE_TAGLIB
#include <fileref.h>
#include <tag.h>
#endif

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

struct Fixture {
  std::string root;      // device root: <root>/tree and <root>/mp3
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

Bytes Frame(const char* id, const Bytes& payload) {
  Bytes b(10 + payload.size(), 0);
  std::memcpy(b.data(), id, 4);
  const uint32_t n = uint32_t(payload.size());
  b[4] = uint8_t(n >> 24), b[5] = uint8_t(n >> 16), b[6] = uint8_t(n >> 8), b[7] = uint8_t(n);
  std::memcpy(b.data() + 10, payload.data(), payload.size());
  return b;
}

Bytes Text(const std::string& s) {
  Bytes b(s.size() + 1, 0);
  std::memcpy(b.data() + 1, s.data(), s.size());
  return b;
}

// An MP3 of 200 CBR frames (128 kbit/s, 44.1 kHz) behind an ID3v2.3 tag with a
// title, artist, album, track and a 60 KB JPEG-looking cover.
Bytes Mp3(int n, uint32_t seed) {
  Bytes frames = Frame("TIT2", Text("Title " + std::to_string(n)));
  Bytes f2 = Frame("TPE1", Text("Artist " + std::to_string(n / 10)));
  Bytes f3 = Frame("TALB", Text("Album " + std::to_string(n / 10)));
  Bytes f4 = Frame("TRCK", Text(std::to_string(n % 10 + 1) + "/10"));
  for (const Bytes* f : {&f2, &f3, &f4}) frames.insert(frames.end(), f->begin(), f->end());
  // Encoding 0, "image/jpeg" with its zero, front cover, empty description, JPEG start.
  static const uint8_t kHead[] = {0, 'i', 'm', 'a', 'g', 'e', '/', 'j', 'p', 'e', 'g', 0, 3, 0,
                                  0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0};
  Bytes apic(std::begin(kHead), std::end(kHead));
  apic.reserve(apic.size() + 60 * 1024 + 2);
  uint32_t x = seed;
  for (int i = 0; i < 60 * 1024; ++i) {
    x = x * 1664525u + 1013904223u;  // fixed-seed generator
    uint8_t b = uint8_t(x >> 24);
    apic.push_back(b == 0xFF ? 0xFE : b);
  }
  apic.push_back(0xFF);
  apic.push_back(0xD9);
  Bytes pf = Frame("APIC", apic);
  frames.insert(frames.end(), pf.begin(), pf.end());
  frames.resize(frames.size() + 512, 0);  // padding
  const uint32_t size = uint32_t(frames.size());
  Bytes file(10 + frames.size() + 200 * 417, 0);
  const uint8_t header[10] = {'I', 'D', '3', 3, 0, 0, uint8_t((size >> 21) & 0x7F), uint8_t((size >> 14) & 0x7F),
                              uint8_t((size >> 7) & 0x7F), uint8_t(size & 0x7F)};
  std::memcpy(file.data(), header, 10);
  std::memcpy(file.data() + 10, frames.data(), frames.size());
  for (int i = 0; i < 200; ++i) {
    uint8_t* frame = file.data() + 10 + frames.size() + size_t(i) * 417;
    frame[0] = 0xFF, frame[1] = 0xFB, frame[2] = 0x90, frame[3] = 0x00;
  }
  return file;
}

void BuildFixture() {
  Fixture& f = Fix();
  char pattern[] = "/tmp/orvane-bench-library-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (!made) std::abort();
  f.root = made;
  // 100 artists x 10 albums = 1 000 folders, 10 tracks each, and a cover per album.
  for (int a = 0; a < 100; ++a)
    for (int b = 0; b < 10; ++b) {
      std::string folder = f.root + "/tree/Artist " + std::to_string(a) + "/Album " + std::to_string(b);
      fs::create_directories(folder);
      for (int t = 0; t < 10; ++t) WriteBytes(folder + "/" + std::to_string(t) + " Track.mp3", {});
      WriteBytes(folder + "/folder.jpg", {});
    }
  fs::create_directories(f.root + "/mp3");
  for (int n = 0; n < 1000; ++n) {
    std::string name = "song" + std::to_string(n) + ".mp3";
    WriteBytes(f.root + "/mp3/" + name, Mp3(n, uint32_t(n) + 1));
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

void BM_ScanLibrary(benchmark::State& state) {
  int tracks = 0;
  for (auto _ : state) {
    ResetLibraryState();
    tracks = ScanLibrary(u"\\tree");
    benchmark::DoNotOptimize(tracks);
  }
  if (tracks != 10000) state.SkipWithError("wrong track count");
  state.counters["tracks"] = tracks;
}

void BM_FindBaseline(benchmark::State& state) {
  const std::string tree = Fix().root + "/tree";
  for (auto _ : state) {
    // find TREE -name '*.mp3' > /dev/null: the same walk as a command-line tool does it.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"find", tree.c_str(), "-iname", "*.mp3", nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "find", &actions, nullptr, const_cast<char* const*>(argv), environ) != 0) {
      state.SkipWithError("find did not start");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
  }
}

void BM_TagsAndDuration(benchmark::State& state) {
  const Fixture& f = Fix();
  uint64_t ms = 0;
  for (auto _ : state) {
    for (const std::u16string& path : f.mp3Devices) {
      ProbeLock();
      if (ProbeOpen(path.c_str())) ms += ProbeDurationMs();
      TagInfo info;
      std::memset(&info, 0, sizeof info);
      ProbeReadTags(&info, true, nullptr);
      benchmark::DoNotOptimize(info.title[0]);
      ProbeClose();
      ProbeUnlock();
    }
  }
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
  for (auto _ : state) {
    for (const std::string& path : f.mp3Hosts) {
      TagLib::FileRef file(path.c_str(), true, TagLib::AudioProperties::Average);
      if (!file.isNull() && file.tag()) benchmark::DoNotOptimize(file.tag()->title().size());
      if (!file.isNull() && file.audioProperties()) ms += uint64_t(file.audioProperties()->lengthInMilliseconds());
    }
  }
  state.counters["files"] = double(f.mp3Hosts.size());
  benchmark::DoNotOptimize(ms);
}
#endif

// Keeps each benchmark's time per iteration to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds;
  RatioReporter() : ConsoleReporter(OO_Tabular) {}  // no colour codes
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        seconds[run.benchmark_name().substr(0, run.benchmark_name().find('/'))] = run.GetAdjustedRealTime();  // ms
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

BENCHMARK(BM_ScanLibrary)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FindBaseline)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TagsAndDuration)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PartSniff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartProbeOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartReadTags)->Unit(benchmark::kMillisecond);
#ifdef ORVANE_HAVE_TAGLIB
BENCHMARK(BM_TagLibBaseline)->Unit(benchmark::kMillisecond)->MinTime(1.0);
#endif

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BuildFixture();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* ours, const char* base, const char* what, double target) {
    auto a = reporter.seconds.find(ours), b = reporter.seconds.find(base);
    if (a == reporter.seconds.end() || b == reporter.seconds.end() || b->second <= 0) return;
    std::printf("ratio %s: %.2f (target at most %.2f)\n", what, a->second / b->second, target);
  };
  ratio("BM_ScanLibrary", "BM_FindBaseline", "ScanLibrary / find", 2.0);
  ratio("BM_TagsAndDuration", "BM_TagLibBaseline", "ReadTags+ProbeOpen / TagLib", 0.5);
  RemoveFixture();
  return 0;
}
