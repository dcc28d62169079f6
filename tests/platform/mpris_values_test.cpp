// The MPRIS object's values: what a snapshot change announces, the metadata a
// client reads, the rules for SetPosition and the file URIs of OpenUri.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mpris_internal.h"

namespace {

using plat::MprisSnapshot;
using plat::MprisStatus;

// The playing track the tests start from, each altering a copy of it. Both paths contain a space
// so that URI escaping shows in the metadata. Times are in microseconds: the track lasts 180 s and
// stands at 5 s.
MprisSnapshot Track() {
  MprisSnapshot s;
  s.status = MprisStatus::Playing;
  s.trackId = "/org/orvane/track/3";
  s.title = "Morning";
  s.artist = "Aurora";
  s.album = "Tide";
  s.url = "/music/a b/01.mp3";
  s.artUrl = "/music/a b/folder.jpg";
  s.lengthUs = 180'000'000;
  s.positionUs = 5'000'000;
  s.volume = 0.8;
  s.canPlay = true;
  return s;
}

// Takes over a floating dictionary, so a call's result can be passed straight in. The keys come
// back in dictionary order, which makes comparisons with this list sensitive to order as well as
// content. A null dictionary and an empty one both give an empty list.
std::vector<std::string> Keys(GVariant* dict) {
  std::vector<std::string> keys;
  if (!dict) return keys;
  g_variant_ref_sink(dict);
  GVariantIter it;
  g_variant_iter_init(&it, dict);
  const gchar* key = nullptr;
  GVariant* value = nullptr;
  // The format "&s" lends the key from the dictionary, while "v" hands out a new reference. Only
  // the value is released, and the key must be copied before the dictionary goes.
  while (g_variant_iter_next(&it, "{&sv}", &key, &value)) {
    keys.push_back(key);
    g_variant_unref(value);
  }
  g_variant_unref(dict);
  return keys;
}

// Annotations are off for the outer value, but GLib still annotates what sits inside a nested
// variant. That is why the expected texts contain prefixes such as int64 and objectpath.
std::string Printed(GVariant* value) {
  g_variant_ref_sink(value);
  gchar* text = g_variant_print(value, FALSE);
  std::string out = text;
  g_free(text);
  g_variant_unref(value);
  return out;
}

TEST(MprisValues, ASnapshotChangeAnnouncesOnlyWhatChanged) {
  struct Case {
    const char* what;
    void (*change)(MprisSnapshot&);
    std::vector<std::string> changed;
  };
  const Case cases[] = {
      {"nothing", [](MprisSnapshot&) {}, {}},
      {"the position (clients read it)", [](MprisSnapshot& s) { s.positionUs += 1'000'000; }, {}},
      {"paused", [](MprisSnapshot& s) { s.status = MprisStatus::Paused; }, {"PlaybackStatus"}},
      {"the next track", [](MprisSnapshot& s) { s.trackId = "/org/orvane/track/4"; s.title = "Noon"; }, {"Metadata"}},
      {"its cover found", [](MprisSnapshot& s) { s.artUrl = "/music/b.jpg"; }, {"Metadata"}},
      {"the length learned", [](MprisSnapshot& s) { s.lengthUs = 1; }, {"Metadata"}},
      {"the volume", [](MprisSnapshot& s) { s.volume = 0.5; }, {"Volume"}},
      {"the queue gone", [](MprisSnapshot& s) { s.canPlay = false; }, {"CanGoNext", "CanGoPrevious", "CanPlay", "CanPause"}},
      {"no track any more", [](MprisSnapshot& s) { s.trackId = plat::kMprisNoTrack; }, {"Metadata", "CanSeek"}},
  };
  for (const Case& c : cases) {
    // Each case changes a new copy, so no change carries over into the next case.
    MprisSnapshot after = Track();
    c.change(after);
    EXPECT_EQ(Keys(plat::MprisChangedProperties(Track(), after)), c.changed) << c.what;
  }
}

TEST(MprisValues, MetadataCarriesTheTrackAsUrisAndValidText) {
  MprisSnapshot s = Track();
  s.title = std::string("Caf\xC3\xA9 \xFF end");  // one broken byte
  const std::string printed = Printed(plat::MprisMetadata(s));
  EXPECT_NE(printed.find("'mpris:trackid': <objectpath '/org/orvane/track/3'>"), std::string::npos) << printed;
  EXPECT_NE(printed.find("'mpris:length': <int64 180000000>"), std::string::npos) << printed;
  EXPECT_NE(printed.find("'xesam:artist': <['Aurora']>"), std::string::npos) << printed;
  EXPECT_NE(printed.find("'mpris:artUrl': <'file:///music/a%20b/folder.jpg'>"), std::string::npos) << printed;
  EXPECT_NE(printed.find("'xesam:url': <'file:///music/a%20b/01.mp3'>"), std::string::npos) << printed;
  // The bytes C3 A9 are a valid character and stay. FF cannot occur in UTF-8 and becomes U+FFFD,
  // the bytes EF BF BD, since D-Bus strings must be valid UTF-8.
  EXPECT_NE(printed.find("'xesam:title': <'Caf\xC3\xA9 \xEF\xBF\xBD end'>"), std::string::npos) << printed;

  MprisSnapshot none;
  none.title = "left over";
  // Comparing the whole text proves that the track id is the only entry, so the title left in the
  // snapshot does not leak out.
  EXPECT_EQ(Printed(plat::MprisMetadata(none)), "{'mpris:trackid': <objectpath '/org/mpris/MediaPlayer2/TrackList/NoTrack'>}");
  MprisSnapshot badId = Track();
  // An object path has to begin with a slash. With an id that cannot be one, the rest of the
  // track's data is withheld too.
  badId.trackId = "not/a path";
  EXPECT_EQ(Keys(plat::MprisMetadata(badId)), std::vector<std::string>{"mpris:trackid"});
}

TEST(MprisValues, SetPositionOnlyForTheCurrentTrackAndWithinIt) {
  const MprisSnapshot s = Track();
  using plat::MprisRequest;
  EXPECT_TRUE(plat::MprisRequestApplies(MprisRequest::SetPosition, 30'000'000, s.trackId, s));
  // The end of the track still counts as inside it: 180000000 is accepted, 180000001 is not.
  EXPECT_TRUE(plat::MprisRequestApplies(MprisRequest::SetPosition, s.lengthUs, s.trackId, s));
  EXPECT_FALSE(plat::MprisRequestApplies(MprisRequest::SetPosition, s.lengthUs + 1, s.trackId, s));
  EXPECT_FALSE(plat::MprisRequestApplies(MprisRequest::SetPosition, -1, s.trackId, s));
  // A client may still hold the id of an earlier track, and its position must not move the current
  // one.
  EXPECT_FALSE(plat::MprisRequestApplies(MprisRequest::SetPosition, 30'000'000, "/org/orvane/track/2", s));
  EXPECT_FALSE(plat::MprisRequestApplies(MprisRequest::SetPosition, 0, plat::kMprisNoTrack, MprisSnapshot{}));
  // The value of a Seek is an offset, so it may be negative, and the empty track id does not
  // matter.
  EXPECT_TRUE(plat::MprisRequestApplies(MprisRequest::Seek, -5, "", s));
}

TEST(MprisValues, OnlyLocalFileUrisOfAbsolutePathsAreOpened) {
  struct Case {
    std::string uri;
    bool ok;
    std::string path;
  };
  const Case cases[] = {
      {"file:///music/a%20b/01.mp3", true, "/music/a b/01.mp3"},
      {"file://localhost/music/x.mp3", true, "/music/x.mp3"},
      {"file://otherhost/music/x.mp3", false, ""},
      {"http://example.org/x.mp3", false, ""},
      {"/music/x.mp3", false, ""},
      {"file:///music/%00x.mp3", false, ""},
      {"file:///music/%zz.mp3", false, ""},
      {std::string("file:///a\0b", 11), false, ""},
      {"file://" + std::string(5000, 'a'), false, ""},
  };
  for (const Case& c : cases) {
    // Starts empty, so the refused cases also prove that nothing was written to it.
    std::string path;
    EXPECT_EQ(plat::MprisFileUriToPath(c.uri, &path), c.ok) << c.uri;
    EXPECT_EQ(path, c.path) << c.uri;
  }
}

}  // namespace
