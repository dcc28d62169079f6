/*
 * Starts programs with fork and execv and follows them by polling, so that a hanging child or a
 * condition that never comes true ends in a failed check instead of a stuck test. Spawn hands out
 * a Process whose pid stays valid until Wait has reaped the child and set it to -1; Run is the two
 * in a row. The remaining helpers poll for conditions, handle files and look into /proc.
 */
#include "tests/e2e/process.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/text.h"
#include "tests/support/log_lines.h"

namespace e2e {

std::string BuildDir() {
  const char* dir = std::getenv("ORVANE_BUILD_DIR");
  return dir ? dir : ".";
}

// For paths that are used from another folder, such as the target of a symbolic link. Falls back
// to the plain build folder when it can't be resolved.
std::string AbsoluteBuildDir() {
  std::error_code error;
  const std::filesystem::path dir = std::filesystem::canonical(BuildDir(), error);
  return error ? BuildDir() : dir.string();
}

std::string Binary(const char* name) { return BuildDir() + "/" + name; }

Process Spawn(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
              const std::string& output) {
  Process p;
  std::vector<std::string> argStore = {program};
  argStore.insert(argStore.end(), args.begin(), args.end());
  p.pid = fork();
  if (p.pid == 0) {
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
      // Both streams share one open file and thus one offset, so their output is interleaved
      // rather than overwritten.
      dup2(fd, 1);
      dup2(fd, 2);
    }
    for (const std::string& e : env) {
      if (e.find('=') == std::string::npos) unsetenv(e.c_str());
      else putenv(strdup(e.c_str()));
    }
    std::vector<char*> argv;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only if execv failed. _exit skips the exit handlers and buffered output copied from
    // the test process; the caller sees exit code 127.
    _exit(127);
  }
  return p;
}

int Wait(Process& p, int timeoutMs) {
  if (p.pid <= 0) return -1;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(p.pid, &status, WNOHANG);
    if (r == p.pid) {
      // Forgetting the pid makes a second Wait return -1 at once and keeps a reused pid from being
      // signalled.
      p.pid = -1;
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      return -2;
    }
    if (std::chrono::steady_clock::now() > end) {
      kill(p.pid, SIGKILL);
      waitpid(p.pid, &status, 0);
      p.pid = -1;
      return -1;
    }
    SleepMs(10);
  }
}

// The check for a positive pid matters: kill with 0 or -1 addresses a whole group or every process
// it may signal.
bool Running(const Process& p) { return p.pid > 0 && kill(p.pid, 0) == 0; }

int Run(const std::string& program, const std::vector<std::string>& args, int timeoutMs,
        const std::vector<std::string>& env, const std::string& output) {
  Process p = Spawn(program, args, env, output);
  return Wait(p, timeoutMs);
}

TempDir::TempDir() {
  char pattern[] = "/tmp/orvane-e2e-XXXXXX";
  const char* made = mkdtemp(pattern);
  // When no folder could be made the path is /tmp itself, which the destructor must leave alone.
  path = made ? made : "/tmp";
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (path != "/tmp") std::filesystem::remove_all(path, ignored);
}

std::string ReadFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

std::vector<std::string> LogMessages(const std::string& file) { return ReadLogMessages(file); }

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool WaitFor(const std::function<bool()>& done, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    SleepMs(20);
  }
  return true;
}

bool WaitUntil(const std::function<bool()>& ready, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Asked before the clock is looked at, so even a timeout of 0 gets one try.
    if (ready()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    SleepMs(20);
  }
}

bool TakesSignal(const Process& p, int signal) {
  std::ifstream status("/proc/" + std::to_string(p.pid) + "/status");
  std::string line;
  unsigned long long mask = 0;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) == 0 || line.rfind("SigBlk:", 0) == 0)
      mask |= std::stoull(line.substr(7), nullptr, 16);
  }
  // Signal n is bit n - 1 of the mask: SIGTERM, 15, is bit 14, or 0x4000. For a process that is
  // gone the file can't be read, the mask stays 0 and the answer is false.
  return (mask >> (signal - 1)) & 1u;
}

bool WriteFifo(const std::string& fifo, const std::string& text, int timeoutMs) {
  int fd = -1;
  // A non-blocking open for writing fails as long as no reader has the FIFO open, so it is simply
  // tried again.
  WaitUntil([&] { return (fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; }, timeoutMs);
  if (fd < 0) return false;
  const bool whole = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return whole;
}

}  // namespace e2e
