// What the album flow's cover pass and the now-playing track leave in music
// folders when it goes wrong: a pass killed at any moment, a full disk, folders
// swapped for links after the scan, files torn by an older writer, and embedded
// pictures that are no pictures. Nothing believed afterwards is not whole, and
// nothing is written anywhere but in the folder the scan listed.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "gfx/image_load.h"
#include "library/album_cache_files.h"
#include "library/album_table.h"
#include "library/cover_art.h"
#include "library/media_probe.h"
#include "library/scan.h"
#include "platform/image.h"
#include "tests/library/cover_world.h"
#include "views/album_flow.h"

namespace fs = std::filesystem;

namespace {

// A picture of noise that decodes, of about width x width x 3 bytes.
Bytes NoisePng(int width, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> rgba(size_t(width) * width * 4);
  for (uint8_t& b : rgba) b = static_cast<uint8_t>(random());
  const std::string path = "/tmp/orvane-noise-" + std::to_string(getpid()) + ".png";
  EXPECT_TRUE(plat::WritePngFile(path.c_str(), rgba.data(), width, width, false));
  std::error_code ignored;
  Bytes bytes(fs::file_size(path, ignored));
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f) {
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
  }
  fs::remove(path, ignored);
  return bytes;
}

// An MP3 whose APIC frame holds these bytes as its picture (none at all when empty).
Bytes Mp3WithPicture(const std::string& album, const Bytes& picture) {
  Bytes text{3};
  PutText(text, album);
  Bytes body = Id3Frame(3, "TALB", text);
  const Bytes apic = Id3Frame(3, "APIC", ApicPayload("image/png", {}, picture));
  body.insert(body.end(), apic.begin(), apic.end());
  Bytes file = Id3Tag(3, body);
  const Bytes audio = CbrStream(4);
  file.insert(file.end(), audio.begin(), audio.end());
  return file;
}

struct Album {
  std::string folder;  // device-relative, '/'
  std::string name;
  Bytes picture;
};

// Albums with an embedded picture each, scanned as a library: a table with the
// folders' identities from the listing.
std::vector<Album> MakeAlbums(CoverWorld& world, int count, int pictureWidth) {
  std::vector<Album> albums;
  for (int i = 0; i < count; ++i) {
    Album a{"M/Album " + std::to_string(100 + i), "Disc " + std::to_string(i), NoisePng(pictureWidth, i + 1)};
    world.root.File(a.folder + "/t.mp3", TaggedMp3("T", "Band", a.name, a.picture));
    albums.push_back(a);
  }
  return albums;
}

std::shared_ptr<AlbumTable> ScannedTable() {
  ScanLibrary(u"\\M");
  return BuildAlbumTable(Library().MusicFolderList, Library().MusicFolderCount, ProgramAlbumTableLook());
}

void CoverPass(AlbumTable& table) {
  for (int i = 1; i <= table.AlbumCount.load(); ++i) CacheAlbumEntry(table[i]);
}

// The names in a folder that are not hidden (temporaries of a killed write are).
std::vector<std::string> Visible(const std::string& host) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(host)) {
    const std::string name = entry.path().filename().string();
    if (name[0] != '.') names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

enum class FolderState { Untouched, CoverOnly, Complete, Wrong };

// Untouched, folder.jpg alone (whole: the next pass writes the tag), or both whole.
FolderState StateOf(const CoverWorld& world, const Album& a) {
  const bool cover = fs::exists(world.root.Host(a.folder + "/folder.jpg"));
  const bool tag = fs::exists(world.root.Host(a.folder + "/orvane1.tag"));
  if (cover && world.root.Read(a.folder + "/folder.jpg") != a.picture) return FolderState::Wrong;
  if (tag && world.root.Read(a.folder + "/orvane1.tag") != EncodeAlbumTag(U(a.name).c_str(), u"Band"))
    return FolderState::Wrong;
  if (tag && !cover) return FolderState::Wrong;  // believed for ever without its picture
  return tag ? FolderState::Complete : cover ? FolderState::CoverOnly : FolderState::Untouched;
}

void ClearOutputs(const CoverWorld& world, const std::vector<Album>& albums) {
  for (const Album& a : albums)
    for (const auto& entry : fs::directory_iterator(world.root.Host(a.folder)))
      if (entry.path().filename() != "t.mp3") fs::remove(entry.path());
}

}  // namespace

// The cover pass in a child process killed at random moments, 20 times: every
// folder is left untouched, with a whole folder.jpg only, or complete; never a
// torn picture or a tag file without its picture. A pass that then runs to the
// end completes every folder and leaves no temporary file.
TEST(FolderWrites, ACoverPassKilledAtAnyMomentLeavesNothingTorn) {
  CoverWorld world;
  const std::vector<Album> albums = MakeAlbums(world, 24, 160);
  std::shared_ptr<AlbumTable> table = ScannedTable();
  ASSERT_EQ(table->AlbumCount.load(), 24);

  const auto start = std::chrono::steady_clock::now();
  CoverPass(*table);
  const auto whole = std::chrono::steady_clock::now() - start;
  for (const Album& a : albums) ASSERT_EQ(StateOf(world, a), FolderState::Complete) << a.folder;
  const long passMicros = std::max<long>(1000, std::chrono::duration_cast<std::chrono::microseconds>(whole).count());

  std::mt19937 random(20270104);
  int midPass = 0;
  for (int kill = 0; kill < 20; ++kill) {
    ClearOutputs(world, albums);
    table = ScannedTable();
    const pid_t child = fork();
    if (child == 0) {
      CoverPass(*table);
      _exit(0);
    }
    ASSERT_GT(child, 0);
    const long delay = std::uniform_int_distribution<long>(0, passMicros * 3 / 2)(random);
    timespec pause{delay / 1000000, (delay % 1000000) * 1000};
    nanosleep(&pause, nullptr);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    int complete = 0;
    for (const Album& a : albums) {
      const FolderState state = StateOf(world, a);
      EXPECT_NE(state, FolderState::Wrong) << "kill " << kill << " after " << delay << " us: " << a.folder;
      complete += state == FolderState::Complete;
    }
    midPass += complete > 0 && complete < int(albums.size());
  }
  EXPECT_GT(midPass, 0) << "no kill landed inside the pass";

  table = ScannedTable();
  CoverPass(*table);
  for (const Album& a : albums) {
    EXPECT_EQ(StateOf(world, a), FolderState::Complete) << a.folder;
    for (const auto& entry : fs::directory_iterator(world.root.Host(a.folder)))
      EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary file stays: " << entry.path();
  }
}

// A disk too full for the pictures: no folder is marked done without its
// picture (the scratch extraction or the copy fails), and none holds a part of a
// file; with room again the next pass completes them.
TEST(FolderWrites, AFullDiskLeavesNothingBelieved) {
  CoverWorld world;
  const std::vector<Album> albums = MakeAlbums(world, 3, 96);
  for (uint64_t limit : {uint64_t{100}, uint64_t{20000}}) {  // the extraction fails; the copy fails
    SCOPED_TRACE(limit);
    ClearOutputs(world, albums);
    {
      std::shared_ptr<AlbumTable> table = ScannedTable();
      FileSizeLimit full(limit);
      CoverPass(*table);
    }
    for (const Album& a : albums) EXPECT_TRUE(Visible(world.root.Host(a.folder)) == std::vector<std::string>{"t.mp3"})
        << a.folder;
    std::shared_ptr<AlbumTable> table = ScannedTable();
    CoverPass(*table);
    for (const Album& a : albums) EXPECT_EQ(StateOf(world, a), FolderState::Complete) << a.folder;
  }
}

// Someone who may write the music folder swaps album folders for links into a
// private folder after the scan: neither the cover pass nor the now-playing copy
// nor the track list cache writes anything there.
TEST(FolderWrites, AFolderSwappedForALinkAfterTheScanIsSkipped) {
  CoverWorld world;
  const std::vector<Album> albums = MakeAlbums(world, 2, 32);
  std::shared_ptr<AlbumTable> table = ScannedTable();
  world.root.File("private/t.mp3", TaggedMp3("T", "Band", "Mine", albums[0].picture));
  for (const Album& a : albums) {
    fs::rename(world.root.Host(a.folder), world.root.Host(a.folder + " was"));
    fs::create_directory_symlink(world.root.Host("private"), world.root.Host(a.folder));
  }
  CoverPass(*table);
  TagInfo info;
  std::string device = "\\" + albums[1].folder + "\\t.mp3";
  std::replace(device.begin(), device.end(), '/', '\\');
  const std::u16string track = U(device);
  ProbeLock();
  ProbeOpen(track.c_str());
  ReadTrackInfo(&Probe(), track.c_str(), &info);
  ProbeClose();
  ProbeUnlock();
  EXPECT_FALSE(WriteTrackListFile(ParentFolder(track), {}, ListedFolderIdentity(ParentFolder(track))));
  EXPECT_EQ(Visible(world.root.Host("private")), std::vector<std::string>{"t.mp3"});

  // The folders as they were listed are still written.
  for (const Album& a : albums) {
    fs::remove(world.root.Host(a.folder));
    fs::rename(world.root.Host(a.folder + " was"), world.root.Host(a.folder));
  }
  table = ScannedTable();
  CoverPass(*table);
  EXPECT_EQ(StateOf(world, albums[0]), FolderState::Complete);
}

// An APIC frame without picture bytes, or with bytes that do not decode, is no
// cover: the now-playing track copies nothing into the folder, so the good cover
// of the folder's next track becomes folder.jpg.
TEST(FolderWrites, OnlyAnEmbeddedPictureThatDecodesBecomesFolderJpg) {
  const Bytes good = SolidPng(4, 4, 0, 0, 255);
  Bytes cut = NoisePng(16, 7);
  cut.resize(cut.size() / 2);
  struct Case {
    const char* what;
    Bytes picture;
  } cases[] = {{"no picture bytes", {}}, {"no picture", Bytes(40, 0x41)}, {"a PNG cut in half", cut}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CoverWorld world;
    world.root.File("A/1.mp3", Mp3WithPicture("Disc", c.picture));
    world.root.File("A/2.mp3", TaggedMp3("Two", "Band", "Disc", good));
    ScanLibrary(u"\\A");
    for (const char16_t* track : {u"\\A\\1.mp3", u"\\A\\2.mp3"}) {
      TagInfo info;
      ProbeLock();
      ProbeOpen(track);
      ReadTrackInfo(&Probe(), track, &info);
      ProbeClose();
      ProbeUnlock();
      if (track[3] == u'1') {
        EXPECT_FALSE(fs::exists(world.root.Host("A/folder.jpg")));
      }
    }
    EXPECT_EQ(world.root.Read("A/folder.jpg"), good);
  }
}

// Cache files torn by an older writer (or a disk that filled) read as absent: the
// folder is probed again and the torn file replaced by a whole one. A folder.jpg
// that does not decode counts as no cover: the embedded picture is shown, and the
// file, which may be the user's, stays as it is.
TEST(FolderWrites, TornFilesReadAsAbsentAndTornCacheFilesAreMadeAgain) {
  const Bytes whole = EncodeAlbumTag(u"Disc 0", u"Band");
  const Bytes tags[] = {{}, {whole.begin(), whole.begin() + 1}, {whole.begin(), whole.begin() + 5},
                        {whole.begin(), whole.end() - 1}};
  for (const Bytes& torn : tags) {
    SCOPED_TRACE(torn.size());
    EXPECT_FALSE(AlbumTagWhole(torn.data(), torn.size()));
    CoverWorld world;
    const std::vector<Album> albums = MakeAlbums(world, 1, 16);
    world.root.File(albums[0].folder + "/folder.jpg", albums[0].picture);
    world.root.File(albums[0].folder + "/orvane1.tag", torn);
    std::shared_ptr<AlbumTable> table = ScannedTable();
    LoadAlbumEntry((*table)[1]);
    EXPECT_EQ(std::u16string((*table)[1].album), u"Disc 0");
    EXPECT_EQ(world.root.Read(albums[0].folder + "/orvane1.tag"), whole);
  }
  EXPECT_TRUE(AlbumTagWhole(whole.data(), whole.size()));

  std::vector<TrackListRow> rows(3);
  for (int i = 0; i < 3; ++i) rows[i].position = i + 1, rows[i].seconds = 60u + i;
  const Bytes list = EncodeTrackList(rows);
  EXPECT_TRUE(TrackListWhole(list.data(), list.size()));
  for (const Bytes& torn : {Bytes{}, Bytes(list.begin(), list.end() - 1), Bytes(list.begin(), list.begin() + 1)}) {
    SCOPED_TRACE(torn.size());
    EXPECT_FALSE(TrackListWhole(torn.data(), torn.size()));
    CoverWorld world;
    world.root.File("A/orvane2.tag", torn);
    std::vector<TrackListRow> read;
    bool tornSeen = false;
    EXPECT_FALSE(ReadTrackListFile(u"\\A", 3, &read, &tornSeen));
    EXPECT_TRUE(tornSeen);
    EXPECT_TRUE(read.empty());
    EXPECT_TRUE(WriteTrackListFile(u"\\A", rows, {}, ExistingFile::Replace));
    EXPECT_EQ(world.root.Read("A/orvane2.tag"), list);
  }

  CoverWorld world;
  const std::vector<Album> albums = MakeAlbums(world, 1, 16);
  Bytes cut = albums[0].picture;
  cut.resize(cut.size() / 2);
  world.root.File(albums[0].folder + "/folder.jpg", cut);
  std::shared_ptr<AlbumTable> table = ScannedTable();
  LoadAlbumEntry((*table)[1]);
  SurfaceHandle expected;
  world.root.File("prog/expected.png", albums[0].picture);
  ASSERT_TRUE(LoadImage(expected, table->format, u"\\prog\\expected.png", FitBox, table->coverSize, table->coverSize));
  EXPECT_EQ((*table)[1].cover.pixels[0], expected.pixels[0]) << "the embedded picture is shown";
  EXPECT_NE((*table)[1].cover.pixels[0], CoverWorld::kDefaultCoverPixel);
  EXPECT_EQ(world.root.Read(albums[0].folder + "/folder.jpg"), cut);
}
