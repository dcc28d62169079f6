#include "core/log.h"

#include <cstdarg>
#include <cstdint>

#include "platform/clock.h"
#include "platform/system.h"
#include "platform/text.h"

LogState& DiagnosticLog() {
  static LogState state;
  return state;
}

void ResetLogState() { DiagnosticLog() = LogState{}; }

void SetLogDebug(bool on) { DiagnosticLog().DebugOn = on; }
bool LogDebugOn() { return DiagnosticLog().DebugOn; }
LogCapture& LogCaptureLines() { return DiagnosticLog().capture; }

void LogOpen(plat::FileHandle* handle, const char16_t* fileName) {
  if (!handle) return;
  *handle = plat::kInvalidFile;
  if (!fileName) return;
  const size_t length = plat::TextLength(fileName);
  char16_t path[plat::kMaxPath];
  plat::CopyText(path, plat::kMaxPath, fileName);
  if (length >= 4 && fileName[1] != u':') {
    // The executable's folder, or the work folder when that cannot be written.
    char16_t folder[plat::kMaxPath];
    if (plat::GetWorkFolder(folder, plat::kMaxPath)) {
      std::u16string joined(folder);
      if (joined.empty() || joined.back() != u'\\') joined += u'\\';
      joined += fileName;
      // A name that no longer fits would open another file: no log then.
      if (joined.size() >= plat::kMaxPath) return;
      plat::CopyText(path, plat::kMaxPath, joined);
    }
  }
  // Created anew without following a link in its place: a link named like the log
  // must not make the start truncate the file it points to.
  *handle = plat::CreateFile(path, plat::GENERIC_WRITE, plat::FILE_SHARE_NONE, plat::CREATE_ALWAYS,
                             plat::FILE_ATTRIBUTE_NORMAL | plat::FILE_FLAG_OPEN_REPARSE_POINT);
}

namespace {

bool IsControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

void LogWrite(plat::FileHandle handle, const char16_t* message) {
  if (!handle) return;
  const plat::LocalTime now = plat::GetLocalTime();
  char16_t line[kLogLineMax + 1];
  // The free memory is an unsigned byte count: a machine with more than 2 GiB free
  // must not log a negative amount.
  int length = plat::FormatText(line, sizeof line / sizeof line[0], u"%02d:%02d:%02d \t%u \t", now.hour, now.minute,
                                now.second, plat::GetAvailablePhysicalMemory());
  // Cut the message so the whole line, CR LF included, stays within the limit.
  // Control characters (a file name may hold any) are written as \xHH, so a name
  // can neither break the line nor send a terminal escape to whoever reads the log.
  const int end = kLogLineMax - 2;
  for (int i = 0; message && message[i] && length < end; ++i) {
    const char16_t c = message[i];
    if (IsControl(c)) {
      if (length + 4 > end) break;
      static const char16_t kHex[] = u"0123456789ABCDEF";
      line[length++] = u'\\';
      line[length++] = u'x';
      line[length++] = kHex[(c >> 4) & 15];
      line[length++] = kHex[c & 15];
      continue;
    }
    const bool lead = c >= 0xD800 && c <= 0xDBFF;
    if (lead && length + 1 == end && message[i + 1]) break;  // never split a surrogate pair
    line[length++] = c;
  }
  line[length++] = u'\r';
  line[length++] = u'\n';
  uint8_t bytes[2 * (kLogLineMax + 1)];
  for (int i = 0; i < length; ++i) {
    bytes[2 * i] = static_cast<uint8_t>(line[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<uint8_t>(line[i] >> 8);
  }
  uint32_t written = 0;
  plat::WriteFile(handle, bytes, static_cast<uint32_t>(2 * length), &written);  // failures are ignored
}

void LogV(bool optional, const char16_t* format, va_list args) {
  LogState& state = DiagnosticLog();
  const bool write = !optional || state.DebugOn;
  if (!write && !state.capture.on) return;
  char16_t message[kLogMessageMax + 1];
  plat::FormatTextV(message, sizeof message / sizeof message[0], format, args);
  if (state.capture.on) state.capture.lines.emplace_back(message);
  if (write) LogWrite(state.Log, message);
}

void LogPrintf(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  LogV(false, format, args);
  va_end(args);
}

void LogDebug(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  LogV(true, format, args);
  va_end(args);
}

void LogClose() {
  LogState& state = DiagnosticLog();
  if (!state.Log) return;
  LogWrite(state.Log, u"quit");
  plat::FlushFile(state.Log);
  plat::CloseFile(state.Log);
  state.Log = nullptr;
}
