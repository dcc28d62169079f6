/*
 * Sets up the shared program state the cover tests run against, makes the PNG and MP3 bytes they
 * feed in, and plays one track through tag reading and cover loading. The settings, skin, screen,
 * library and log reached here live outside the CoverWorld object, so its constructor and
 * destructor both reset them. Two further guards change the process itself, its file access and
 * its file size limit, and put it back when they go out of scope.
 */
#include "tests/library/cover_world.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/log.h"
#include "core/settings.h"
#include "gfx/layout.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "gfx/skin_load.h"
#include "library/cover_art.h"
#include "library/cover_cache.h"
#include "library/media_probe.h"
#include "library/scan.h"
#include "platform/image.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "views/now_playing_cover.h"

namespace {

// Runs at both ends of a world's life, so neither a test that ran before nor one that follows in
// the same process shares caches or settings with it.
void ResetEverything() {
  ResetCoverCacheState();
  ResetMediaProbe();
  ResetLibraryState();
  ResetSkin();
  ResetProgramScreen();
  ResetSettings();
}

}  // namespace

CoverWorld::CoverWorld(int screenWidth, int screenHeight) {
  char pattern[] = "/tmp/orvane-covers-config-XXXXXX";
  const char* made = mkdtemp(pattern);
  // mkdtemp returns null on failure; config is then empty, and the destructor checks for that
  // before removing anything.
  config = made ? made : "";
  ResetEverything();
  plat::RegistryOpen(config);
  root.Folder("prog");

  ProgramScreen& screen = Screen();
  DisplayOpenMemory(screen.display, screenWidth, screenHeight, plat::PixelFormat::Rgb565);
  screen.displayOpen = true;
  screen.layout.ScreenWidth = screenWidth;
  screen.layout.ScreenHeight = screenHeight;
  uint8_t fullScreenAlbum = 1;
  StartupMetricsFor(screen.layout, fullScreenAlbum);

  SkinState& skin = Skin();
  SetWorkFilePaths(skin, u"\\prog");
  Surface& fallback = skin.DefaultCoverImage;
  const int edge = 48;
  // RGB565 takes two bytes a pixel, so this asks for 48 * 48 * 2 = 4608 bytes.
  SurfaceGrowPixels(fallback, uint64_t(edge) * edge * 2);
  for (int i = 0; i < edge * edge; ++i) fallback.pixels[i] = kDefaultCoverPixel;
  fallback.width = fallback.height = edge;
  SurfaceGrowPixels(skin.PanelBackgroundImage, 4 * 2);
  for (int i = 0; i < 4; ++i) skin.PanelBackgroundImage.pixels[i] = 0x0010;
  skin.PanelBackgroundImage.width = skin.PanelBackgroundImage.height = 2;

  // Capture is switched on last and the list emptied, so a test sees only the lines its own
  // actions log.
  LogCaptureLines().on = true;
  LogCaptureLines().lines.clear();
}

CoverWorld::~CoverWorld() {
  LogCaptureLines().on = false;
  LogCaptureLines().lines.clear();
  ResetEverything();
  plat::RegistryClose();
  std::error_code ignored;
  // The error_code overload reports failure without throwing, which a destructor must not do.
  if (!config.empty()) std::filesystem::remove_all(config, ignored);
}

// A missing key and a missing value both read as "(absent)", while a stored empty text gives "".
std::string CoverWorld::CurrentAlbum() const {
  plat::HKEY key;
  if (plat::RegOpenKeyEx(plat::HKEY_CURRENT_USER, kSettingsKey, &key) != plat::ERROR_SUCCESS) return "(absent)";
  uint8_t data[1024] = {};
  uint32_t size = sizeof data, type = 0;
  const long result = plat::RegQueryValueEx(key, u"CurrentAlbum", &type, data, &size);
  plat::RegCloseKey(key);
  if (result != plat::ERROR_SUCCESS) return "(absent)";
  std::u16string text;
  // Joins little-endian byte pairs, so 41 00 becomes 'A', and stops at the terminator. The i + 1
  // bound leaves out an odd last byte.
  for (uint32_t i = 0; i + 1 < size; i += 2) {
    const char16_t c = char16_t(data[i] | (data[i + 1] << 8));
    if (!c) break;
    text.push_back(c);
  }
  return A(text);
}

std::vector<std::string> CoverWorld::Lines() const {
  std::vector<std::string> out;
  for (const std::u16string& line : LogCaptureLines().lines) out.push_back(A(line));
  return out;
}

// Compares the whole line; a part of a line does not count.
bool CoverWorld::Logged(const std::string& text) const {
  for (const std::string& line : Lines())
    if (line == text) return true;
  return false;
}

void CoverWorld::ClearLog() const { LogCaptureLines().lines.clear(); }

// Goes through a temporary file because the PNG writer takes a path; the result is empty when that
// file cannot be made.
Bytes SolidPng(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> rgba(size_t(width) * height * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = r;
    rgba[i + 1] = g;
    rgba[i + 2] = b;
    rgba[i + 3] = 255;
  }
  char pattern[] = "/tmp/orvane-covers-png-XXXXXX";
  const int fd = mkstemp(pattern);
  if (fd < 0) return {};
  ::close(fd);
  plat::WritePngFile(pattern, rgba.data(), width, height, false);
  std::ifstream in(pattern, std::ios::binary);
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(pattern);
  return bytes;
}

// Keeps the top 5, 6 and 5 bits: (255, 0, 255) gives 31 << 11 | 0 | 31 = 0xF81F.
uint16_t Pixel565(uint8_t r, uint8_t g, uint8_t b) { return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); }

Bytes TaggedMp3(const std::string& title, const std::string& artist, const std::string& album, const Bytes& picture,
                int frames) {
  auto text = [](const std::string& s) {
    Bytes b;
    PutText(b, s);
    return TextPayload(3, b);
  };
  Bytes body;
  auto add = [&](const std::string& id, const Bytes& payload) {
    Bytes f = Id3Frame(3, id, payload);
    body.insert(body.end(), f.begin(), f.end());
  };
  if (!title.empty()) add("TIT2", text(title));
  if (!artist.empty()) add("TPE1", text(artist));
  if (!album.empty()) add("TALB", text(album));
  if (!picture.empty()) {
    // In order: encoding, MIME type with its zero, picture type, the zero that ends an empty
    // description, then the picture.
    Bytes apic{0};
    PutText(apic, "image/png");
    apic.push_back(0);
    apic.push_back(3);
    apic.push_back(0);
    apic.insert(apic.end(), picture.begin(), picture.end());
    add("APIC", apic);
  }
  Bytes file = Id3Tag(3, body);
  Bytes audio = CbrStream(frames);
  file.insert(file.end(), audio.begin(), audio.end());
  return file;
}

UnwritableFolder::UnwritableFolder(const TempRoot& root, const std::string& relative)
    : folder(root.Host(relative)), rootFolder(root.host) {
  // Everyone may walk the tree and use the program folder; nobody may write the folder.
  chmod(rootFolder.c_str(), 0755);
  chmod(root.Host("prog").c_str(), 0777);
  chmod(folder.c_str(), 0555);
  // Root passes over permission bits, so the mode set above is not enough for it. The user changes
  // last, because chmod needs the owner's rights.
  if (geteuid() == 0) {
    setfsuid(65534);
    changedUser = true;
  }
}

UnwritableFolder::~UnwritableFolder() {
  // Must come first: as the other user, the chmod calls below would be refused on folders root
  // owns.
  if (changedUser) setfsuid(0);
  chmod(folder.c_str(), 0755);
  chmod(rootFolder.c_str(), 0700);
}

FileSizeLimit::FileSizeLimit(uint64_t limit) {
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  saved[0] = old.rlim_cur;
  saved[1] = old.rlim_max;
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit now = old;
  // Only the soft limit drops. The hard limit stays, so an ordinary user can raise the soft one
  // again afterwards.
  now.rlim_cur = limit;
  setrlimit(RLIMIT_FSIZE, &now);
}

FileSizeLimit::~FileSizeLimit() {
  struct rlimit old;
  old.rlim_cur = saved[0];
  old.rlim_max = saved[1];
  // Restored before the signal's default action returns, so no write in between can end the
  // process.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, SIG_DFL);
}

bool PlayTrackInfoAndCover(const std::u16string& track, TagInfo* info) {
  ProbeLock();
  ProbeOpen(track.c_str());
  const bool tagged = ReadTrackInfo(&Probe(), track.c_str(), info);
  ProbeClose();
  ProbeUnlock();
  // Runs whether or not tags were found, and after the tag read, which may just have put an
  // embedded picture in the folder for it to find.
  LoadTrackCover(track);
  return tagged;
}
