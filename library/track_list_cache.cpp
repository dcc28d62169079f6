// The track rows of a folder and the now-playing track panel drawn from them.
#include "library/track_list_cache.h"

#include <algorithm>

#include "core/log.h"
#include "core/settings.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "gfx/text_render.h"
#include "library/media_probe.h"
#include "library/scan.h"
#include "library/tags.h"
#include "platform/text.h"

namespace {

// The most pixel rows of a title the panel shows.
constexpr int32_t kTitleRowsShown = 60;

// Renders text into ScratchText and copies it into the panel at (x, y) with the
// background colour as the key; h > 0 keeps only the first h pixel rows.
void DrawText(Surface& panel, plat::FontHandle font, const char16_t* text, uint32_t flags, int32_t boxWidth,
              int32_t boxHeight, int32_t x, int32_t top, int32_t half, int32_t maxHeight) {
  ProgramScreen& screen = Screen();
  Surface& scratch = Skin().ScratchText;
  if (!RenderTextWithFont(scratch, screen.display, font, WhiteTextColour, text, flags, boxWidth, boxHeight, 0,
                          BlackBackgroundColour))
    return;
  const int32_t h = maxHeight > 0 ? std::min(scratch.height, maxHeight) : scratch.height;
  BlitSurfaceTo(panel, screen.display, scratch, x, top + (half - h) / 2, 0, h, 0, 0, OpKeyed, 32);
}

}  // namespace

void ReadListTitle(MediaProbe* probe, const char16_t* path, char16_t* title) {
  title[0] = 0;
  if (!probe) return;
  TagInfo info = {};
  ProbeReadTags(&info, AppSettings().FastAlbumPic != 0, nullptr);
  if (info.title[0]) plat::CopyText(title, kTagTextCapacity, info.title);
  else TitleFromPath(path, title, kTagTextCapacity);
}

void FormatTrackTime(uint32_t seconds, char16_t* out) {
  out[0] = 0;
  if (seconds == 0) return;
  const uint32_t minutes = seconds / 60, rest = seconds % 60;
  plat::FormatText(out, 16, rest < 10 ? u"%u:0%u" : u"%u:%u", minutes, rest);
}

std::vector<TrackListRow> ProbeTrackListRows(const std::u16string& folder, const PathList& list, int count) {
  std::vector<TrackListRow> rows;
  const size_t wanted = count > 0 ? static_cast<size_t>(count) : 0;
  int32_t position = 1;
  for (const PathNode* node = list.head; node && rows.size() < wanted; node = node->next, ++position) {
    TrackListRow row;
    row.position = position;
    char16_t title[kTagTextCapacity];
    // One open-read-close sequence of the shared probe, under its lock.
    ProbeLock();
    ProbeOpen(node->path.c_str());
    ReadListTitle(&Probe(), node->path.c_str(), title);
    row.seconds = ProbeDurationMs() / 1000;
    ProbeClose();
    ProbeUnlock();
    // The row shows what the cache file will give back next time.
    plat::CopyText(row.title, kCacheTextMaxChars + 1, title);
    rows.push_back(row);
  }
  WriteTrackListFile(folder, rows);
  return rows;
}

void RenderTrackPanel() {
  const LibraryState& lib = Library();
  ProgramScreen& screen = Screen();
  SkinState& skin = Skin();
  const LayoutMetrics& m = screen.layout;
  const int count = std::max(lib.FolderTrackCount, 0);
  const int32_t width = screen.DrawAngle == 0 ? m.ScreenWidth : m.ScreenHeight;
  SurfaceReset(skin.TrackPanel, false);
  SurfaceScale(skin.TrackPanel, skin.PanelBackgroundImage, width, m.RowHeight * count, false);
  // The folder's tracks all lie in the folder of the current track.
  if (!lib.FolderTrackList.head || count == 0) return;
  const std::u16string folder = ParentFolder(lib.FolderTrackList.head->path);

  std::vector<TrackListRow> rows;
  std::u16string cachePath;
  CacheFilePath(folder, kTrackListCacheFileName, &cachePath);
  const bool cached = ReadTrackListFile(folder, static_cast<size_t>(count), &rows);
  LogDebug(u"%s %d", cachePath.c_str(), cached ? 1 : 0);
  if (!cached) rows = ProbeTrackListRows(folder, lib.FolderTrackList, count);

  plat::FontHandle font = CreateUiFont(m.ListTextHeight, ListRowTextWeight);
  if (!font) return;
  const int32_t half = m.RowHeight / 2;
  int32_t top = 16;
  for (const TrackListRow& row : rows) {
    char16_t text[16];
    plat::FormatText(text, 16, u"%d", row.position);
    DrawText(skin.TrackPanel, font, text, TextLinesOnly, 0, 0, 6, top, half, 0);
    DrawText(skin.TrackPanel, font, row.title, TextWordWrap, width - 136, m.ScreenHeight, 70, top, half,
             kTitleRowsShown);
    FormatTrackTime(row.seconds, text);
    if (text[0]) DrawText(skin.TrackPanel, font, text, TextLinesOnly, 0, 0, width - 62, top, half, 0);
    top += m.RowHeight;
  }
  plat::DeleteFont(font);
}
