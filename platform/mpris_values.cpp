// The MPRIS object's values: properties, the metadata map and what changed.
#include <cstring>

#include "platform/mpris_internal.h"

namespace plat {

namespace {

const char* StatusText(MprisStatus status) {
  switch (status) {
    case MprisStatus::Playing:
      return "Playing";
    case MprisStatus::Paused:
      return "Paused";
    default:
      return "Stopped";
  }
}

// Texts that go on the bus must be UTF-8.
GVariant* Text(const std::string& text) {
  // The explicit length lets the whole string be checked, not just the part before a zero byte.
  // g_variant_new_string takes its own copy, so the repaired buffer is freed here.
  gchar* valid = g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size()));
  GVariant* value = g_variant_new_string(valid);
  g_free(valid);
  return value;
}

// A host path as a file URI; empty when it cannot be one.
std::string FileUri(const std::string& path) {
  if (path.empty() || path[0] != '/') return std::string();
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  // A failed conversion gives null, which must not reach the std::string constructor; it becomes
  // the empty text that callers read as "leave the entry out".
  std::string out = uri ? uri : "";
  g_free(uri);
  return out;
}

// The object path check matters because g_variant_new_object_path accepts only valid paths. A
// malformed id therefore counts as no track in the metadata, in CanSeek and in SetPosition alike.
bool HasTrack(const MprisSnapshot& s) {
  return s.trackId != kMprisNoTrack && g_variant_is_object_path(s.trackId.c_str());
}

GVariant* Strings(std::initializer_list<const char*> items) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("as"));
  for (const char* item : items) g_variant_builder_add(&b, "s", item);
  return g_variant_builder_end(&b);
}

// These answers are fixed and need no snapshot, which is why MprisChangedProperties covers the
// player interface only.
GVariant* RootProperty(const char* name) {
  if (!std::strcmp(name, "CanQuit") || !std::strcmp(name, "CanRaise")) return g_variant_new_boolean(TRUE);
  if (!std::strcmp(name, "HasTrackList")) return g_variant_new_boolean(FALSE);
  if (!std::strcmp(name, "Identity")) return g_variant_new_string("Orvane");
  // The installed .desktop file's name without ".desktop", so that a desktop
  // matches the player to its launcher and icon.
  if (!std::strcmp(name, "DesktopEntry")) return g_variant_new_string(ORVANE_APP_ID);
  if (!std::strcmp(name, "SupportedUriSchemes")) return Strings({"file"});
  if (!std::strcmp(name, "SupportedMimeTypes")) {
    return Strings({"audio/mpeg", "audio/x-wav", "audio/flac", "audio/ogg", "audio/x-ms-wma", "audio/mp4"});
  }
  return nullptr;
}

}  // namespace

GVariant* MprisMetadata(const MprisSnapshot& s) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
  const bool track = HasTrack(s);
  // The track id is present in every map. Without a track it is the sole entry, even if the
  // snapshot still carries a title or a length.
  g_variant_builder_add(&b, "{sv}", "mpris:trackid", g_variant_new_object_path(track ? s.trackId.c_str() : kMprisNoTrack));
  if (!track) return g_variant_builder_end(&b);
  if (s.lengthUs > 0) g_variant_builder_add(&b, "{sv}", "mpris:length", g_variant_new_int64(s.lengthUs));
  if (!s.title.empty()) g_variant_builder_add(&b, "{sv}", "xesam:title", Text(s.title));
  if (!s.album.empty()) g_variant_builder_add(&b, "{sv}", "xesam:album", Text(s.album));
  // xesam:artist is a list of strings, so the artist text goes in whole as its single element: "A,
  // B" stays one entry and is not split.
  if (!s.artist.empty()) {
    GVariantBuilder artists;
    g_variant_builder_init(&artists, G_VARIANT_TYPE("as"));
    g_variant_builder_add_value(&artists, Text(s.artist));
    g_variant_builder_add(&b, "{sv}", "xesam:artist", g_variant_builder_end(&artists));
  }
  const std::string url = FileUri(s.url);
  if (!url.empty()) g_variant_builder_add(&b, "{sv}", "xesam:url", g_variant_new_string(url.c_str()));
  const std::string art = FileUri(s.artUrl);
  if (!art.empty()) g_variant_builder_add(&b, "{sv}", "mpris:artUrl", g_variant_new_string(art.c_str()));
  return g_variant_builder_end(&b);
}

GVariant* MprisPropertyValue(bool rootInterface, const char* name, const MprisSnapshot& s) {
  if (!name) return nullptr;
  if (rootInterface) return RootProperty(name);
  if (!std::strcmp(name, "PlaybackStatus")) return g_variant_new_string(StatusText(s.status));
  if (!std::strcmp(name, "Metadata")) return MprisMetadata(s);
  if (!std::strcmp(name, "Volume")) return g_variant_new_double(s.volume);
  if (!std::strcmp(name, "Position")) return g_variant_new_int64(s.positionUs);
  // With minimum and maximum both equal to the rate, clients see that no other speed can be
  // chosen.
  if (!std::strcmp(name, "Rate") || !std::strcmp(name, "MinimumRate") || !std::strcmp(name, "MaximumRate")) {
    return g_variant_new_double(1.0);
  }
  if (!std::strcmp(name, "CanGoNext") || !std::strcmp(name, "CanGoPrevious") || !std::strcmp(name, "CanPlay") ||
      !std::strcmp(name, "CanPause")) {
    return g_variant_new_boolean(s.canPlay);
  }
  if (!std::strcmp(name, "CanSeek")) return g_variant_new_boolean(HasTrack(s) && s.lengthUs > 0);
  if (!std::strcmp(name, "CanControl")) return g_variant_new_boolean(TRUE);
  return nullptr;
}

GVariant* MprisChangedProperties(const MprisSnapshot& before, const MprisSnapshot& after) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
  bool any = false;
  // Values come from the same function that answers property reads, taken from the newer snapshot,
  // so a signal and a later read of that snapshot agree.
  auto add = [&](const char* name) {
    g_variant_builder_add(&b, "{sv}", name, MprisPropertyValue(false, name, after));
    any = true;
  };
  if (before.status != after.status) add("PlaybackStatus");
  // These are the fields MprisMetadata reads. A field added to the map has to be compared here
  // too, or clients keep the old map.
  const bool trackChanged = before.trackId != after.trackId || before.title != after.title ||
                            before.artist != after.artist || before.album != after.album ||
                            before.url != after.url || before.artUrl != after.artUrl || before.lengthUs != after.lengthUs;
  if (trackChanged) add("Metadata");
  if (before.volume != after.volume) add("Volume");
  if (before.canPlay != after.canPlay) {
    for (const char* name : {"CanGoNext", "CanGoPrevious", "CanPlay", "CanPause"}) add(name);
  }
  // CanSeek depends on the track id and length alone, both part of trackChanged, so that guard
  // hides no change. Example: a valid track whose length goes from 0 to 180000000 turns it from
  // false to true, and both Metadata and CanSeek are sent.
  if (trackChanged && (HasTrack(before) && before.lengthUs > 0) != (HasTrack(after) && after.lengthUs > 0)) {
    add("CanSeek");
  }
  GVariant* changed = g_variant_builder_end(&b);
  if (any) return changed;
  // The empty map is still a floating value: sinking it takes ownership, and the unref then frees
  // it.
  g_variant_unref(g_variant_ref_sink(changed));
  return nullptr;
}

bool MprisRequestApplies(MprisRequest request, int64_t value, const std::string& text, const MprisSnapshot& s) {
  if (request != MprisRequest::SetPosition) return true;
  // The id must match the current track, so a request made just before a track change does not
  // move the new track.
  if (!HasTrack(s) || text != s.trackId) return false;
  // The end itself is allowed: with a length of 200000000, the value 200000000 passes and
  // 200000001 is ignored. An unknown length (0 or less) leaves just the lower bound.
  return value >= 0 && (s.lengthUs <= 0 || value <= s.lengthUs);
}

bool MprisFileUriToPath(const std::string& uri, std::string* path) {
  // The size limit counts the bytes of the URI before decoding. A raw zero byte is refused because
  // c_str() would end the text there and a shortened path would be converted.
  if (!path || uri.rfind("file://", 0) != 0 || uri.size() > 4096 || uri.find('\0') != std::string::npos) return false;
  gchar* host = nullptr;
  gchar* file = g_filename_from_uri(uri.c_str(), &host, nullptr);
  const bool local = !host || !std::strcmp(host, "localhost");
  g_free(host);
  if (!file) return false;
  const std::string out = file;
  g_free(file);
  if (!local || out.empty() || out[0] != '/' || out.find('\0') != std::string::npos) return false;
  *path = out;
  return true;
}

}  // namespace plat
