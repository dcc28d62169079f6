// A generated music library for the album flow's scenario tests: albums of
// tagged MP3 files (real frames, so their lengths are known) under \Music, some
// with a folder.jpg, some with the cover embedded in their first track, some
// with neither; the program started on it with the default skin.
#pragma once
#include <cstdint>
#include <string>

#include "tests/app/harness.h"

namespace flow {

// The cover kinds, by album number: n % 3 == 1 folder.jpg, 2 embedded, 0 none.
enum class Cover { FolderJpg, Embedded, None };
Cover CoverOf(int album);
// The colour of album n's picture (RGB565 as the display packs it).
uint16_t CoverPixel(int album);

// "\Music\Album NN" (NN from 01) and its tracks "NN Song.mp3", titled "Song NN".
std::u16string AlbumFolder(int album);
std::u16string TrackPath(int album, int track);
// Writes albums 1 ... count with tracks tracks each (tracksOf(n) when given).
void MakeAlbums(int count, int tracks, int (*tracksOf)(int album) = nullptr);

// Starts the program on \Music with count albums (480 x 640 unless given); the
// options' own prepare runs after the library is written.
bool Start(int count, int tracks = 3, harness::Options options = {}, int (*tracksOf)(int) = nullptr);

// Starts track t of album n from the track list (albums of tracks tracks each),
// as a tap on its row does: the queue is built and the now-playing view shown.
void Play(int album, int track, int tracks);

// Enters the album flow from the now-playing view with the drawing angle and
// runs past the neighbour preparation (two ticks of 51 ms).
void Enter(int angle);
// Waits for the cover-cache thread's pass over the table to load every album.
bool WaitForAllAlbums();

// Runs the message loop until the step under way has run all its rounds (its
// timer ticks one pace apart).
void FinishStep();

// Counts the frames presented since the last Presented() call.
int Presented();

}  // namespace flow
