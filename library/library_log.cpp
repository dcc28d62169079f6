#include "library/library_log.h"

#include <cstdarg>

#include "platform/text.h"

LibraryLogCapture& LibraryLogLines() {
  static LibraryLogCapture capture;
  return capture;
}

void LibraryLog(const char16_t* format, ...) {
  LibraryLogCapture& capture = LibraryLogLines();
  if (!capture.on) return;
  char16_t line[1024];
  va_list args;
  va_start(args, format);
  plat::FormatTextV(line, 1024, format, args);
  va_end(args);
  capture.lines.emplace_back(line);
}
