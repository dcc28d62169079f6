// The diagnostic log "orvane.log" beside the executable: UTF-16LE lines
// "hh:mm:ss \t<free memory> \t<message>\r\n", created anew at every start with
// exclusive access, closed by the exit hook with the line "quit".
//
// The log owns its debug flag: the settings loader sets it from "DebugOn", and
// every layer writes its optional lines with LogDebug without looking at the
// settings.
#pragma once
#include <cstdarg>
#include <string>
#include <vector>

#include "platform/files.h"

constexpr int kLogMessageMax = 255;  // characters of a formatted message
constexpr int kLogLineMax = 259;     // characters of a whole line, CR LF included

// Test sink: while on, every formatted message is also kept here, the optional
// lines included whether or not the debug flag is set.
struct LogCapture {
  bool on = false;
  std::vector<std::u16string> lines;
};

struct LogState {
  plat::FileHandle Log = nullptr;  // null: the log is off
  bool DebugOn = false;            // optional lines are written
  LogCapture capture;
};
LogState& DiagnosticLog();
// Forgets the handle, the flag and the capture without writing (tests; start-up
// begins with a null handle).
void ResetLogState();
void SetLogDebug(bool on);
bool LogDebugOn();
LogCapture& LogCaptureLines();

// Creates the log file: a name shorter than 4 characters or with ':' as its second
// character is used as it is; otherwise it replaces the file name of the
// executable's full path (in the work folder when the program folder cannot be
// written). Write access, no sharing, always created anew. On
// failure the handle holds plat::kInvalidFile.
void LogOpen(plat::FileHandle* handle, const char16_t* fileName);
// One line with a single write; nothing when the handle is null.
void LogWrite(plat::FileHandle handle, const char16_t* message);
// The one formatting core: formats into a message of kLogMessageMax characters,
// hands it to the capture and, unless it is optional and the flag is off, writes
// it to the program's log.
void LogV(bool optional, const char16_t* format, va_list args);
// An always-written line (wide-string printf).
void LogPrintf(const char16_t* format, ...);
// An optional line: written only when the debug flag is on.
void LogDebug(const char16_t* format, ...);
// Exit hook: writes "quit", flushes and closes the program's log.
void LogClose();
