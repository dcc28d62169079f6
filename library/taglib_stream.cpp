/*
 * Gives TagLib a read-only view of a platform file. The length is taken once, on opening; a failed
 * open leaves it 0. The position is a number kept here: seek only changes it, and readBlock moves
 * the file to it before reading.
 */
#include "library/taglib_stream.h"

#include <algorithm>

PlatformStream::PlatformStream(const char16_t* devicePath) {
  file_ = plat::CreateFile(devicePath, plat::GENERIC_READ, plat::FILE_SHARE_READ, plat::OPEN_EXISTING,
                           plat::FILE_ATTRIBUTE_NORMAL);
  if (file_ == plat::kInvalidFile) return;
  const int64_t size = plat::FileSize(file_);
  length_ = size > 0 ? long(size) : 0;
}

PlatformStream::~PlatformStream() {
  if (file_ != plat::kInvalidFile) plat::CloseFile(file_);
}

TagLib::FileName PlatformStream::name() const { return ""; }

TagLib::ByteVector PlatformStream::readBlock(unsigned long length) {
  if (!isOpen() || position_ >= length_) return TagLib::ByteVector();
  const unsigned long left = static_cast<unsigned long>(length_ - position_);
  const uint32_t wanted = uint32_t(std::min<unsigned long>({length, left, 0x7FFFFFFFul}));
  TagLib::ByteVector bytes(wanted, 0);
  uint32_t got = 0;
  // A failed seek or read yields an empty block and leaves the position where it was.
  if (plat::SeekFile(file_, position_, plat::FILE_BEGIN) != position_ ||
      !plat::ReadFile(file_, bytes.data(), wanted, &got))
    got = 0;
  bytes.resize(got);
  position_ += long(got);
  return bytes;
}

void PlatformStream::seek(long offset, Position p) {
  long base = p == Beginning ? 0 : p == Current ? position_ : length_;
  // TagLib seeks anywhere a header points; a position before the start is the start.
  long target = offset > 0 && base > __LONG_MAX__ - offset ? __LONG_MAX__ : base + offset;
  // A target past the end is kept as it is; readBlock then returns no bytes.
  position_ = std::max(0L, target);
}
