// A music file opened through the platform's files (device paths, regular files
// only, read only) as the stream TagLib reads from. Reads never ask for more than
// what is left of the file, whatever length a hostile header names.
#pragma once
#include <taglib/tiostream.h>

#include "platform/files.h"

class PlatformStream : public TagLib::IOStream {
 public:
  explicit PlatformStream(const char16_t* devicePath);
  ~PlatformStream() override;
  PlatformStream(const PlatformStream&) = delete;
  PlatformStream& operator=(const PlatformStream&) = delete;

  TagLib::FileName name() const override;
  TagLib::ByteVector readBlock(unsigned long length) override;
  void writeBlock(const TagLib::ByteVector&) override {}
  void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
  void removeBlock(unsigned long, unsigned long) override {}
  bool readOnly() const override { return true; }
  bool isOpen() const override { return file_ != plat::kInvalidFile; }
  void seek(long offset, Position p) override;
  void clear() override {}
  long tell() const override { return position_; }
  long length() override { return length_; }
  void truncate(long) override {}

 private:
  plat::FileHandle file_ = plat::kInvalidFile;
  long position_ = 0;
  long length_ = 0;
};
