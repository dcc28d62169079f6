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

void PutBE(Bytes& b, uint32_t v, int n) {
  for (int i = n - 1; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
}

Bytes Frame(const char* id, const Bytes& payload) {
  Bytes b(id, id + 4);
  PutBE(b, uint32_t(payload.size()), 4);
  PutBE(b, 0, 2);
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

Bytes Text(const std::string& s) {
  Bytes b{0};
  b.insert(b.end(), s.begin(), s.end());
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
  Bytes apic{0};
  const char mime[] = "image/jpeg";
  apic.insert(apic.end(), mime, mime + sizeof mime);  // with its zero
  apic.push_back(3);
  apic.push_back(0);  // empty description
  const Bytes jpegHead{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0};
  apic.insert(apic.end(), jpegHead.begin(), jpegHead.end());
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
  Bytes file{'I', 'D', '3', 3, 0, 0};
  const uint32_t size = uint32_t(frames.size());
  for (int shift : {21, 14, 7, 0}) file.push_back((size >> shift) & 0x7F);
  file.insert(file.end(), frames.begin(), frames.end());
  for (int i = 0; i < 200; ++i) {
    Bytes frame{0xFF, 0xFB, 0x90, 0x00};
    frame.resize(417, 0);
    file.insert(file.end(), frame.begin(), frame.end());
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
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        seconds[run.benchmark_name()] = run.GetAdjustedRealTime();  // all in milliseconds
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

BENCHMARK(BM_ScanLibrary)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FindBaseline)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TagsAndDuration)->Unit(benchmark::kMillisecond)->MinTime(1.0);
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
