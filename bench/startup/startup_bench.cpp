// The start of the real program (headless, virtual clock, simulated player) with a
// library of 10 000 and 100 000 generated tracks against the same start with an
// empty library. Each run starts the process, draws the first frame and quits at
// once (the script is one "quit"); the line's time is the whole run, its counter
// peak_MiB the process's peak resident memory. The second argument 1 is a start
// that resumes the library's first track (the play queue is built; the album
// table waits until the album flow is opened) and plays it for 2 s of virtual
// time before quitting. The ratios, and the goal for 100 000 tracks (under 300 ms
// and under 40 MiB), are printed after the table.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/music_tree.h"
#include "platform/registry.h"
#include "platform/text.h"

extern char** environ;

namespace {

bench::TempTree& Tree() {
  static bench::TempTree tree;
  return tree;
}
std::string Config(int tracks, bool playing) {
  return Tree().path + "/cfg" + std::to_string(tracks) + (playing ? "p" : "");
}
std::string Program() { return Tree().path + "/prog"; }
std::string MusicFolder(int tracks) { return tracks ? "Music " + std::to_string(tracks / 1000) + "k" : "Empty"; }

// The settings key of a run that is not the first, with LastFolder naming the library.
bool PresetSettings(int tracks, bool playing) {
  std::filesystem::create_directories(Config(tracks, playing));
  if (!plat::RegistryOpen(Config(tracks, playing))) return false;
  plat::HKEY key;
  bool ok = plat::RegCreateKeyEx(plat::HKEY_CURRENT_USER, u"Software\\Vantrel\\Orvane", &key, nullptr) ==
            plat::ERROR_SUCCESS;
  if (ok) {
    const uint32_t one = 1, zero = 0;
    std::u16string folder = u"\\";
    folder += plat::FromUtf8(MusicFolder(tracks));
    plat::RegSetValueEx(key, u"SaveLastMusic", plat::REG_DWORD, reinterpret_cast<const uint8_t*>(&one), 4);
    plat::RegSetValueEx(key, u"DebugOn", plat::REG_DWORD, reinterpret_cast<const uint8_t*>(&zero), 4);
    plat::RegSetValueEx(key, u"LastFolder", plat::REG_SZ, reinterpret_cast<const uint8_t*>(folder.c_str()),
                        uint32_t((folder.size() + 1) * 2));
    if (playing && tracks) {
      const std::u16string track =
          folder + u"\\" + plat::FromUtf8(bench::ArtistName(0) + "\\" + bench::AlbumName(0) + "\\" + bench::TrackName(0));
      plat::RegSetValueEx(key, u"LastMusic", plat::REG_SZ, reinterpret_cast<const uint8_t*>(track.c_str()),
                          uint32_t((track.size() + 1) * 2));
    }
    plat::RegFlushKey(key);
    plat::RegCloseKey(key);
  }
  plat::RegistryClose();
  return ok;
}

void BuildFixture() {
  std::filesystem::create_directories(Program() + "/gfx");
  for (const auto& entry : std::filesystem::directory_iterator(ORVANE_BUILD_DIR "/gfx"))
    if (entry.path().extension() == ".png")
      std::filesystem::copy_file(entry.path(), Program() + "/gfx/" + entry.path().filename().string());
  std::ofstream(Tree().path + "/quit.txt") << "quit\n";
  std::ofstream(Tree().path + "/play.txt") << "wait 2000\nquit\n";
  std::filesystem::create_directories(Tree().path + "/Empty");
  for (int tracks : {10000, 100000}) bench::MakeMusicTree(Tree().path + "/" + MusicFolder(tracks), tracks);
}

// Runs the program once; false when it did not start or did not end with 0.
bool RunOnce(int tracks, bool playing, double* peakMiB) {
  const std::string binary = ORVANE_BUILD_DIR "/orvane";
  const std::string config = Config(tracks, playing), program = Program(), root = Tree().path,
                    script = Tree().path + (playing ? "/play.txt" : "/quit.txt");
  const char* argv[] = {binary.c_str(), "--headless", "--clock", "virtual", "--player", "sim", "--audio", "none",
                        "--script", script.c_str(), "--config-dir", config.c_str(), "--program-dir",
                        program.c_str(), "--device-root", root.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  *peakMiB = double(usage.ru_maxrss) / 1024.0;  // KiB
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_Startup(benchmark::State& state) {
  const int tracks = int(state.range(0));
  const bool playing = state.range(1) != 0;
  if (!PresetSettings(tracks, playing)) {
    state.SkipWithError("the settings could not be written");
    return;
  }
  double peak = 0, sum = 0;
  for (auto _ : state) {
    if (!RunOnce(tracks, playing, &peak)) {
      state.SkipWithError("the program did not start and quit");
      break;
    }
    sum += peak;
  }
  state.counters["peak_MiB"] = benchmark::Counter(sum, benchmark::Counter::kAvgIterations);
}

}  // namespace

int main(int argc, char** argv) {
  BuildFixture();
  // --print-fixture: the folders and the command lines of the 100k starts (the
  // first frame, then the start that plays), kept for profiling by hand (remove
  // the folder afterwards).
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--print-fixture") {
      for (bool playing : {false, true}) {
        PresetSettings(100000, playing);
        std::printf("%s/orvane --headless --clock virtual --player sim --audio none --script %s/%s "
                    "--config-dir %s --program-dir %s --device-root %s\n",
                    ORVANE_BUILD_DIR, Tree().path.c_str(), playing ? "play.txt" : "quit.txt",
                    Config(100000, playing).c_str(), Program().c_str(), Tree().path.c_str());
      }
      Tree().path.clear();  // kept
      return 0;
    }
  for (int playing : {0, 1})
    for (int tracks : {0, 10000, 100000})
      benchmark::RegisterBenchmark("BM_Startup", BM_Startup)
          ->Args({tracks, playing})
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
  bench::MedianReporter reporter;
  bench::RunWithRatios(argc, argv, {}, &reporter);
  // In the shared ratio shape: the time to the first frame of a start, and the peak
  // memory of a start that plays, each against the same start with an empty library.
  auto figure = [&](int tracks, bool playing, double* ms, double* mib) {
    const std::string name = "BM_Startup/" + std::to_string(tracks) + "/" + std::to_string(int(playing)) + "/real_time";
    if (!reporter.seconds.count(name)) return false;
    *ms = reporter.seconds.at(name) * 1e3;
    *mib = reporter.counters[name]["peak_MiB"];
    return true;
  };
  auto text = [](const char* format, double a, double b) {
    char line[64];
    std::snprintf(line, sizeof line, format, a, b);
    return std::string(line);
  };
  for (int playing : {0, 1}) {
    double emptyMs = 0, emptyMiB = 0;
    if (!figure(0, playing, &emptyMs, &emptyMiB)) continue;
    for (int tracks : {10000, 100000}) {
      double ms = 0, mib = 0;
      if (!figure(tracks, playing, &ms, &mib)) continue;
      const std::string what = std::string(playing ? "start playing, peak memory, " : "start-up to the first frame, ") +
                               std::to_string(tracks / 1000) + "k tracks";
      if (playing)
        bench::MedianReporter::PrintRatioLine(what, text("%.1f MiB (%.0f ms)", mib, ms),
                                              text("%.1f MiB (%.0f ms)", emptyMiB, emptyMs), mib / emptyMiB,
                                              tracks == 100000 ? std::string("under 40 MiB ") + (mib < 40 ? "ok" : "OVER") : "-");
      else
        bench::MedianReporter::PrintRatioLine(what, text("%.0f ms (%.1f MiB)", ms, mib),
                                              text("%.0f ms (%.1f MiB)", emptyMs, emptyMiB), ms / emptyMs,
                                              tracks == 100000 ? std::string("under 300 ms ") + (ms < 300 ? "ok" : "OVER") : "-");
    }
  }
  std::printf("(medians of %d repetitions)\n", reporter.FewestRepetitions());
  return 0;
}
