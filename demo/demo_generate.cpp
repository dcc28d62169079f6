/*
 * Builds the library in fixed stages: folders, covers, tracks, then the stamp file. DemoGenerate
 * turns the catalogue into a list of TrackJobs, and a small pool of threads takes jobs from it
 * through an atomic counter. The threads share one Work, whose lock guards the progress count and
 * the first error. Helpers report failure through Work::Fail, and DemoGenerate looks at the error
 * after the covers and again once the threads have joined. The covers must come before the tracks
 * because a job points at the picture bytes that its tag embeds.
 */
#include "demo/demo_generate.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "demo/demo_catalog.h"
#include "demo/demo_encode.h"
#include "demo/demo_id3.h"

namespace {

namespace fs = std::filesystem;

constexpr int kJpegQuality = 88;
constexpr size_t kTagPadding = 512;

bool WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closed before the stream is tested, so that a failure while flushing the last buffered bytes
  // is seen too. A failed open also ends up here as false.
  out.close();
  return static_cast<bool>(out);
}

// The state shared by the threads of one run. root, progress and total are set before the first
// thread starts and only read afterwards; error and done change under the lock.
struct Work {
  fs::path root;
  std::FILE* progress;
  std::mutex lock;  // the progress stream and the first error
  std::string error;
  int done = 0, total = 0;

  void Fail(const std::string& message) {
    std::lock_guard<std::mutex> hold(lock);
    // Only the first message is kept; later failures are often consequences of it.
    if (error.empty()) error = message;
  }
  void Report(const std::string& relative) {
    std::lock_guard<std::mutex> hold(lock);
    ++done;
    if (progress) {
      std::fprintf(progress, "orvane: demo library %2d/%d %s\n", done, total, relative.c_str());
      std::fflush(progress);
    }
  }
};

// A cover drawn and written as JPEG; *bytes keeps the file's bytes.
bool CoverFile(Work& work, const DemoAlbum& album, const DemoCoverStyle& style, int size, const std::string& name) {
  DemoImage image;
  std::vector<uint8_t> bytes;
  if (!DemoDrawCover(style, album.title, album.artist, size, &image) || !DemoEncodeJpeg(image, kJpegQuality, &bytes)) {
    work.Fail(std::string("cannot draw the cover of ") + album.folder);
    return false;
  }
  const std::string relative = std::string(album.folder) + "/" + name;
  if (!WriteBytes(work.root / relative, bytes)) {
    work.Fail("cannot write " + (work.root / relative).string());
    return false;
  }
  work.Report(relative);
  return true;
}

// The album's picture files, or the picture its tags carry (into *embedded).
int Covers(Work& work, size_t index, const DemoAlbum& album, std::vector<uint8_t>* embedded) {
  // Returns the number of pictures made, 0 to 2. The bool results of CoverFile are added up, so
  // one failed file of a pair still counts the other, while the failure itself travels through
  // work.error.
  switch (album.cover) {
    case DemoCoverFiles::None:
      return 0;
    case DemoCoverFiles::FolderJpg:
      return CoverFile(work, album, album.style, kDemoFolderCoverSize, "folder.jpg");
    case DemoCoverFiles::CoverJpg:
      return CoverFile(work, album, album.style, kDemoFolderCoverSize, "cover.jpg");
    case DemoCoverFiles::FolderAndCover:
      return CoverFile(work, album, album.style, kDemoFolderCoverSize, "folder.jpg") +
             CoverFile(work, album, album.otherStyle, kDemoFolderCoverSize, "cover.jpg");
    case DemoCoverFiles::AlbumArtLargeAndSmall:
      return CoverFile(work, album, album.style, kDemoAlbumArtLargeSize, DemoAlbumArtName(index, true)) +
             CoverFile(work, album, album.style, kDemoAlbumArtSmallSize, DemoAlbumArtName(index, false));
    case DemoCoverFiles::AlbumArtSmall:
      return CoverFile(work, album, album.style, kDemoAlbumArtSmallSize, DemoAlbumArtName(index, false));
    // An embedded picture is no file of its own: its bytes stay in *embedded for MakeTrack, and it
    // gets no progress line.
    case DemoCoverFiles::EmbeddedJpeg:
    case DemoCoverFiles::EmbeddedPng: {
      DemoImage image;
      const bool png = album.cover == DemoCoverFiles::EmbeddedPng;
      if (!DemoDrawCover(album.style, album.title, album.artist, kDemoEmbeddedCoverSize, &image) ||
          !(png ? DemoEncodePng(image, embedded) : DemoEncodeJpeg(image, kJpegQuality, embedded))) {
        work.Fail(std::string("cannot draw the cover of ") + album.folder);
        return 0;
      }
      return 1;
    }
  }
  return 0;
}

// Must agree with the number of CoverFile calls that Covers makes for the same value, or the
// progress would not end at total/total. Embedded pictures count 0 here although Covers returns 1
// for them.
int CoverFileCount(DemoCoverFiles cover) {
  switch (cover) {
    case DemoCoverFiles::FolderJpg:
    case DemoCoverFiles::CoverJpg:
    case DemoCoverFiles::AlbumArtSmall:
      return 1;
    case DemoCoverFiles::FolderAndCover:
    case DemoCoverFiles::AlbumArtLargeAndSmall:
      return 2;
    default:
      return 0;  // none, or in the tags
  }
}

// Holds pointers only: the album and track belong to the catalogue, the picture to DemoGenerate's
// embedded vector, and they must outlive the worker threads.
struct TrackJob {
  const DemoAlbum* album;
  const DemoTrack* track;
  const std::vector<uint8_t>* picture;  // null: none in the tag
};

// Runs on several threads at once. Everything it builds is local, and work is touched only through
// Fail and Report, apart from reading root.
bool MakeTrack(Work& work, const TrackJob& job) {
  const DemoAlbum& album = *job.album;
  const DemoTrack& track = *job.track;
  const std::string relative = std::string(album.folder) + "/" + DemoTrackFileName(track);
  DemoPcm pcm;
  if (!DemoSynthesise(track.tune, DemoTrackRate(track), &pcm)) {
    work.Fail("cannot make the music of " + relative);
    return false;
  }
  std::vector<uint8_t> file;
  if (track.format == DemoFormat::Wave) {
    file = DemoWaveFile(pcm);
  } else {
    DemoTagFields tag;
    tag.title = track.title;
    tag.artist = DemoTrackArtist(album, track);
    tag.album = album.title;
    // The album artist is written only for a track that names its own artist; otherwise the two
    // would be the same.
    if (track.artist) tag.albumArtist = album.artist;
    tag.genre = album.genre;
    tag.track = track.number;
    tag.trackCount = static_cast<int>(album.tracks.size());
    tag.year = album.year;
    tag.picture = job.picture;
    tag.picturePng = album.cover == DemoCoverFiles::EmbeddedPng;
    // The tag goes into the file buffer first and DemoEncodeMp3 appends the audio behind it, which
    // gives the order an ID3v2 file needs. An empty tag means an unsupported version and is
    // treated as a failure.
    file = DemoId3Tag(tag, track.tagVersion, kTagPadding);
    DemoMp3Options options;
    options.vbr = track.format == DemoFormat::Vbr;
    options.kbps = album.cbrKbps > 0 ? album.cbrKbps : 128;
    if (file.empty() || !DemoEncodeMp3(pcm, options, &file)) {
      work.Fail("cannot encode " + relative);
      return false;
    }
  }
  if (!WriteBytes(work.root / relative, file)) {
    work.Fail("cannot write " + (work.root / relative).string());
    return false;
  }
  work.Report(relative);
  return true;
}

}  // namespace

bool DemoGenerate(const std::string& folder, std::FILE* progress, DemoGenerateReport* report, std::string* error) {
  const auto started = std::chrono::steady_clock::now();
  Work work;
  work.root = fs::path(folder);
  work.progress = progress;
  *report = DemoGenerateReport{};
  const std::span<const DemoAlbum> albums = DemoAlbums();
  std::error_code failure;
  for (const DemoAlbum& album : albums) {
    fs::create_directories(work.root / album.folder, failure);
    if (failure) {
      *error = "cannot create " + (work.root / album.folder).string() + ": " + failure.message();
      return false;
    }
    // The total is complete before the first cover is reported, so every progress line shows the
    // same one.
    work.total += static_cast<int>(album.tracks.size()) + CoverFileCount(album.cover);
  }
  // The covers first (the tags of some tracks carry them), then every track.
  std::vector<std::vector<uint8_t>> embedded(albums.size());
  // The jobs keep pointers to elements of embedded, which is given its full size above and must
  // not be resized while they exist.
  std::vector<TrackJob> jobs;
  for (size_t i = 0; i < albums.size(); ++i) {
    // Has to run before the loop below, which tests whether embedded[i] was filled.
    const int pictures = Covers(work, i, albums[i], &embedded[i]);
    report->pictures += pictures;
    for (const DemoTrack& track : albums[i].tracks)
      jobs.push_back({&albums[i], &track, embedded[i].empty() ? nullptr : &embedded[i]});
  }
  // Read without the lock, as no thread has been started yet.
  if (!work.error.empty()) {
    *error = work.error;
    return false;
  }
  // The longest first, so that the threads finish together.
  std::stable_sort(jobs.begin(), jobs.end(), [](const TrackJob& a, const TrackJob& b) {
    return DemoTrackSeconds(*a.track) > DemoTrackSeconds(*b.track);
  });
  std::atomic<size_t> next{0};
  auto worker = [&] {
    // fetch_add hands each index to one thread only. A failed track does not stop the others; its
    // error is found after the join.
    for (size_t i; (i = next.fetch_add(1)) < jobs.size();) MakeTrack(work, jobs[i]);
  };
  // hardware_concurrency may return 0 when the number is unknown, which the clamp turns into 1.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread works as well: 8 threads means 7 in the pool.
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  // Joined before the error is read below without the lock, and before the locals that the lambda
  // captured by reference go away.
  for (std::thread& t : pool) t.join();
  if (!work.error.empty()) {
    *error = work.error;
    return false;
  }
  // Reached only when no cover or track has failed, so the stamp is absent after an earlier error.
  if (!WriteBytes(work.root / kDemoStampName, {'1', '\n'})) {
    *error = "cannot write " + (work.root / kDemoStampName).string();
    return false;
  }
  report->albums = static_cast<int>(albums.size());
  report->tracks = static_cast<int>(jobs.size());
  report->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return true;
}
