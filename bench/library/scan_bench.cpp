// The library scan over generated trees of 1 000, 10 000 and 100 000 music files
// against a plain readdir walk that builds the same sorted lists in the same process
// (and, as a second line, find(1) over the same tree); and SortPathList of 100 000
// shuffled paths against std::list::sort with the same comparator, of lists of
// whole strings and of lists of the same shared paths. The ratios are
// printed after the table (medians of the repetitions).
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/music_tree.h"
#include "library/scan.h"
#include "platform/files.h"
#include "platform/text.h"

// Times ScanLibrary, the plain walk and find over trees that main writes into one shared temporary
// folder, and times three sorts of a path list held in memory. A host path and a device path name
// the same tree: the plain walk reads the first and builds its lists from the second, so its
// output can be compared directly with the program's global lists. The scan and SortPathList are
// also checked against a reference after their timed loops, and a mismatch is reported through
// SkipWithError. The device root has to be set before the benchmarks run, because ScanLibrary is
// given only a device path.
extern char** environ;

namespace {

// Each size is a multiple of 1 000, so SizeName loses nothing in its division and MakeMusicTree,
// which writes 100 tracks per artist, produces the exact count the checks expect.
const int kSizes[] = {1000, 10000, 100000};

std::string SizeName(int tracks) { return std::to_string(tracks / 1000) + "k"; }
// Must keep the same last component as DeviceFolder: for 10 000 tracks, "<root>/Music 10k" here
// and "\Music 10k" there are one folder once the device root is set.
std::string HostFolder(const std::string& root, int tracks) { return root + "/Music " + SizeName(tracks); }
std::u16string DeviceFolder(int tracks) { return plat::FromUtf8("\\Music " + SizeName(tracks)); }

// Created on the first call and destroyed at normal program exit, which deletes the generated
// trees.
bench::TempTree& Tree() {
  static bench::TempTree tree;
  return tree;
}

// ---- The plain walk: readdir with the entry types the folder gives, a stat only
// for links and unknown types, the same music-name rule, the same order.

bool MusicName(const char* name) {
  // The length test comes first so that n - 4 cannot wrap below zero. For "a.mp3" n is 5, the dot
  // is found at index 1 and the three letters after it decide.
  const size_t n = std::strlen(name);
  if (n < 4 || name[n - 4] != '.') return false;
  auto lower = [](char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  const char a = lower(name[n - 3]), b = lower(name[n - 2]), c = lower(name[n - 1]);
  return (a == 'm' && b == 'p' && (c == '3' || c == '2')) || (a == 'w' && b == 'm' && c == 'a') ||
         (a == 'w' && b == 'a' && c == 'v');
}

struct PlainFolder {
  std::u16string path;
  std::vector<std::u16string> names;
};

// Adds a folder's own entry before those of its subfolders, and only if it holds music directly,
// so artist folders leave none. A folder that cannot be opened is passed over silently.
void PlainWalk(const std::string& host, const std::u16string& device, std::vector<PlainFolder>* out) {
  DIR* dir = opendir(host.c_str());
  if (!dir) return;
  // Subfolders are collected here and entered after closedir, so the recursion holds one directory
  // handle open at a time, however deep the tree.
  std::vector<std::string> subfolders;
  PlainFolder folder{device, {}};
  while (dirent* e = readdir(dir)) {
    const char* name = e->d_name;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    unsigned char type = e->d_type;
    if (type == DT_UNKNOWN || type == DT_LNK) {
      struct stat st;
      // Flags of 0 follow a link, so a link to a folder is walked as a folder; a dangling link
      // fails here and is skipped.
      if (fstatat(dirfd(dir), name, &st, 0) != 0) continue;
      type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    if (MusicName(name)) folder.names.push_back(plat::FromUtf8(name));
    else if (type == DT_DIR && name[0] != '.') subfolders.emplace_back(name);
  }
  closedir(dir);
  if (!folder.names.empty()) out->push_back(std::move(folder));
  for (const std::string& sub : subfolders) PlainWalk(host + "/" + sub, device + u"\\" + plat::FromUtf8(sub), out);
}

struct PlainLists {
  std::vector<std::u16string> folders;
  std::vector<std::u16string> tracks;
};

// Sorts the folders by path, then the names inside each, so tracks come out grouped by folder
// instead of sorted as one list of full paths.
PlainLists PlainScan(const std::string& host, const std::u16string& device) {
  std::vector<PlainFolder> found;
  PlainWalk(host, device, &found);
  auto less = [](const std::u16string& a, const std::u16string& b) { return CompareNames(a, b); };
  std::stable_sort(found.begin(), found.end(),
                   [&](const PlainFolder& a, const PlainFolder& b) { return less(a.path, b.path); });
  PlainLists lists;
  for (PlainFolder& f : found) {
    std::stable_sort(f.names.begin(), f.names.end(), less);
    // The path is still needed here, so it may be moved into the folder list only after this loop.
    for (const std::u16string& name : f.names) lists.tracks.push_back(f.path + u"\\" + name);
    lists.folders.push_back(std::move(f.path));
  }
  return lists;
}

// The program's lists after ScanLibrary, as vectors.
PlainLists ProgramLists() {
  PlainLists lists;
  for (PathNode* n = Library().MusicFolderList.head; n; n = n->next) lists.folders.push_back(n->path);
  for (PathNode* n = Library().LibraryTrackList.head; n; n = n->next) lists.tracks.push_back(n->path);
  return lists;
}

void BM_ScanLibrary(benchmark::State& state) {
  const int size = int(state.range(0));
  int tracks = 0;
  for (auto _ : state) {
    // Runs inside the timed loop, so its cost is part of the scan's figure.
    ResetLibraryState();
    tracks = ScanLibrary(DeviceFolder(size));
    benchmark::DoNotOptimize(tracks);
  }
  // Checks the lists left by the last iteration, outside the timing. For 1 000 tracks that means 1
  // 000 track paths and 100 album folders.
  const PlainLists plain = PlainScan(HostFolder(Tree().path, size), DeviceFolder(size));
  const PlainLists ours = ProgramLists();
  if (tracks != size || ours.tracks != plain.tracks || ours.folders != plain.folders)
    state.SkipWithError("the scan's lists differ from the plain walk's");
  state.counters["tracks"] = tracks;
}

void BM_PlainWalk(benchmark::State& state) {
  const int size = int(state.range(0));
  const std::string host = HostFolder(Tree().path, size);
  const std::u16string device = DeviceFolder(size);
  size_t tracks = 0;
  for (auto _ : state) {
    // The lists die at the end of each iteration, so freeing them is timed too.
    PlainLists lists = PlainScan(host, device);
    tracks = lists.tracks.size();
    benchmark::DoNotOptimize(lists.tracks.data());
  }
  if (tracks != size_t(size)) state.SkipWithError("wrong track count");
  state.counters["tracks"] = double(tracks);
}

void BM_Find(benchmark::State& state) {
  const std::string tree = HostFolder(Tree().path, int(state.range(0)));
  for (auto _ : state) {
    // find TREE -iname '*.mp3' > /dev/null: the walk as a command-line tool does it.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"find", tree.c_str(), "-iname", "*.mp3", nullptr};
    pid_t pid;
    const int spawned = posix_spawnp(&pid, "find", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      state.SkipWithError("find did not start");
      break;
    }
    int status = 0;
    // Waiting here makes each iteration cover find's whole run, from start to exit.
    waitpid(pid, &status, 0);
  }
}

// ---- Sorting 100 000 shuffled paths.

std::vector<std::u16string> ShuffledPaths() {
  // 100 artists x 10 albums x 100 tracks gives 100 000 distinct paths. They are only text; no such
  // files need to exist.
  std::vector<std::u16string> paths;
  for (int a = 0; a < 100; ++a)
    for (int b = 0; b < 10; ++b)
      for (int t = 0; t < 100; ++t)
        paths.push_back(plat::FromUtf8("\\Music 100k\\" + bench::ArtistName(a) + "\\" + bench::AlbumName(b) + "\\" +
                                       bench::TrackName(t)));
  // The fixed seed gives each of the sort benchmarks the same shuffled order.
  std::mt19937 random(20240611);
  std::shuffle(paths.begin(), paths.end(), random);
  return paths;
}

void BM_SortPathList(benchmark::State& state) {
  const std::vector<std::u16string> paths = ShuffledPaths();
  PathList list;
  for (const std::u16string& p : paths) AppendPath(list, p);
  // Remembers the nodes in shuffled order. Relinking them restores the input only as long as
  // SortPathList moves links and leaves each path in its node.
  std::vector<PathNode*> order;
  for (PathNode* n = list.head; n; n = n->next) order.push_back(n);
  for (auto _ : state) {
    state.PauseTiming();
    // Back to the shuffled order.
    PathNode* prev = nullptr;
    for (PathNode* n : order) {
      n->prev = prev;
      if (prev) prev->next = n;
      prev = n;
    }
    // The last node may have had a successor after the previous sort; without this the chain would
    // not end at the tail.
    prev->next = nullptr;
    list.head = order.front();
    list.tail = prev;
    state.ResumeTiming();
    SortPathList(list);
    benchmark::DoNotOptimize(list.head);
  }
  std::vector<std::u16string> expect = paths;
  std::stable_sort(expect.begin(), expect.end(),
                   [](const std::u16string& a, const std::u16string& b) { return CompareNames(a, b); });
  size_t i = 0;
  bool same = list.count == int(expect.size());
  for (PathNode* n = list.head; same && n; n = n->next) same = n->path == expect[i++];
  if (!same) state.SkipWithError("SortPathList's order differs from a stable sort's");
}

// std::list::sort of the same paths with the same comparison, each list element a
// path as the element type holds it: a whole string, or the lists' own SharedPath
// (as in a PathNode).
template <typename Element>
void StdListSort(benchmark::State& state) {
  const std::vector<std::u16string> paths = ShuffledPaths();
  std::list<Element> list;
  for (const std::u16string& p : paths) list.push_back(Element(p));
  // List iterators stay valid through sort and splice, so this order can be replayed before every
  // iteration.
  std::vector<typename std::list<Element>::iterator> order;
  for (auto it = list.begin(); it != list.end(); ++it) order.push_back(it);
  for (auto _ : state) {
    state.PauseTiming();
    // Moving each element to the end in turn rebuilds the order: for a, b, c, a sorted list c a b
    // becomes c b a, then c a b, then a b c.
    for (auto it : order) list.splice(list.end(), list, it);  // back to the shuffled order
    state.ResumeTiming();
    list.sort([](const Element& a, const Element& b) { return CompareNames(a, b); });
    benchmark::DoNotOptimize(&list.front());
  }
}
void BM_StdListSort(benchmark::State& state) { StdListSort<std::u16string>(state); }
void BM_StdListSortShared(benchmark::State& state) { StdListSort<SharedPath>(state); }

}  // namespace

int main(int argc, char** argv) {
  std::vector<bench::RatioPair> pairs;
  for (int size : kSizes) {
    bench::MakeMusicTree(HostFolder(Tree().path, size), size);
    // The library appends "/" and the argument to a benchmark's name, so the pairs must use names
    // such as "BM_ScanLibrary/1000" to match; the sorts take no argument and have no suffix.
    std::string arg = "/";
    arg += std::to_string(size);
    pairs.push_back({"BM_ScanLibrary" + arg, "BM_PlainWalk" + arg, "ScanLibrary / plain walk, " + SizeName(size), 1.5});
    pairs.push_back({"BM_ScanLibrary" + arg, "BM_Find" + arg, "ScanLibrary / find(1), " + SizeName(size), 0});
  }
  pairs.push_back({"BM_SortPathList", "BM_StdListSort", "SortPathList / std::list<u16string>::sort, 100k", 1.0});
  pairs.push_back({"BM_SortPathList", "BM_StdListSortShared", "SortPathList / std::list<SharedPath>::sort, 100k", 1.0});
  plat::FilesSetDeviceRoot(Tree().path);
  // The sorts first, each on a heap in the same state (the scans leave theirs
  // scattered).
  benchmark::RegisterBenchmark("BM_SortPathList", BM_SortPathList)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_StdListSort", BM_StdListSort)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_StdListSortShared", BM_StdListSortShared)->Unit(benchmark::kMillisecond);
  for (int size : kSizes) {
    benchmark::RegisterBenchmark("BM_ScanLibrary", BM_ScanLibrary)->Arg(size)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PlainWalk", BM_PlainWalk)->Arg(size)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Find", BM_Find)->Arg(size)->Unit(benchmark::kMillisecond);
  }
  bench::MedianReporter reporter;
  bench::RunWithRatios(argc, argv, pairs, &reporter);
  return 0;
}
