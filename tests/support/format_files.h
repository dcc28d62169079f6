// Music files of the formats TagLib reads, made at test time: GStreamer's encoders
// write a tone, TagLib writes the tags and the embedded picture.
#pragma once
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/flacfile.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/gst_tone.h"

namespace formats {

// Makes tagged sound files and measures what they decode to. MakeFile() encodes a tone with a
// format's encoder and then has WriteTags() reopen the finished file through TagLib and save the
// tags, choosing the kind of tag by extension. MakeFilm() builds an untagged file with sound and
// video. DecodedMs() goes the other way: it decodes a file and works out its length from the bytes
// that come out.
struct Format {
  const char* extension;  // with its dot
  std::string encoder;    // what follows audioconvert in the tone pipeline
};
// Only the formats with an encoder listed here; WriteTags() also takes .mp4, .wav and .mp3 files,
// which a caller has to encode by other means.
inline const std::vector<Format>& All() {
  static const std::vector<Format> all = {
      {".flac", "flacenc"},
      {".ogg", "vorbisenc ! oggmux"},
      {".opus", "audioresample ! opusenc ! oggmux"},
      {".m4a", "avenc_aac ! mp4mux"},
      {".wma", "avenc_wmav2 ! avmux_asf"},
  };
  return all;
}

struct Tags {
  std::string title, artist, album;
  unsigned track = 0;
  std::vector<unsigned char> picture;  // empty: none
};

inline TagLib::ByteVector Vector(const std::vector<unsigned char>& bytes) {
  return TagLib::ByteVector(reinterpret_cast<const char*>(bytes.data()), unsigned(bytes.size()));
}

inline void SetText(TagLib::Tag* tag, const Tags& t) {
  // The type must be given: TagLib reads a plain std::string as Latin-1 otherwise, and letters
  // beyond ASCII would come out garbled.
  tag->setTitle(TagLib::String(t.title, TagLib::String::UTF8));
  tag->setArtist(TagLib::String(t.artist, TagLib::String::UTF8));
  tag->setAlbum(TagLib::String(t.album, TagLib::String::UTF8));
  tag->setTrack(t.track);
}

inline TagLib::FLAC::Picture* FlacPicture(const Tags& t) {
  // Created with new because addPicture() takes ownership, for a FLAC file and a Xiph comment
  // alike; the caller must hand it over and not delete it.
  auto* picture = new TagLib::FLAC::Picture;
  picture->setType(TagLib::FLAC::Picture::FrontCover);
  picture->setMimeType("image/png");
  picture->setData(Vector(t.picture));
  return picture;
}

// Writes the tags (and the picture as FLAC PICTURE block, METADATA_BLOCK_PICTURE,
// MP4 covr or WM/Picture) into the file of the extension's format.
inline bool WriteTags(const std::string& path, const std::string& extension, const Tags& t) {
  if (extension == ".flac") {
    TagLib::FLAC::File file(path.c_str());
    // true creates the comment block when the encoder wrote none, so the pointer can be used
    // directly.
    SetText(file.xiphComment(true), t);
    if (!t.picture.empty()) file.addPicture(FlacPicture(t));
    return file.save();
  }
  if (extension == ".ogg" || extension == ".opus") {
    // The tag is fetched through the concrete type, whose tag() returns a XiphComment, before the
    // file is held by its base class. The file owns the tag and so must outlive its use.
    std::unique_ptr<TagLib::Ogg::File> file;
    TagLib::Ogg::XiphComment* tag;
    if (extension == ".ogg") {
      auto* f = new TagLib::Ogg::Vorbis::File(path.c_str());
      tag = f->tag();
      file.reset(f);
    } else {
      auto* f = new TagLib::Ogg::Opus::File(path.c_str());
      tag = f->tag();
      file.reset(f);
    }
    SetText(tag, t);
    if (!t.picture.empty()) tag->addPicture(FlacPicture(t));
    return file->save();
  }
  if (extension == ".m4a" || extension == ".mp4") {
    TagLib::MP4::File file(path.c_str());
    SetText(file.tag(), t);
    if (!t.picture.empty()) {
      TagLib::MP4::CoverArtList covers;
      covers.append(TagLib::MP4::CoverArt(TagLib::MP4::CoverArt::PNG, Vector(t.picture)));
      file.tag()->setItem("covr", covers);
    }
    return file.save();
  }
  if (extension == ".wma") {
    TagLib::ASF::File file(path.c_str());
    SetText(file.tag(), t);
    if (!t.picture.empty()) {
      TagLib::ASF::Picture picture;
      picture.setType(TagLib::ASF::Picture::FrontCover);
      picture.setMimeType("image/png");
      picture.setPicture(Vector(t.picture));
      file.tag()->setAttribute("WM/Picture", TagLib::ASF::Attribute(picture));
    }
    return file.save();
  }
  if (extension == ".wav") {  // a RIFF INFO list
    TagLib::RIFF::WAV::File file(path.c_str());
    // Only text and track are written for this format; a picture in the tags is ignored.
    SetText(file.InfoTag(), t);
    return file.save(TagLib::RIFF::WAV::File::Info);
  }
  if (extension == ".mp3") {  // an APE tag only, its cover a binary item
    TagLib::MPEG::File file(path.c_str());
    TagLib::APE::Tag* tag = file.APETag(true);
    SetText(tag, t);
    if (!t.picture.empty()) {
      // The item's value is a file name, a zero byte and then the image. With the 9 characters of
      // "cover.png" the image starts at byte 10.
      TagLib::ByteVector value("cover.png");
      value.append('\0');
      value.append(Vector(t.picture));
      tag->setItem("Cover Art (Front)", TagLib::APE::Item("Cover Art (Front)", value, true));
    }
    // Saves the APE tag alone and strips the file's other tags, so a reader cannot find the values
    // in an ID3 tag instead.
    return file.save(TagLib::MPEG::File::APE, TagLib::File::StripOthers);
  }
  // An unknown extension leaves the file as it was, and MakeFile() then fails although the encoded
  // file exists.
  return false;
}

// An MP4 file with a video track beside its sound track.
inline bool MakeFilm(const std::string& path) {
  // Both branches feed the muxer named m and are limited to 5 buffers, since the file is only
  // finished once each of them has ended.
  return tone::Launch("mp4mux name=m ! filesink location=\"" + path +
                "\" audiotestsrc num-buffers=5 samplesperbuffer=4410 ! audioconvert ! avenc_aac ! m. "
                "videotestsrc num-buffers=5 ! video/x-raw,width=32,height=32 ! avenc_mpeg4 ! m.");
}

// A tone of tenths of a second in the extension's format, tagged.
inline bool MakeFile(const Format& format, const std::string& path, int tenths, const Tags& tags) {
  // The order matters: tags are written only after the pipeline has ended and let go of the file.
  // Each tenth is a buffer of 4410 samples at 44100 Hz, so 3 gives about 300 ms.
  return tone::Encode(format.encoder, path, tenths) && WriteTags(path, format.extension, tags);
}

// The length of the file's decoded audio in milliseconds (0 when it does not decode).
inline double DecodedMs(const std::string& path) {
  const std::string description =
      "filesrc location=\"" + path + "\" ! decodebin ! audioconvert ! audio/x-raw,format=S16LE ! fakesink name=sink";
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  // A description can yield both an error and a pipeline, so the error is only freed here and the
  // null check decides.
  if (error) g_error_free(error);
  if (!pipeline) return 0;
  GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
  GstPad* pad = gst_element_get_static_pad(sink, "sink");
  // Filled from the pipeline's streaming thread and read after RunToEnd() has stopped it, so no
  // lock is needed; it must live until then.
  struct Count {
    guint64 bytes = 0;
    int rate = 0, channels = 0;
  } count;
  gst_pad_add_probe(
      pad, GST_PAD_PROBE_TYPE_BUFFER,
      [](GstPad* p, GstPadProbeInfo* info, gpointer data) {
        auto* c = static_cast<Count*>(data);
        c->bytes += gst_buffer_get_size(GST_PAD_PROBE_INFO_BUFFER(info));
        // The format is read once, from the caps in force at the first buffer, and taken to hold
        // for the whole file.
        if (!c->rate) {
          GstCaps* caps = gst_pad_get_current_caps(p);
          if (caps) {
            GstStructure* s = gst_caps_get_structure(caps, 0);
            gst_structure_get_int(s, "rate", &c->rate);
            gst_structure_get_int(s, "channels", &c->channels);
            gst_caps_unref(caps);
          }
        }
        return GST_PAD_PROBE_OK;
      },
      &count, nullptr);
  // These are this function's own references, given back before RunToEnd() frees the pipeline.
  gst_object_unref(pad);
  gst_object_unref(sink);
  const bool ok = tone::RunToEnd(pipeline);
  if (!ok || !count.rate || !count.channels) return 0;
  // Two bytes per sample and channel: 17640 bytes in stereo are 4410 frames, which at 44100 Hz
  // last 100 ms.
  return double(count.bytes) / (2.0 * count.channels) / count.rate * 1000.0;
}

}  // namespace formats
