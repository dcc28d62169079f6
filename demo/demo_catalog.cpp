/*
 * Describes a made-up music library as constant tables and derives names, sample rates and lengths
 * from them. Each album entry points to its own track table, and each track carries the tune
 * parameters from which its music is generated. Nothing is read or written here: callers walk
 * DemoAlbums and pass the entries to the helper functions. An album's position in kAlbums is also
 * part of its AlbumArt file names, so the order of the table matters.
 */
#include "demo/demo_catalog.h"

#include <cstdio>

namespace {

using F = DemoFormat;
using G = DemoGroove;
using S = DemoShape;

// Tunes: {bpm, key (semitones above A), minor, progression, groove, bars, seed}.
constexpr DemoTrack kMorningTide[] = {
    {1, "First Light", nullptr, F::Cbr, 3, {108, 3, false, 0, G::Pop, 10, 101}},
    {2, "Harbour Bells", nullptr, F::Cbr, 3, {78, 10, false, 1, G::Ballad, 8, 102}},
    {3, "Salt & Honey", nullptr, F::Cbr, 3, {112, 5, false, 3, G::Pop, 11, 103}},
};
// The seeds follow the album's place in kAlbums and the track number: the second album's third
// track has 203. Keeping to this pattern gives a new track a seed of its own.
constexpr DemoTrack kCafeNocturne[] = {
    {1, "Crème de la Nuit", nullptr, F::Vbr, 4, {82, 0, true, 0, G::Lofi, 9, 201}},
    {2, "Señorita Lluvia", nullptr, F::Vbr, 4, {78, 8, false, 3, G::Lofi, 8, 202}},
    {3, "Déjà Vu", nullptr, F::Vbr, 4, {86, 2, true, 1, G::Lofi, 10, 203}},
};
constexpr DemoTrack kGlassHarbour[] = {
    {1, "Tidewater", nullptr, F::Cbr, 3, {74, 7, false, 2, G::Ballad, 8, 301}},
    {2, "Lighthouse Keeper", nullptr, F::Cbr, 3, {104, 0, false, 0, G::Pop, 10, 302}},
};
constexpr DemoTrack kLanternSongs[] = {
    {1, "Paper Lanterns", nullptr, F::Vbr, 3, {72, 5, false, 3, G::Ballad, 8, 401}},
    {2, "Ember Waltz", nullptr, F::Vbr, 3, {84, 10, true, 2, G::Lofi, 9, 402}},
};
constexpr DemoTrack kWhiteNights[] = {
    {1, "Белые ночи", nullptr, F::Cbr, 4, {70, 9, true, 0, G::Ballad, 8, 501}},
    {2, "Нева", nullptr, F::Cbr, 4, {122, 0, true, 1, G::Dance, 12, 502}},
};
constexpr DemoTrack kWinterGarden[] = {
    {1, "Зимний сад", nullptr, F::Vbr, 3, {76, 3, true, 3, G::Lofi, 8, 601}},
    {2, "Снегопад", nullptr, F::Vbr, 3, {80, 5, false, 0, G::Ballad, 9, 602}},
};
constexpr DemoTrack kDawnTown[] = {
    {1, "夜明けの街", nullptr, F::Vbr, 4, {124, 7, true, 2, G::Dance, 12, 701}},
    {2, "桜の雨", nullptr, F::Vbr, 4, {116, 10, false, 1, G::Pop, 11, 702}},
    {3, "東京ナイト", nullptr, F::Vbr, 4, {128, 2, true, 0, G::Dance, 14, 703}},
};
constexpr DemoTrack kNeonRain[] = {
    {1, "Neon Rain", nullptr, F::Cbr, 3, {126, 5, true, 3, G::Dance, 14, 801}},
};
// The last track is the WAVE one. It has no tag, so its tag version is 0, and the album's constant
// bit rate applies only to the two tracks before it.
constexpr DemoTrack kUnlitRoom[] = {
    {1, "Candle Hour", nullptr, F::Cbr, 3, {72, 1, false, 2, G::Lofi, 8, 901}},
    {2, "Slow Static", nullptr, F::Cbr, 3, {68, 4, true, 3, G::Ballad, 7, 902}},
    {3, "Night Air", nullptr, F::Wave, 0, {80, 8, true, 1, G::Lofi, 8, 903}},
};
constexpr DemoTrack kPaperBoats[] = {
    {1, "Paper Boats", nullptr, F::Vbr, 3, {96, 3, false, 2, G::Pop, 9, 1001}},
    {2, "Rainy Sunday", nullptr, F::Vbr, 3, {84, 5, true, 0, G::Lofi, 9, 1002}},
};
// The compilation names an artist for each track, where the other tables pass null and take the
// album's. It also mixes constant and variable bit rates and both tag versions within one folder.
constexpr DemoTrack kSummerMixtape[] = {
    {1, "Sunburnt", "Aurora Lane", F::Cbr, 3, {118, 7, false, 0, G::Pop, 12, 1101}},
    {2, "Malecón", "Marisol Peña", F::Vbr, 4, {120, 0, true, 3, G::Dance, 12, 1102}},
    {3, "夏の終わり", "桜ドライブ", F::Vbr, 4, {76, 10, false, 1, G::Ballad, 8, 1103}},
    {4, "Heatwave Lullaby", "The Quiet Hours", F::Cbr, 3, {80, 3, true, 2, G::Lofi, 8, 1104}},
};
constexpr DemoTrack kSunnyDays[] = {
    {1, "Días de Sol", nullptr, F::Cbr, 3, {100, 8, false, 0, G::Pop, 9, 1201}},
    {2, "Canción del Mar", nullptr, F::Cbr, 3, {74, 3, false, 2, G::Ballad, 8, 1202}},
    {3, "Mañana", nullptr, F::Cbr, 3, {110, 10, false, 3, G::Pop, 11, 1203}},
};

// Fills the style fields of albums that have no such picture. The shape is only there to complete
// the initialiser.
constexpr DemoCoverStyle kNoStyle{0, 0, 0, S::Sun};

// The bit rate is 0 where an album has only variable bit rate tracks. The second style is a real
// one only for the FolderAndCover album, whose two pictures must differ to show which was chosen.
// Add new albums at the end, because inserting one shifts the index and so the AlbumArt names of
// those after it.
constexpr DemoAlbum kAlbums[] = {
    {"Aurora Lane/Morning Tide", "Morning Tide", "Aurora Lane", "Pop", 2019, 128, DemoCoverFiles::FolderJpg,
     {0xFFB37A, 0x7A3E8C, 0xFFE9A8, S::Sun}, kNoStyle, kMorningTide},
    {"Aurora Lane/Café Nocturne", "Café Nocturne", "Aurora Lane", "Lo-fi", 2020, 0, DemoCoverFiles::CoverJpg,
     {0x3B2657, 0x0E0A1A, 0xE8A87C, S::Rings}, kNoStyle, kCafeNocturne},
    {"Aurora Lane/Glass Harbour", "Glass Harbour", "Aurora Lane", "Pop", 2021, 192, DemoCoverFiles::EmbeddedJpeg,
     {0x9ED9E8, 0x1F4E79, 0xFFFFFF, S::Waves}, kNoStyle, kGlassHarbour},
    {"Aurora Lane/Lantern Songs", "Lantern Songs", "Aurora Lane", "Ballad", 2022, 0,
     DemoCoverFiles::AlbumArtLargeAndSmall, {0x3A1C0C, 0xC8641E, 0xFFD27A, S::Diamonds}, kNoStyle, kLanternSongs},
    {"Северный Ветер/Белые ночи", "Белые ночи", "Северный Ветер", "Ambient", 2018, 128, DemoCoverFiles::AlbumArtSmall,
     {0xDCE6F0, 0x5A6E8C, 0xFFFFFF, S::Mountains}, kNoStyle, kWhiteNights},
    {"Северный Ветер/Зимний сад", "Зимний сад", "Северный Ветер", "Ambient", 2020, 0, DemoCoverFiles::EmbeddedPng,
     {0x1B3A2E, 0x0B1A14, 0x9FE2BF, S::Circles}, kNoStyle, kWinterGarden},
    {"桜ドライブ/夜明けの街", "夜明けの街", "桜ドライブ", "City Pop", 2021, 0, DemoCoverFiles::FolderJpg,
     {0xFFB7C5, 0x2E2A6B, 0xFFF4F8, S::Stripes}, kNoStyle, kDawnTown},
    {"桜ドライブ/Neon Rain", "Neon Rain", "桜ドライブ", "City Pop", 2023, 160, DemoCoverFiles::FolderAndCover,
     {0x12002E, 0xB0106A, 0x00E5FF, S::Tiles}, {0x00343F, 0x001018, 0xFF2E88, S::Rings}, kNeonRain},
    {"The Quiet Hours/Unlit Room", "Unlit Room", "The Quiet Hours", "Lo-fi", 2017, 128, DemoCoverFiles::None, kNoStyle,
     kNoStyle, kUnlitRoom},
    {"The Quiet Hours/Paper Boats", "Paper Boats", "The Quiet Hours", "Lo-fi", 2019, 0, DemoCoverFiles::EmbeddedJpeg,
     {0xE9DDBB, 0x4F5D73, 0xF6EFD9, S::Tiles}, kNoStyle, kPaperBoats},
    {"Various Artists/Summer Mixtape", "Summer Mixtape", "Various Artists", "Pop", 2024, 128,
     DemoCoverFiles::FolderJpg, {0xFFD36E, 0xFF6F61, 0xFFFFFF, S::Circles}, kNoStyle, kSummerMixtape},
    {"Marisol Peña/Días de Sol", "Días de Sol", "Marisol Peña", "Latin Pop", 2022, 128, DemoCoverFiles::FolderJpg,
     {0xFFE082, 0xE65100, 0xFFF8E1, S::Waves}, kNoStyle, kSunnyDays},
};

}  // namespace

// The span views a constant table that lives as long as the program, so callers may keep it and
// the pointers inside it.
std::span<const DemoAlbum> DemoAlbums() { return kAlbums; }

std::string DemoTrackFileName(const DemoTrack& track) {
  char number[16];
  // Only the number goes through the fixed buffer; the title is appended as a std::string, so its
  // UTF-8 length has no limit here. Track 1 "First Light" gives "01 First Light.mp3", and the WAVE
  // track gives "03 Night Air.wav".
  std::snprintf(number, sizeof number, "%02d ", track.number);
  return number + std::string(track.title) + (track.format == DemoFormat::Wave ? ".wav" : ".mp3");
}

const char* DemoTrackArtist(const DemoAlbum& album, const DemoTrack& track) {
  return track.artist ? track.artist : album.artist;
}

int DemoTrackRate(const DemoTrack& track) { return track.format == DemoFormat::Wave ? 22050 : 44100; }

// The frame count is asked for at the track's own rate and divided by that same rate; using two
// different rates would give a wrong length. The cast keeps the fraction: 66150 frames at 44100 Hz
// are 1.5 seconds.
double DemoTrackSeconds(const DemoTrack& track) {
  const int rate = DemoTrackRate(track);
  return static_cast<double>(DemoTuneFrames(track.tune, rate)) / rate;
}

std::string DemoAlbumArtName(size_t albumIndex, bool large) {
  char name[96];
  // The index is added to a base and printed as 12 hex digits: album 3 ends in 0000000D0003. The
  // large and small files of an album share this id and differ only in the suffix.
  std::snprintf(name, sizeof name, "AlbumArt_{5F0D7E21-93A4-4C7B-8E16-%012zX}_%s.jpg", 0xD0000 + albumIndex,
                large ? "Large" : "Small");
  return name;
}
