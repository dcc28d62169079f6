// Starting programs through the shell: device path to host file, environment,
// posix_spawn.
#include "platform/shell.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/system.h"
#include "platform/text.h"

// Declared by hand because POSIX leaves environ out of the headers a program can rely on.
extern char** environ;

namespace plat {

namespace {

constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorInvalidParameter = 87;

// The programs started here that have not been collected yet.
struct Started {
  std::mutex lock;
  std::vector<pid_t> pids;
};
Started& StartedPrograms() {
  static Started* started = new Started;
  return *started;
}

// The regular-file test matters because directories usually carry the execute bit too and would
// pass access alone.
bool Executable(const std::string& host) {
  struct stat st {};
  return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(host.c_str(), X_OK) == 0;
}

// The environment of the child: ours without the two variables, then them.
std::vector<std::string> ChildEnvironment(int show) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry = *e;
    // The "=" is part of the match, so only these exact names are dropped; an inherited entry left
    // in would be a duplicate and could hide the value added below.
    if (entry.rfind("ORVANE_SHOW_COMMAND=", 0) == 0 || entry.rfind("ORVANE_RUNTIME_DIR=", 0) == 0) continue;
    env.push_back(entry);
  }
  env.push_back("ORVANE_SHOW_COMMAND=" + std::to_string(show));
  env.push_back("ORVANE_RUNTIME_DIR=" + SystemGetFolders().runtimeDir);
  return env;
}

// The result points into texts, so that vector must outlive it unchanged; the closing null marks
// the end for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

bool ShellExecuteEx(ShellExecuteInfo* info) {
  if (!info || info->cbSize != kShellExecuteInfoSize || !info->lpFile) {
    SetLastError(kErrorInvalidParameter);
    return false;
  }
  ShellReapPrograms();
  const std::string host = DeviceToHost(info->lpFile);
  if (host.empty() || !Executable(host)) {
    SetLastError(kErrorFileNotFound);
    return false;
  }
  std::vector<std::string> args = {host};
  // The text goes over whole: parameters "a b" arrive as one argv[1], after the host path as
  // argv[0].
  if (info->lpParameters && *info->lpParameters) args.push_back(ToUtf8(info->lpParameters));
  std::vector<std::string> env = ChildEnvironment(info->nShow);
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, host.c_str(), nullptr, nullptr, argv.data(), envp.data());
  // posix_spawn returns the error number itself, so rc and not errno becomes the last error.
  if (rc != 0) {
    SetLastError(static_cast<uint32_t>(rc));
    return false;
  }
  {
    Started& started = StartedPrograms();
    std::lock_guard<std::mutex> guard(started.lock);
    started.pids.push_back(pid);
  }
  info->hInstApp = 33;  // above 32: success, as the shell reports it
  // The pid is on the list whatever the mask says, so a later reap collects the program even when
  // the caller gets 0 here.
  info->hProcess = (info->fMask & SEE_MASK_NOCLOSEPROCESS) ? pid : 0;
  return true;
}

void ShellReapPrograms() {
  Started& started = StartedPrograms();
  std::lock_guard<std::mutex> guard(started.lock);
  std::vector<pid_t> running;
  for (pid_t pid : started.pids) {
    int status = 0;
    // 0 means still running; the pid (ended and now collected) and -1 (nothing left to wait for)
    // both drop the entry.
    if (waitpid(pid, &status, WNOHANG) == 0) running.push_back(pid);
  }
  started.pids.swap(running);
}

}  // namespace plat
