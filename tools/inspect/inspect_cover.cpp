// orvane-inspect cover DIR [--track FILE] [--program-dir PDIR] [--screen W H]:
// runs the album flow's loader on the music folder DIR as the program does
// (writing orvane1.tag and folder.jpg where it would) and prints
// {"folder", "picture", "cover_file", "tag_file", "album", "artist", "decoded",
// "width", "height", "folder_jpg_written"}: the picture the search picked (a cover
// file, or the scratch file of the first track's embedded picture), whether
// orvane1.tag was there, and the decoded cover. With --track, a track of the
// folder is then played as the now-playing view does (its tags read, its picture
// extracted where the program would, the cover loaded) and
// {"track", "tagged", "title", "artist", "album", "picture", "cover_present"} follows;
// with --panel too, the track panel of its folder is drawn as showing it does
// (writing orvane2.tag where it would) and {"panel_rows", "from_cache"} follows.
// The scratch pictures go to the program folder (PDIR, default the executable's
// folder), shown to the program as orvane shows it when it lies outside the device
// root. The settings are the defaults, or those of --config-dir DIR (where
// "CurrentAlbum" is then written).
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/main/folders.h"
#include "app/main/program_folder.h"
#include "app/main/work_folder.h"

#include "core/log.h"
#include "core/settings.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "gfx/skin_load.h"
#include "library/album_table.h"
#include "views/album_flow.h"
#include "library/cover_art.h"
#include "library/media_probe.h"
#include "library/scan.h"
#include "library/track_list_cache.h"
#include "views/now_playing_cover.h"
#include "views/track_panel.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/text.h"
#include "tools/inspect/inspect.h"

namespace {

const char kUsage[] = "usage: cover DIR [--track FILE [--panel]] [--program-dir PDIR] [--screen W H]";

// The text after prefix of the last captured log line that starts with it.
std::u16string LoggedAfter(const std::u16string& prefix) {
  std::u16string found;
  for (const std::u16string& line : LogCaptureLines().lines)
    if (line.rfind(prefix, 0) == 0) found = line.substr(prefix.size());
  return found;
}

bool Exists(const std::u16string& path) { return plat::GetFileAttributes(path.c_str()) != plat::kInvalidAttributes; }

// The program folder as the program sees it, and the folder of the scratch pictures
// (the program folder, or the state folder when that cannot be written, as for
// orvane); false when --program-dir names no folder (the error is printed).
bool ProgramFolder(const InspectArgs& args, std::u16string* folder, std::u16string* work) {
  std::string host;
  if (args.Has("program-dir")) {
    char resolved[PATH_MAX];
    struct stat st {};
    const std::string dir = args.Get("program-dir");
    if (!realpath(dir.c_str(), resolved) || stat(resolved, &st) != 0) {
      InspectError(dir + ": " + std::strerror(errno));
      return false;
    }
    if (!S_ISDIR(st.st_mode)) {
      InspectError(dir + ": not a folder");
      return false;
    }
    host = resolved;
  } else {
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    const std::string path(exe, n > 0 ? static_cast<size_t>(n) : 0);
    if (path.rfind('/') != std::string::npos) host = path.substr(0, std::max<size_t>(1, path.rfind('/')));
  }
  if (host.empty()) {
    InspectError("the program folder is not known");
    return false;
  }
  // Outside the device root it is shown where orvane shows it.
  if (!orvane_main::ShowProgramFolder(host)) {
    *folder = orvane_main::kProgramFolderMount;
  } else if (!plat::HostToDevice(host, folder)) {
    InspectError(host + ": cannot be named as a device path");
    return false;
  }
  *work = *folder;
  std::string problem;
  const std::string state = orvane_main::WorkFolderFor(host, orvane_main::DefaultConfigDir(), &problem);
  if (!state.empty()) {
    orvane_main::ShowWorkFolder(state);
    if (!plat::HostToDevice(state, work)) *work = orvane_main::kWorkFolderMount;
  }
  return true;
}

int RunCover(const InspectArgs& args) {
  const long width = args.Has("screen") ? args.GetInt("screen", -1, 0) : 480;
  const long height = args.Has("screen") ? args.GetInt("screen", -1, 1) : 640;
  if (args.positional.size() != 1 || (args.Has("panel") && !args.Has("track")) || width < 16 || height < 16 ||
      width > 8192 || height > 8192)
    return InspectError(kUsage, 2);
  std::u16string folder, track, program, work;
  if (!InspectInputFolder(args.positional[0], &folder)) return 1;
  if (args.Has("track") && !InspectInputFile(args.Get("track"), &track)) return 1;
  if (!ProgramFolder(args, &program, &work)) return 1;

  ResetSettings();
  if (args.Has("config-dir")) LoadSettings();
  ProgramScreen& screen = Screen();
  if (!DisplayOpenMemory(screen.display, int32_t(width), int32_t(height), plat::PixelFormat::Rgb565))
    return InspectError("no display");
  screen.displayOpen = true;
  screen.layout.ScreenWidth = int32_t(width);
  screen.layout.ScreenHeight = int32_t(height);
  StartupMetricsFor(screen.layout, AppSettings().FullScreenAlbum);
  SetWorkFilePaths(Skin(), program, work);
  LogCaptureLines().on = true;

  // The album flow: a table of this one folder, its album loaded on the window thread.
  std::u16string folderJpg;
  JoinPath(folder, u"folder.jpg", &folderJpg);
  const bool hadFolderJpg = Exists(folderJpg);
  PathList folders;
  AppendPath(folders, folder);
  std::shared_ptr<AlbumTable> table = BuildAlbumTable(folders, 1, ProgramAlbumTableLook());
  AlbumEntry& entry = (*table)[1];
  LoadAlbumEntry(entry);
  const std::u16string picture = LoggedAfter(u"AF Pic: ");
  std::u16string tagPath;
  JoinPath(folder, u"orvane1.tag", &tagPath);
  JsonLine()
      .Add("folder", folder)
      .Add("picture", picture)
      .AddBool("cover_file", picture != table->flowCoverFile)
      .AddBool("tag_file", LoggedAfter(tagPath + u" ") == u"1")
      .Add("album", entry.album)
      .Add("artist", entry.artist)
      .AddBool("decoded", entry.cover.width > 0)
      .Add("width", int(entry.cover.width))
      .Add("height", int(entry.cover.height))
      .AddBool("folder_jpg_written", !hadFolderJpg && Exists(folderJpg))
      .Print();

  if (!track.empty()) {
    // The now-playing view: tags through the probe, then the cover of the track's folder.
    TagInfo info = {};
    ProbeLock();
    ProbeOpen(track.c_str());
    const bool tagged = ReadTrackInfo(&Probe(), track.c_str(), &info);
    ProbeClose();
    ProbeUnlock();
    LoadTrackCover(track);
    JsonLine()
        .Add("track", track)
        .AddBool("tagged", tagged)
        .Add("title", std::u16string(info.title))
        .Add("artist", std::u16string(info.artist))
        .Add("album", std::u16string(info.album))
        .Add("picture", LoggedAfter(u"Album Pic: "))
        .AddBool("cover_present", Skin().CoverPresent)
        .Print();
    if (args.Has("panel")) {
      LoadFolderTrackList(track, false, screen.layout.ScreenHeight, screen.layout.RowHeight);
      RenderTrackPanel();
      std::u16string cachePath;
      JoinPath(ParentFolder(track), u"orvane2.tag", &cachePath);
      JsonLine()
          .Add("panel_rows", Library().FolderTrackCount)
          .AddBool("from_cache", LoggedAfter(cachePath + u" ") == u"1")
          .Print();
    }
  }
  LogCaptureLines().on = false;
  table.reset();
  ResetAlbumTableState();
  ResetLibraryState();
  ResetSkin();
  ResetProgramScreen();
  return 0;
}

}  // namespace

ORVANE_INSPECT_COMMAND("cover", "track:1 panel:0 program-dir:1 screen:2",
                       "DIR [--track FILE [--panel]] [--program-dir PDIR] [--screen W H]  (host paths)", RunCover);
