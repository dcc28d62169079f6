// Running the build's binaries from a test: start, wait with a time limit, signal.
#pragma once
#include <sys/types.h>

#include <functional>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

std::string BuildDir();  // $ORVANE_BUILD_DIR
std::string AbsoluteBuildDir();
std::string Binary(const char* name);

struct Process {
  pid_t pid = -1;
};
// Starts program with arguments; extra environment entries "NAME=value" (a bare
// "NAME" removes the variable); stdout and stderr go to the file given (or /dev/null).
Process Spawn(const std::string& program, const std::vector<std::string>& args,
              const std::vector<std::string>& env = {}, const std::string& output = "/dev/null");
// The exit code, or -1 when the process did not end within timeoutMs (it is then killed), -2 on a signal.
int Wait(Process& p, int timeoutMs);
bool Running(const Process& p);
// Runs to completion (at most timeoutMs).
int Run(const std::string& program, const std::vector<std::string>& args, int timeoutMs = 10000,
        const std::vector<std::string>& env = {}, const std::string& output = "/dev/null");

// A fresh folder under /tmp, removed by the destructor.
struct TempDir {
  std::string path;
  TempDir();
  ~TempDir();
};

// The message texts of a UTF-16LE orvane.log.
std::vector<std::string> LogMessages(const std::string& file);
std::string ReadFile(const std::string& file);
void WriteFile(const std::string& file, const std::string& text);
void SleepMs(int ms);
// Asks done every 20 ms until it says yes (true) or ms have passed (false).
bool WaitFor(const std::function<bool()>& done, int ms);
// Polls ready every 20 ms until it answers true or timeoutMs passed; its last answer.
bool WaitUntil(const std::function<bool()>& ready, int timeoutMs);
// The process takes the signal itself: it has a handler for it, or blocks it for a
// thread that waits for it (its caught and blocked masks in /proc).
bool TakesSignal(const Process& p, int signal);
// Writes text to a FIFO once a reader has it open; false when none opened it
// within timeoutMs (never blocks for longer).
bool WriteFifo(const std::string& fifo, const std::string& text, int timeoutMs);

}  // namespace e2e
