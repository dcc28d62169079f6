// Music file names: the phone's four extensions and the formats TagLib reads.
#include "library/music_formats.h"

#include "core/settings.h"
#include "library/scan.h"
#include "library/taglib_tags.h"

namespace {

char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 0x20) : c; }

// Whether the name ends in ext (lower case, dot included), ASCII case ignored.
bool EndsWith(const char16_t* name, size_t n, const char16_t* ext) {
  size_t e = 0;
  while (ext[e]) ++e;
  // Must come before the loop: with a name shorter than ext, the unsigned n - e would wrap and
  // index far outside the name.
  if (n < e) return false;
  for (size_t i = 0; i < e; ++i)
    if (Lower(name[n - e + i]) != ext[i]) return false;
  return true;
}

struct Extension {
  const char16_t* text;
  MusicFormat format;
  bool phone;  // music on the phone, whatever the setting
};
// Each text starts with its only dot, so no entry is the tail of another and the order of rows
// cannot change the result.
constexpr Extension kExtensions[] = {
    {u".mp3", MusicFormat::Mpeg, true},  {u".mp2", MusicFormat::Mpeg, true}, {u".wma", MusicFormat::Wma, true},
    {u".wav", MusicFormat::Wave, true},  {u".flac", MusicFormat::Flac, false}, {u".ogg", MusicFormat::Ogg, false},
    {u".oga", MusicFormat::Ogg, false},  {u".opus", MusicFormat::Opus, false}, {u".m4a", MusicFormat::Mp4, false},
    {u".mp4", MusicFormat::Mp4, false},
};

}  // namespace

MusicFormat MusicFormatOfName(const char16_t* name, bool moreFormats) {
  size_t n = 0;
  while (name[n]) ++n;
  for (const Extension& ext : kExtensions) {
    // A .wma row passes here even with moreFormats false, so the name still gives Wma.
    if (!ext.phone && !moreFormats) continue;
    if (EndsWith(name, n, ext.text)) return ext.format;
  }
  return MusicFormat::None;
}

bool MoreMusicFormatsOn() { return AppSettings().MoreMusicFormats != 0; }

bool ReadThroughTagLib(const char16_t* path) {
  if (!MoreMusicFormatsOn()) return false;
  // Passing true is right because the setting was tested just above; .mp3, .mp2 and .wav fall to
  // default and stay with the program's own probes.
  switch (MusicFormatOfName(path, true)) {
    case MusicFormat::Wma:
    case MusicFormat::Flac:
    case MusicFormat::Ogg:
    case MusicFormat::Opus:
    case MusicFormat::Mp4: return true;
    default: return false;
  }
}

// The name is not checked: "ab" gives 4 too, so a caller must know it ends in a music extension
// before cutting that many characters.
size_t MusicExtensionLength(const char16_t* name) {
  if (!MoreMusicFormatsOn()) return 4;
  size_t n = 0;
  while (name[n]) ++n;
  return EndsWith(name, n, u".flac") || EndsWith(name, n, u".opus") ? 5 : 4;
}

bool IsMusicEntry(const std::u16string& folder, const char16_t* name) {
  if (!IsMusicFile(name)) return false;
  size_t n = 0;
  while (name[n]) ++n;
  // Only .mp4 needs a look at the file; .m4a is accepted by name.
  if (!EndsWith(name, n, u".mp4")) return true;
  std::u16string path;
  // A path that cannot be joined counts as no music.
  return JoinPath(folder, name, &path) && IsAudioOnlyMp4(path.c_str());
}
