/*
 * Formats a diagnostic line once and hands it to the capture, the log or both, doing no formatting
 * when neither is on.
 */
#include "library/library_log.h"

#include <cstdarg>

#include "app/core/log.h"
#include "app/core/settings.h"
#include "platform/text.h"

LibraryLogCapture& LibraryLogLines() {
  static LibraryLogCapture capture;
  return capture;
}

void LibraryLog(const char16_t* format, ...) {
  LibraryLogCapture& capture = LibraryLogLines();
  const bool debug = AppSettings().DebugOn != 0;
  if (!debug && !capture.on) return;
  char16_t line[kLogMessageMax + 1];
  va_list args;
  va_start(args, format);
  plat::FormatTextV(line, kLogMessageMax + 1, format, args);
  va_end(args);
  if (capture.on) capture.lines.emplace_back(line);
  // Passed through %s because a percent sign in the finished line would otherwise be read as a
  // format.
  if (debug) LogPrintf(u"%s", line);
}
