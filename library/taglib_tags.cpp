// TagLib's readers behind the program's TagInfo and picture files.
#include "library/taglib_tags.h"

#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4atom.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <memory>

#include "library/music_formats.h"
#include "library/picture_file.h"
#include "library/taglib_stream.h"

namespace {

constexpr auto kStyle = TagLib::AudioProperties::Average;

// With onlyEmpty a filled field stays, and an empty text changes nothing; without it an empty text
// clears the field.
void CopyText(const TagLib::String& text, char16_t* out, bool onlyEmpty) {
  if (onlyEmpty && out[0]) return;
  const TagLib::ByteVector bytes = text.data(TagLib::String::UTF16LE);
  size_t n = 0;
  // Stops at 254 characters to leave room for the terminator, and reads a pair only when both its
  // bytes are there.
  for (; n + 1 < size_t(kTagTextCapacity) && 2 * n + 1 < bytes.size(); ++n) {
    // The casts to uint8_t matter where char is signed: a byte such as 0xE9 would otherwise spread
    // its sign bit over the high byte. The bytes 0x41 0x04 become 0x0441.
    const char16_t c = char16_t(uint8_t(bytes[2 * n]) | (uint8_t(bytes[2 * n + 1]) << 8));
    if (!c) break;
    out[n] = c;
  }
  if (n == 0 && onlyEmpty) return;
  out[n] = 0;
}

// A value that does not fit int32_t is stored as 0, the same as an unset field, so a later pass
// with onlyEmpty can still fill it.
void CopyNumber(unsigned int value, int32_t* out, bool onlyEmpty) {
  if (onlyEmpty && *out) return;
  *out = value > 0x7FFFFFFFu ? 0 : int32_t(value);
}

bool FillTag(const TagLib::Tag* tag, TagInfo* info, bool onlyEmpty) {
  // A missing or empty tag leaves info untouched even when onlyEmpty is false. A tag with some
  // content overwrites all five fields in that mode, including those it lacks.
  if (!tag || tag->isEmpty()) return false;
  CopyText(tag->title(), info->title, onlyEmpty);
  CopyText(tag->artist(), info->artist, onlyEmpty);
  CopyText(tag->album(), info->album, onlyEmpty);
  CopyNumber(tag->year(), &info->year, onlyEmpty);
  CopyNumber(tag->track(), &info->track, onlyEmpty);
  return true;
}

// The picture of a file: the first front cover, else the first picture.
struct PictureChoice {
  TagLib::ByteVector data;
  bool found = false;
  bool front = false;
  void Offer(const TagLib::ByteVector& bytes, bool isFront) {
    // The first picture is held until a front cover comes, and a front cover is never replaced.
    // Offered back, front, front, the second one is kept.
    if (found && (front || !isFront)) return;
    data = bytes;
    found = true;
    front = isFront;
  }
};

void OfferFlacPictures(const TagLib::List<TagLib::FLAC::Picture*>& pictures, PictureChoice* choice) {
  for (const TagLib::FLAC::Picture* picture : pictures)
    choice->Offer(picture->data(), picture->type() == TagLib::FLAC::Picture::FrontCover);
}

void OfferXiphPictures(TagLib::Ogg::XiphComment* comment, PictureChoice* choice) {
  if (comment) OfferFlacPictures(comment->pictureList(), choice);
}

void OfferId3v2Pictures(TagLib::ID3v2::Tag* tag, PictureChoice* choice) {
  if (!tag) return;
  for (TagLib::ID3v2::Frame* frame : tag->frameList("APIC")) {
    // Having the id APIC does not prove the frame's class, so a frame that TagLib holds as another
    // type is skipped.
    auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame);
    if (picture) choice->Offer(picture->picture(), picture->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover);
  }
}

void OfferMp4Pictures(TagLib::MP4::Tag* tag, PictureChoice* choice) {
  if (!tag || !tag->contains("covr")) return;
  // Cover art here carries no front or back mark, so the first item wins.
  for (const TagLib::MP4::CoverArt& art : tag->item("covr").toCoverArtList()) choice->Offer(art.data(), false);
}

void OfferAsfPictures(TagLib::ASF::Tag* tag, PictureChoice* choice) {
  // The key is tested first because operator[] on a map that is not const would add a missing
  // entry.
  if (!tag || !tag->attributeListMap().contains("WM/Picture")) return;
  for (const TagLib::ASF::Attribute& attribute : tag->attributeListMap()["WM/Picture"]) {
    if (attribute.type() != TagLib::ASF::Attribute::BytesType) continue;
    const TagLib::ASF::Picture picture = attribute.toPicture();
    if (picture.isValid()) choice->Offer(picture.picture(), picture.type() == TagLib::ASF::Picture::FrontCover);
  }
}

// An APE cover item is its description, a zero byte, then the picture.
void OfferApePictures(TagLib::APE::Tag* tag, PictureChoice* choice) {
  if (!tag) return;
  // TagLib keeps APE keys in upper case, so the lookup uses that spelling. The front cover is
  // asked for first, and the other picture then counts only if no front one was offered.
  for (const char* key : {"COVER ART (FRONT)", "COVER ART (OTHER)"}) {
    const auto items = tag->itemListMap();
    if (!items.contains(key)) continue;
    const TagLib::APE::Item& item = items[key];
    if (item.type() != TagLib::APE::Item::Binary) continue;
    const TagLib::ByteVector bytes = item.binaryData();
    const int zero = bytes.find('\0');
    // For "a.jpg", a zero byte and the picture, zero is 5 and the picture starts at 6. An item
    // without a zero byte offers nothing.
    if (zero >= 0) choice->Offer(bytes.mid(unsigned(zero) + 1), std::string(key) == "COVER ART (FRONT)");
  }
}

bool WritePicture(const PictureChoice& choice, const char16_t* picturePath) {
  // Leaves before the file is opened, so without a picture whatever stands at the path is not
  // touched.
  if (!choice.found || !picturePath || !picturePath[0]) return false;
  PictureFile file;
  if (!OpenPictureFile(picturePath, &file)) return false;
  // As for an ID3 picture: one larger than a real file carries leaves the file empty.
  if (choice.data.size() <= kMaxPictureBytes)
    WritePictureFile(&file, reinterpret_cast<const uint8_t*>(choice.data.data()), choice.data.size());
  ClosePictureFile(&file);
  return true;
}

uint32_t LengthMs(const TagLib::File& file) {
  const TagLib::AudioProperties* properties = file.audioProperties();
  const int ms = properties ? properties->lengthInMilliseconds() : 0;
  return ms > 0 ? uint32_t(ms) : 0;
}

// One file of a TagLib type: the tag its tagOf gives, its pictures and its length.
template <typename File, typename TagOf, typename Pictures>
bool ReadFile(File& file, TagInfo* info, bool onlyEmpty, PictureChoice* choice, TagLibRead* read, TagOf tagOf,
              Pictures pictures) {
  // An invalid file returns before info, choice or read is changed; ReadOgg relies on this to try
  // one type after another on the same arguments.
  if (!file.isValid()) return false;
  // The result of ReadFile says only that the file is valid. Whether it had a tag is told by
  // tagged, so an untagged file still gives its length and pictures.
  read->tagged = FillTag(tagOf(file), info, onlyEmpty);
  read->durationMs = LengthMs(file);
  pictures(file, choice);
  return true;
}

// The whole tag of the file.
constexpr auto kWholeTag = [](auto& file) -> const TagLib::Tag* { return file.tag(); };

bool ReadOgg(TagLib::IOStream* stream, TagInfo* info, bool onlyEmpty, PictureChoice* choice, TagLibRead* read) {
  // Generic, because the three Ogg file types share no file class with this tag() but each returns
  // a Xiph comment.
  const auto xiph = [](auto& file, PictureChoice* c) { OfferXiphPictures(file.tag(), c); };
  {
    // Each attempt has its own block, so one reader is destroyed before the next is built on the
    // stream, which the caller owns.
    TagLib::Ogg::Vorbis::File file(stream, true, kStyle);
    if (ReadFile(file, info, onlyEmpty, choice, read, kWholeTag, xiph)) return true;
  }
  {
    TagLib::Ogg::Opus::File file(stream, true, kStyle);
    if (ReadFile(file, info, onlyEmpty, choice, read, kWholeTag, xiph)) return true;
  }
  TagLib::Ogg::FLAC::File file(stream, true, kStyle);
  return ReadFile(file, info, onlyEmpty, choice, read, kWholeTag, xiph);
}

bool ReadByFormat(MusicFormat format, TagLib::IOStream* stream, TagInfo* info, bool onlyEmpty, PictureChoice* choice,
                  TagLibRead* read) {
  auto* frames = TagLib::ID3v2::FrameFactory::instance();
  switch (format) {
    case MusicFormat::Flac: {
      TagLib::FLAC::File file(stream, frames, true, kStyle);
      return ReadFile(file, info, onlyEmpty, choice, read, kWholeTag, [](TagLib::FLAC::File& f, PictureChoice* c) {
        // The order decides between pictures of equal rank: picture blocks, then the Xiph comment,
        // then ID3v2. A front cover from a later source still replaces an earlier picture of
        // another kind.
        OfferFlacPictures(f.pictureList(), c);
        OfferXiphPictures(f.xiphComment(), c);
        if (f.hasID3v2Tag()) OfferId3v2Pictures(f.ID3v2Tag(), c);
      });
    }
    case MusicFormat::Ogg:
    case MusicFormat::Opus: return ReadOgg(stream, info, onlyEmpty, choice, read);
    case MusicFormat::Mp4: {
      TagLib::MP4::File file(stream, true, kStyle);
      return ReadFile(file, info, onlyEmpty, choice, read, kWholeTag,
                      [](TagLib::MP4::File& f, PictureChoice* c) { OfferMp4Pictures(f.tag(), c); });
    }
    case MusicFormat::Wma: {
      TagLib::ASF::File file(stream, true, kStyle);
      return ReadFile(file, info, onlyEmpty, choice, read, kWholeTag,
                      [](TagLib::ASF::File& f, PictureChoice* c) { OfferAsfPictures(f.tag(), c); });
    }
    case MusicFormat::Wave: {
      // Its "id3 " chunk, else its INFO list (the file's tag() is the chunk only).
      TagLib::RIFF::WAV::File file(stream, true, kStyle);
      const auto chunks = [](TagLib::RIFF::WAV::File& f) -> const TagLib::Tag* {
        // A chunk that is present but empty must not hide the INFO list, hence the second test.
        // With neither, the null pointer makes FillTag report no tag.
        if (f.hasID3v2Tag() && !f.ID3v2Tag()->isEmpty()) return f.ID3v2Tag();
        return f.hasInfoTag() ? f.InfoTag() : nullptr;
      };
      return ReadFile(file, info, onlyEmpty, choice, read, chunks, [](TagLib::RIFF::WAV::File& f, PictureChoice* c) {
        // Pictures come from the chunk even when the texts were taken from the INFO list.
        if (f.hasID3v2Tag()) OfferId3v2Pictures(f.ID3v2Tag(), c);
      });
    }
    case MusicFormat::Mpeg: {
      // Only what the program's own ID3 reader does not read: the APE tag.
      TagLib::MPEG::File file(stream, frames, true, kStyle);
      // Without an APE tag this gives null, so tagged stays false, while the length is still read
      // from the audio.
      const auto ape = [](TagLib::MPEG::File& f) -> const TagLib::Tag* { return f.hasAPETag() ? f.APETag() : nullptr; };
      return ReadFile(file, info, onlyEmpty, choice, read, ape, [](TagLib::MPEG::File& f, PictureChoice* c) {
        if (f.hasAPETag()) OfferApePictures(f.APETag(), c);
      });
    }
    case MusicFormat::None: break;
  }
  return false;
}

}  // namespace

bool ReadTagLibFile(const char16_t* path, TagInfo* info, bool onlyEmpty, const char16_t* picturePath,
                    TagLibRead* read) {
  *read = TagLibRead{};
  const MusicFormat format = MusicFormatOfName(path, true);
  if (format == MusicFormat::None) return false;
  // Must outlive the TagLib file that ReadByFormat builds on it, since that file reads through
  // this pointer.
  PlatformStream stream(path);
  if (!stream.isOpen()) return false;
  PictureChoice choice;
  if (!ReadByFormat(format, &stream, info, onlyEmpty, &choice, read)) return false;
  // The TagLib file is already gone here. The picture bytes remain valid because ByteVector shares
  // its data by reference count and choice holds a reference.
  read->pictureFound = WritePicture(choice, picturePath);
  return true;
}

bool IsAudioOnlyMp4(const char16_t* path) {
  PlatformStream stream(path);
  if (!stream.isOpen()) return false;
  // The false skips the audio properties; only the box structure matters here.
  TagLib::MP4::File file(&stream, false);
  if (!file.isValid()) return false;
  TagLib::MP4::Atoms atoms(&file);
  TagLib::MP4::Atom* movie = atoms.find("moov");
  if (!movie) return false;
  bool sound = false;
  for (TagLib::MP4::Atom* track : movie->findall("trak")) {
    TagLib::MP4::Atom* handler = track->find("mdia", "hdlr");
    // The handler type ends at byte 20 of the box, so a shorter box cannot hold it and its track
    // is passed over.
    if (!handler || handler->length < 20) continue;
    // Box header (8), version and flags (4), pre-defined (4), then the handler type.
    file.seek(handler->offset + 16);
    const TagLib::ByteVector type = file.readBlock(4);
    // One video track settles the answer wherever it stands among the tracks; types other than
    // these two count neither way.
    if (type == "vide") return false;
    if (type == "soun") sound = true;
  }
  // Still false when no track was a sound track, so a file without tracks is not taken for audio.
  return sound;
}
