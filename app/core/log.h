// The diagnostic log "orvane.log" beside the executable: UTF-16LE lines
// "hh:mm:ss \t<free memory> \t<message>\r\n", created anew at every start with
// exclusive access, closed by the exit hook with the line "quit".
#pragma once
#include "platform/files.h"

constexpr int kLogMessageMax = 255;  // characters of a formatted message
constexpr int kLogLineMax = 259;     // characters of a whole line, CR LF included

struct LogState {
  plat::FileHandle Log = nullptr;  // null: the log is off
};
LogState& GetLogState();
// Forgets the handle without writing (tests; start-up begins with a null handle).
void ResetLogState();

// Creates the log file: a name shorter than 4 characters or with ':' as its second
// character is used as it is; otherwise it replaces the file name of the
// executable's full path. Write access, no sharing, always created anew. On
// failure the handle holds plat::kInvalidFile.
void LogOpen(plat::FileHandle* handle, const char16_t* fileName);
// One line with a single write; nothing when the handle is null.
void LogWrite(plat::FileHandle handle, const char16_t* message);
// Formats the message (wide-string printf) and writes it to the program's log.
// Does not look at DebugOn; the callers do.
void LogPrintf(const char16_t* format, ...);
// Exit hook: writes "quit", flushes and closes the program's log.
void LogClose();
