// System information: version, OEM text, memory, My Music, the module path, time
// formatting, the last error and the folders chosen at start-up.
#include "platform/system.h"

#include <atomic>

#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/files.h"
#include "platform/files_host.h"
#include "platform/text.h"

namespace plat {

namespace {

struct SystemState {
  SystemFolders folders;
};
// Plain data without a lock. SystemGetFolders hands out a reference into it, so the folders have
// to be set before other threads read them.
SystemState g_system;

thread_local uint32_t t_lastError = 0;

// Control characters become spaces before the ends are cut, so a trailing newline disappears and
// "A\tB" becomes "A B". Bytes from 0x80 up pass unchanged, which keeps UTF-8 sequences whole. Text
// of nothing but blanks gives an empty string.
std::string Trim(std::string text) {
  std::string out;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    out.push_back(u < 0x20 || u == 0x7F ? ' ' : c);
  }
  const size_t first = out.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  const size_t last = out.find_last_not_of(' ');
  return out.substr(first, last - first + 1);
}

// The first 512 bytes of a small system file (a regular file, opened without waiting).
std::string ReadSmallFile(const char* path) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return std::string();
  std::string text(512, '\0');
  size_t got = 0;
  // A read may deliver less than was asked for, so reading goes on until the buffer is full, the
  // file ends or an error comes. After an error the bytes already read are kept.
  while (got < text.size()) {
    const ssize_t n = read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  text.resize(got);
  // Device tree strings carry a terminating NUL. The text ends at the first one, because Trim
  // would turn it into a space and keep whatever follows.
  const size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return text;
}

// The copy is made even when the text is too long; the result then tells the caller it was cut.
// The terminator needs a place too: 5 code units fit a capacity of 6 but not of 5.
bool CopyOut(const std::u16string& text, char16_t* out, size_t capacity) {
  if (!out || capacity == 0) return false;
  CopyText(out, capacity, text);
  return text.size() < capacity;
}

std::string ExecutablePath() {
  char buffer[4096];
  // readlink writes no terminator, so the string is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return std::string();
  return std::string(buffer, static_cast<size_t>(n));
}

// A folder chosen at start-up wins over the executable's own. An empty result means the folder is
// unknown.
std::string ProgramFolderHost() {
  if (!g_system.folders.programDir.empty()) {
    std::string dir = g_system.folders.programDir;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
  }
  const std::string exe = ExecutablePath();
  const size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return std::string();
  // For "/orvane" the slash is at 0 and cutting there would give an empty string, which callers
  // take as unknown; the root is returned instead.
  return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

// An empty host path, or one that HostToDevice cannot map, leaves an empty string in the buffer,
// so a caller that ignores the result doesn't read old content.
bool HostPathOut(const std::string& host, char16_t* out, size_t capacity) {
  std::u16string device;
  if (host.empty() || !HostToDevice(host, &device)) {
    if (out && capacity) out[0] = 0;
    return false;
  }
  return CopyOut(device, out, capacity);
}

}  // namespace

// A fixed answer: the kernel's own version is not consulted.
OsVersion GetOsVersion() { return OsVersion{5, 2}; }

bool GetOemInfo(char16_t* out, size_t capacity) {
  utsname names{};
  std::string text;
  if (uname(&names) == 0) {
    // Gives for example "Linux aarch64"; the model is appended below when one is found.
    text = Trim(names.sysname) + " " + Trim(names.machine);
  } else {
    text = "Linux";
  }
  // The machine's model, never its host name: DMI on PCs, the device tree on phones.
  std::string model = Trim(ReadSmallFile("/sys/firmware/devicetree/base/model"));
  // The DMI files are read only when the device tree names no model. The outer Trim removes the
  // joining space when the vendor or the product is empty.
  if (model.empty()) {
    const std::string vendor = Trim(ReadSmallFile("/sys/class/dmi/id/sys_vendor"));
    const std::string product = Trim(ReadSmallFile("/sys/class/dmi/id/product_name"));
    model = Trim(vendor + " " + product);
  }
  if (!model.empty()) text += " " + model;
  text = Trim(text);
  if (text.empty()) text = "Linux";
  if (!out || capacity == 0) return false;
  CopyText(out, capacity, FromUtf8(text));
  return true;
}

// Goes through the text line by line, and the first line starting with the key decides. A key
// without digits after it still counts as found, with 0 bytes.
uint32_t MemAvailableFromMeminfo(std::string_view text, bool* found) {
  if (found) *found = false;
  constexpr std::string_view kKey = "MemAvailable:";
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // On a last line without a newline, end is npos: substr then takes the whole rest, and the
    // text becomes empty, which ends the loop.
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.substr(0, kKey.size()) != kKey) continue;
    line.remove_prefix(kKey.size());
    while (!line.empty() && (line[0] == ' ' || line[0] == '\t')) line.remove_prefix(1);
    unsigned long long kb = 0;
    for (size_t i = 0; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
      // Stops at the largest value instead of wrapping: up to (~0ull - 9) / 10 another digit still
      // fits. Once the largest value is reached it is above that limit, so further digits leave it
      // there.
      kb = kb > (~0ull - 9) / 10 ? ~0ull : kb * 10 + static_cast<unsigned>(line[i] - '0');
    }
    if (found) *found = true;
    // The unit is 1024 bytes. A count above ~0ull >> 10 would wrap when multiplied, so it is
    // capped first.
    const unsigned long long bytes = kb > (~0ull >> 10) ? ~0ull : kb * 1024ull;
    // 2048000 kB gives 2097152000 bytes; 8000000 kB gives 8192000000, which does not fit 32 bits
    // and is reported as 0xFFFFFFFF.
    return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
  }
  return 0;
}

uint32_t GetAvailablePhysicalMemory() {
  // /proc/meminfo is a few kilobytes; more than this is not looked at.
  char buffer[16384];
  const int fd = open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    size_t got = 0;
    // Ends at the end of the file, at a full buffer or at an error. What was read up to then is
    // still searched.
    for (ssize_t n; got < sizeof buffer && (n = read(fd, buffer + got, sizeof buffer - got)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      got += static_cast<size_t>(n);
    }
    close(fd);
    bool found = false;
    const uint32_t bytes = MemAvailableFromMeminfo(std::string_view(buffer, got), &found);
    if (found) return bytes;
  }
  // Reached when meminfo cannot be opened or has no MemAvailable line. Free memory is the nearest
  // figure left; it leaves out the caches the kernel could give back. A result of 0 means this
  // failed too.
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  // freeram counts blocks of mem_unit bytes. The product is formed in 64 bits so that it can be
  // compared with the 32-bit limit.
  const unsigned long long bytes = static_cast<unsigned long long>(info.freeram) * info.mem_unit;
  return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
}

namespace {

constexpr size_t kMaxUserDirsBytes = 64u << 10;

// XDG_MUSIC_DIR from user-dirs.dirs: a quoted path, absolute or starting with $HOME.
std::string XdgMusicFolder() {
  const char* home = std::getenv("HOME");
  const std::string homeDir = home && *home ? home : "";
  std::string configHome;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, as if it were not set, and $HOME/.config is used.
  if (xdg && *xdg == '/') {
    configHome = xdg;
  } else if (!homeDir.empty()) {
    configHome = homeDir + "/.config";
  }
  std::string dirs;
  if (!configHome.empty() &&
      ReadRegularFile(configHome + "/user-dirs.dirs", kMaxUserDirsBytes, &dirs) == HostRead::Ok) {
    std::istringstream in(dirs);
    std::string line;
    // A line that cannot be used is passed over and the search goes on, so the first usable entry
    // wins.
    while (std::getline(in, line)) {
      const size_t start = line.find_first_not_of(" \t");
      // 14 is the length of "XDG_MUSIC_DIR=". Comment lines don't match, as their first character
      // after blanks is '#'.
      if (start == std::string::npos || line.compare(start, 14, "XDG_MUSIC_DIR=") != 0) continue;
      std::string value = line.substr(start + 14);
      // The value ends at the next quote, and anything after it is dropped. A value without an
      // opening quote is taken to the end of the line.
      if (value.size() >= 2 && value.front() == '"') {
        const size_t close = value.find('"', 1);
        if (close == std::string::npos) continue;
        value = value.substr(1, close - 1);
      }
      // The character after $HOME has to be a slash or the end, so "$HOMEWORK" is not expanded.
      // With HOME=/home/user, "$HOME/Music" becomes "/home/user/Music".
      if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
        if (homeDir.empty()) continue;
        value = homeDir + value.substr(5);
      }
      if (value.empty() || value[0] != '/') continue;
      while (value.size() > 1 && value.back() == '/') value.pop_back();
      // A music folder equal to the home folder means "not set up" for XDG.
      if (value == homeDir) continue;
      return value;
    }
  }
  // Without a home folder the result is empty, which HostPathOut turns into a failure.
  return homeDir.empty() ? std::string() : homeDir + "/Music";
}

}  // namespace

bool GetMyMusicFolder(char16_t* out, size_t capacity) {
  const std::string& chosen = g_system.folders.musicDir;
  return HostPathOut(chosen.empty() ? XdgMusicFolder() : chosen, out, capacity);
}

bool GetModulePath(char16_t* out, size_t capacity) {
  const std::string exe = ExecutablePath();
  const size_t slash = exe.rfind('/');
  std::string name = slash == std::string::npos ? exe : exe.substr(slash + 1);
  // The name is empty when /proc/self/exe cannot be read. The call can then still succeed if a
  // program folder was chosen at start-up.
  if (name.empty()) name = "orvane";
  const std::string folder = ProgramFolderHost();
  if (folder.empty()) {
    if (out && capacity) out[0] = 0;
    return false;
  }
  return HostPathOut(folder == "/" ? "/" + name : folder + "/" + name, out, capacity);
}

bool GetProgramFolder(char16_t* out, size_t capacity) {
  return HostPathOut(ProgramFolderHost(), out, capacity);
}

bool GetWorkFolder(char16_t* out, size_t capacity) {
  std::string dir = g_system.folders.workDir;
  if (dir.empty()) return GetProgramFolder(out, capacity);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return HostPathOut(dir, out, capacity);
}

namespace {

// The locale's short time without seconds and without the AM/PM marker: a 12-hour
// locale shows "h:mm", a 24-hour one "HH:mm".
const char16_t* ShortTimePicture() {
  // Opens the environment's time locale as a separate object, so the locale of the process stays
  // unchanged. When this fails, the 24-hour picture is used.
  locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  bool twelveHour = false;
  if (locale) {
    const char* format = nl_langinfo_l(T_FMT, locale);
    twelveHour = format && (std::strstr(format, "%I") || std::strstr(format, "%l") ||
                            std::strstr(format, "%r"));
    freelocale(locale);
  }
  return twelveHour ? u"h:mm" : u"HH:mm";
}

// Pads with zeros to at least the given digits: 7 with 2 digits gives "07". A longer number is not
// cut.
void PutNumber(std::u16string* out, int value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*d", digits, value);
  for (const char* p = buffer; *p; ++p) out->push_back(static_cast<char16_t>(*p));
}

}  // namespace

// Takes the picture apart into runs of one repeated character. 13:05 with "h:mm tt" gives "1:05
// PM".
int FormatTime(const LocalTime& time, const char16_t* format, char16_t* out, size_t capacity) {
  if (!out || capacity == 0) return 0;
  const char16_t* p = format && *format ? format : ShortTimePicture();
  std::u16string text;
  while (*p) {
    const char16_t c = *p;
    if (c == u'\'') {
      ++p;
      while (*p && *p != u'\'') text.push_back(*p++);
      // Steps over the closing quote only if there is one. After an unclosed quote the rest of the
      // picture is text, and p must stay on the terminator for the loop to end.
      if (*p) ++p;
      continue;
    }
    // The run length picks the short or the long form; three or more letters count as two, so
    // "hhh" equals "hh".
    int run = 0;
    while (p[run] == c) ++run;
    switch (c) {
      case u'h': {
        // Midnight and noon are both shown as 12, and 13 becomes 1.
        const int h = time.hour % 12 == 0 ? 12 : time.hour % 12;
        PutNumber(&text, h, run >= 2 ? 2 : 1);
        break;
      }
      case u'H':
        PutNumber(&text, time.hour, run >= 2 ? 2 : 1);
        break;
      case u'm':
        PutNumber(&text, time.minute, run >= 2 ? 2 : 1);
        break;
      case u's':
        PutNumber(&text, time.second, run >= 2 ? 2 : 1);
        break;
      case u't':
        text += time.hour < 12 ? (run >= 2 ? u"AM" : u"A") : (run >= 2 ? u"PM" : u"P");
        break;
      default:
        // Separators and unknown letters are copied as often as they occur.
        text.append(static_cast<size_t>(run), c);
        break;
    }
    p += run;
  }
  return static_cast<int>(CopyText(out, capacity, text));
}

uint32_t GetLastError() { return t_lastError; }

void SetLastError(uint32_t code) { t_lastError = code; }

// An unknown code is no failure: 5000 gives "Error 5000 (0x00001388).". False is returned only
// when there is no buffer to write to.
bool FormatSystemMessage(uint32_t code, char16_t* out, size_t capacity) {
  struct Entry {
    uint32_t code;
    const char16_t* text;
  };
  static const Entry kTexts[] = {
      {0, u"The operation completed successfully."},
      {1, u"Incorrect function."},
      {2, u"The file was not found."},
      {3, u"The path was not found."},
      {4, u"Too many files are open."},
      {5, u"Access denied."},
      {6, u"Invalid handle."},
      {8, u"Not enough memory."},
      {14, u"Not enough memory to complete the operation."},
      {18, u"No more files."},
      {29, u"The device could not be written to."},
      {30, u"The device could not be read from."},
      {32, u"The file is in use by another process."},
      {39, u"The disk is full."},
      {50, u"The request is not supported."},
      {80, u"The file exists."},
      {87, u"Invalid parameter."},
      {112, u"Not enough space on the disk."},
      {120, u"The function is not available on this system."},
      {122, u"The buffer is too small."},
      {126, u"The module was not found."},
      {127, u"The procedure was not found."},
      {183, u"The object already exists."},
      {234, u"More data is available."},
      {258, u"The wait timed out."},
      {259, u"No more data is available."},
      {1400, u"Invalid window handle."},
      {1411, u"The window class does not exist."},
      {0x80004005u, u"Unspecified failure."},
      {0x8007000Eu, u"Not enough memory."},
      {0x80070057u, u"Invalid parameter."},
  };
  if (!out || capacity == 0) return false;
  for (const Entry& e : kTexts) {
    if (e.code == code) {
      CopyText(out, capacity, e.text);
      return true;
    }
  }
  FormatText(out, capacity, u"Error %u (0x%08X).", code, code);
  return true;
}

SystemFolders SystemDefaultFolders(const std::string& configDirOption) {
  SystemFolders folders;
  auto trimmed = [](std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
  };
  if (!configDirOption.empty()) {
    folders.configDir = trimmed(configDirOption);
  } else {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg == '/') {
      folders.configDir = trimmed(xdg) + "/orvane";
    } else if (home && *home == '/') {
      folders.configDir = trimmed(home) + "/.config/orvane";
    } else {
      const char* temp = std::getenv("TMPDIR");
      // The user id in the name keeps the folders of different users apart in the shared temporary
      // folder.
      folders.configDir = (temp && *temp == '/' ? trimmed(temp) : std::string("/tmp")) + "/orvane-" +
                          std::to_string(geteuid());
      folders.configShared = true;
    }
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (configDirOption.empty() && runtime && *runtime == '/') {
    folders.runtimeDir = trimmed(runtime) + "/orvane";
  } else {
    // A config folder of "/" is left out of the join, giving "/run" instead of "//run".
    folders.runtimeDir = (folders.configDir == "/" ? std::string() : folders.configDir) + "/run";
  }
  return folders;
}

bool MakeFolders(const std::string& dir, std::string* problem) {
  std::string why;
  // Makes each prefix that ends before a slash, then the whole path: "/a/b" makes "/a" and "/a/b".
  // Starting at 1 skips the empty prefix before a leading slash. The first failure ends the loop.
  for (size_t i = 1; i <= dir.size() && why.empty(); ++i) {
    if (i != dir.size() && dir[i] != '/') continue;
    const std::string part = dir.substr(0, i);
    // EEXIST also comes back when a plain file has the name, so the kind is checked after the
    // loop.
    if (mkdir(part.c_str(), 0700) == 0 || errno == EEXIST) continue;
    why = std::string("cannot be created (") + std::strerror(errno) + ")";
  }
  struct stat st {};
  // stat follows links, so a link to a folder passes. An empty path never enters the loop and is
  // refused here.
  if (why.empty() && (dir.empty() || stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) why = "is not a folder";
  if (problem) *problem = why;
  return why.empty();
}

bool MakePrivateFolder(const std::string& dir, std::string* problem) {
  std::string why;
  if (!MakeFolders(dir, &why)) {
    if (problem) *problem = why;
    return false;
  }
  struct stat st {};
  // MakeFolders accepts a link to a folder; lstat looks at the link itself and so refuses it. Only
  // the first check that fails gives the reason. Any permission bit for group or others counts as
  // open: 0700 passes, 0750 does not.
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) why = "is not a folder of its own (a link?)";
  else if (st.st_uid != geteuid()) why = "belongs to another user";
  else if ((st.st_mode & 077) != 0) why = "is open to other users";
  else if (access(dir.c_str(), W_OK | X_OK) != 0) why = std::string("cannot be written (") + std::strerror(errno) + ")";
  if (problem) *problem = why;
  return why.empty();
}

bool MakeUserFolder(const std::string& dir, std::string* problem) {
  std::string why;
  if (!MakeFolders(dir, &why)) {
    if (problem) *problem = why;
    return false;
  }
  struct stat st {};
  // stat follows a link, so owner and mode are those of the folder it leads to. The mask 022
  // covers only the write bits of group and others: 0755 passes, 0775 does not.
  if (stat(dir.c_str(), &st) != 0) why = std::string("cannot be read (") + std::strerror(errno) + ")";
  else if (st.st_uid != geteuid()) why = "belongs to another user";
  else if ((st.st_mode & 022) != 0) why = "can be written by other users";
  if (problem) *problem = why;
  return why.empty();
}

void SystemSetFolders(const SystemFolders& folders) { g_system.folders = folders; }

const SystemFolders& SystemGetFolders() { return g_system.folders; }

}  // namespace plat

namespace plat {

namespace {
// Atomic, so beeps from several threads are all counted.
std::atomic<int> g_beeps{0};
}  // namespace

bool MessageBeep(uint32_t) {
  g_beeps.fetch_add(1);
  return true;
}

int SystemBeeps() { return g_beeps.load(); }

}  // namespace plat
