// The phone's file system on the host: device paths ("\Storage Card\Music\a.mp3",
// backslashes, at most 259 characters, root "\") map onto a device root folder.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

constexpr size_t kMaxPath = 260;  // characters including the terminator

struct FileObject;
using FileHandle = FileObject*;
extern const FileHandle kInvalidFile;  // the platform's invalid-handle value

enum : uint32_t {
  FILE_ATTRIBUTE_READONLY = 0x01,
  FILE_ATTRIBUTE_HIDDEN = 0x02,
  FILE_ATTRIBUTE_SYSTEM = 0x04,
  FILE_ATTRIBUTE_DIRECTORY = 0x10,
  FILE_ATTRIBUTE_ARCHIVE = 0x20,
  FILE_ATTRIBUTE_NORMAL = 0x80,
  // CreateFile flag (with the attributes): a link as the last component of the
  // path is not followed; the open fails instead, so a file created anew can never
  // be made to truncate or write the file a link points to. A truncating open
  // also fails for a file that has another name (a hard link).
  FILE_FLAG_OPEN_REPARSE_POINT = 0x00200000,
  kInvalidAttributes = 0xFFFFFFFFu,
};

enum : uint32_t { GENERIC_READ = 0x80000000u, GENERIC_WRITE = 0x40000000u };
enum : uint32_t { FILE_SHARE_NONE = 0, FILE_SHARE_READ = 1, FILE_SHARE_WRITE = 2 };
enum : uint32_t {
  CREATE_NEW = 1,
  CREATE_ALWAYS = 2,
  OPEN_EXISTING = 3,
  OPEN_ALWAYS = 4,
  TRUNCATE_EXISTING = 5,
};
enum : uint32_t { FILE_BEGIN = 0, FILE_CURRENT = 1, FILE_END = 2 };

// Chooses the host folder that "\" stands for (default "/").
void FilesSetDeviceRoot(const std::string& hostFolder);
const std::string& FilesDeviceRoot();
// Shows a host folder that lies outside the device root at a device path of its
// own: the program's folder and the cache folder, which are the program's and not
// part of the phone's file system. It hides whatever the device root holds at
// that path. An empty host folder removes that path's; a null path removes all.
void FilesSetMount(const char16_t* devicePath, const std::string& hostFolder);
// Device path -> host path, resolving each component without regard to case when
// its exact spelling does not exist. Empty on a path that is not absolute or too long.
std::string DeviceToHost(const char16_t* devicePath);
// Host path under the device root -> device path; false when it cannot be shown as one.
bool HostToDevice(const std::string& hostPath, std::u16string* devicePath);

// Opening, reading and writing. Sharing rules hold between processes for the
// exclusive create of the log: a second CreateFile with FILE_SHARE_NONE of a file
// someone holds fails with kInvalidFile and leaves the file untouched. Only
// regular files open, and the open never waits: a FIFO, a device or a socket under
// the name fails at once (as a folder does).
FileHandle CreateFile(const char16_t* path, uint32_t access, uint32_t share,
                      uint32_t disposition, uint32_t attributes);
bool CloseFile(FileHandle file);
bool ReadFile(FileHandle file, void* buffer, uint32_t count, uint32_t* read);
bool WriteFile(FileHandle file, const void* buffer, uint32_t count, uint32_t* written);
bool FlushFile(FileHandle file);
// Returns the new position, or -1 (the no-position marker) on failure.
int64_t SeekFile(FileHandle file, int64_t distance, uint32_t origin);
int64_t FileSize(FileHandle file);  // -1 on failure

// Directory enumeration over a pattern such as "\Music\*" or "\Music\*.mp3":
// '*' and '?' in the last component, matched without regard to case. "." and ".."
// are never reported. An entry gives its attributes (directory, hidden, else
// normal) and its name, which is all the program asks of a listing: no size, so a
// listing never needs a status call per entry.
struct FindData {
  uint32_t attributes;
  char16_t name[kMaxPath];
};
struct FindObject;
using FindHandle = FindObject*;
extern const FindHandle kInvalidFind;
FindHandle FindFirstFile(const char16_t* pattern, FindData* data);
// The host folder an enumeration read (known false when it could not be opened);
// filled also when the folder holds no entry that matches.
struct FindFolder {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool known = false;
};
FindHandle FindFirstFile(const char16_t* pattern, FindData* data, FindFolder* folder);
bool FindNextFile(FindHandle find, FindData* data);
bool FindClose(FindHandle find);

uint32_t GetFileAttributes(const char16_t* path);  // kInvalidAttributes when absent
bool DeleteFile(const char16_t* path);
bool CreateDirectory(const char16_t* path);
bool RemoveDirectory(const char16_t* path);
// failIfExists: never overwrites an existing target (nor one reached through a symlink).
bool CopyFile(const char16_t* from, const char16_t* to, bool failIfExists);
// Fails when the target exists.
bool MoveFile(const char16_t* from, const char16_t* to);

}  // namespace plat
