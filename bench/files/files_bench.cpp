// Opening names through the platform's file service in folders of 1 000, 10 000 and
// 100 000 entries: a name in other letter case (it opens) and a missing name (the
// cover search asks for folder.jpg and cover.jpg in every music folder) against an
// exact-case open in the same folder. Also the attribute question and an open by a
// deep path. And the first question in each of 1 000 album folders, as the cover
// search asks it once per folder (the folder's name index not yet made): a missing
// cover.jpg and a Folder.JPG that is folder.jpg, against the exact open of
// folder.jpg in the same folders. The ratios are printed after the table (medians
// of the repetitions).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/music_tree.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

const int kSizes[] = {1000, 10000, 100000};

bench::TempTree& Tree() {
  static bench::TempTree tree;
  return tree;
}

std::string Folder(int entries) { return "big" + std::to_string(entries); }

// The entry names: "Track 000042 of the folder.mp3".
std::string EntryName(int i) {
  char name[64];
  std::snprintf(name, sizeof name, "Track %06d of the folder.mp3", i);
  return name;
}

void MakeFolder(int entries) {
  const std::string folder = Tree().path + "/" + Folder(entries);
  std::filesystem::create_directories(folder);
  for (int i = 0; i < entries; ++i) {
    const int fd = open((folder + "/" + EntryName(i)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
  }
}

std::u16string DevicePath(int entries, const std::string& name) {
  std::string path = "\\";
  path += Folder(entries);
  path += "\\";
  path += name;
  return plat::FromUtf8(path);
}

// The name in the middle of the folder, as spelled, in upper case, and a missing one.
std::u16string Exact(int entries) { return DevicePath(entries, EntryName(entries / 2)); }
std::u16string OtherCase(int entries) {
  std::string name = EntryName(entries / 2);
  for (char& c : name) c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
  return DevicePath(entries, name);
}
std::u16string Missing(int entries) { return DevicePath(entries, "folder.jpg"); }

// Opens the path next() gives for each iteration; fails the line when it does not
// open (or does) as expected.
template <typename Next>
void Open(benchmark::State& state, Next next, bool opens) {
  for (auto _ : state) {
    const std::u16string& path = next();
    plat::FileHandle f = plat::CreateFile(path.c_str(), plat::GENERIC_READ, plat::FILE_SHARE_READ, plat::OPEN_EXISTING, 0);
    if ((f != plat::kInvalidFile) != opens) {
      state.SkipWithError(opens ? "the name did not open" : "a missing name opened");
      break;
    }
    if (f != plat::kInvalidFile) plat::CloseFile(f);
  }
}

void Open(benchmark::State& state, const std::u16string& path, bool opens) {
  Open(state, [&]() -> const std::u16string& { return path; }, opens);
}

void BM_OpenExact(benchmark::State& state) { Open(state, Exact(int(state.range(0))), true); }
void BM_OpenOtherCase(benchmark::State& state) { Open(state, OtherCase(int(state.range(0))), true); }
void BM_OpenMissing(benchmark::State& state) { Open(state, Missing(int(state.range(0))), false); }

// ---- The first question in each album folder of a library of 1 000 albums (more
// folders than the name indexes kept), one folder after the other.

constexpr int kAlbumTracks = 10000;

const std::vector<std::u16string>& AlbumFolders() {
  static const std::vector<std::u16string> folders = [] {
    std::vector<std::u16string> list;
    for (int a = 0; a < kAlbumTracks / 100; ++a)
      for (int b = 0; b < 10; ++b)
        list.push_back(plat::FromUtf8("\\albums\\" + bench::ArtistName(a) + "\\" + bench::AlbumName(b) + "\\"));
    return list;
  }();
  return folders;
}

void FirstQuestionPerFolder(benchmark::State& state, const char16_t* name, bool opens) {
  std::vector<std::u16string> paths;
  for (const std::u16string& folder : AlbumFolders()) paths.push_back(folder + name);
  plat::FilesSetDeviceRoot(Tree().path);  // no folder index made yet
  size_t next = 0;
  Open(state, [&]() -> const std::u16string& {
    const std::u16string& path = paths[next];
    next = next + 1 == paths.size() ? 0 : next + 1;
    return path;
  }, opens);
}

// What any lookup that ignores case must do at least for a name missing as
// spelled in a folder it has not read: the failed open, and one plain reading of
// the folder (open, fstat, getdents64 to the end, close).
void BM_FailedOpenAndFolderRead(benchmark::State& state) {
  std::vector<std::string> folders;
  for (const std::u16string& folder : AlbumFolders()) folders.push_back(Tree().path + plat::ToUtf8(folder));
  for (std::string& f : folders) std::replace(f.begin(), f.end(), '\\', '/');
  size_t next = 0;
  alignas(8) char buffer[32768];
  for (auto _ : state) {
    const std::string& folder = folders[next];
    next = next + 1 == folders.size() ? 0 : next + 1;
    if (open((folder + "cover.jpg").c_str(), O_RDONLY | O_CLOEXEC) >= 0) state.SkipWithError("cover.jpg is there");
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
      state.SkipWithError("the folder did not open");
      break;
    }
    while (getdents64(fd, buffer, sizeof buffer) > 0) {
    }
    close(fd);
  }
}

void BM_FirstOpenExact(benchmark::State& state) { FirstQuestionPerFolder(state, u"folder.jpg", true); }
void BM_FirstOpenOtherCase(benchmark::State& state) { FirstQuestionPerFolder(state, u"Folder.JPG", true); }
void BM_FirstOpenMissing(benchmark::State& state) { FirstQuestionPerFolder(state, u"cover.jpg", false); }

void BM_AttributesMissing(benchmark::State& state) {
  const std::u16string path = Missing(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(plat::GetFileAttributes(path.c_str()));
}
void BM_AttributesExact(benchmark::State& state) {
  const std::u16string path = Exact(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(plat::GetFileAttributes(path.c_str()));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<bench::RatioPair> pairs;
  for (int size : kSizes) {
    MakeFolder(size);
    std::string arg = "/";
    arg += std::to_string(size);
    const std::string k = std::to_string(size / 1000) + "k";
    pairs.push_back({"BM_OpenOtherCase" + arg, "BM_OpenExact" + arg, "open, other letter case / exact, " + k, 2});
    pairs.push_back({"BM_OpenMissing" + arg, "BM_OpenExact" + arg, "open, missing name / exact, " + k, 2});
    pairs.push_back({"BM_AttributesMissing" + arg, "BM_AttributesExact" + arg, "attributes, missing / exact, " + k, 2});
  }
  bench::MakeMusicTree(Tree().path + "/albums", kAlbumTracks);
  pairs.push_back({"BM_FirstOpenMissing", "BM_FirstOpenExact", "first question in a folder: missing cover.jpg / exact", 2});
  pairs.push_back({"BM_FirstOpenOtherCase", "BM_FirstOpenExact", "first question in a folder: Folder.JPG / exact", 2});
  pairs.push_back({"BM_FailedOpenAndFolderRead", "BM_FirstOpenExact", "  the floor: failed open + plain folder read / exact", 0});
  pairs.push_back({"BM_FirstOpenMissing", "BM_FailedOpenAndFolderRead", "  missing cover.jpg / the floor", 0});
  // A folder's change shows in its times only after the file system's time step;
  // a folder changed less than two seconds ago is read again on every question.
  // A library is not written while it is played: the folders are left alone first.
  timespec rest{2, 200 * 1000 * 1000};
  nanosleep(&rest, nullptr);
  plat::FilesSetDeviceRoot(Tree().path);
  for (int size : kSizes) {
    benchmark::RegisterBenchmark("BM_OpenExact", BM_OpenExact)->Arg(size)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_OpenOtherCase", BM_OpenOtherCase)->Arg(size)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_OpenMissing", BM_OpenMissing)->Arg(size)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_AttributesExact", BM_AttributesExact)->Arg(size)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_AttributesMissing", BM_AttributesMissing)->Arg(size)->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("BM_FirstOpenExact", BM_FirstOpenExact)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_FirstOpenOtherCase", BM_FirstOpenOtherCase)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_FirstOpenMissing", BM_FirstOpenMissing)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_FailedOpenAndFolderRead", BM_FailedOpenAndFolderRead)->Unit(benchmark::kMicrosecond);
  bench::MedianReporter reporter;
  bench::RunWithRatios(argc, argv, pairs, &reporter);
  return 0;
}
