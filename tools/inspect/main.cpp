// orvane-inspect COMMAND [ARGS] [--options]: looks at what Orvane would see.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "tools/inspect/inspect.h"

namespace {

// The list is a local static, built on first use, so commands can register during static
// initialisation whatever the order of the source files. main keeps a pointer into it, so nothing
// may register once a command has been chosen.
std::vector<InspectCommand>& Commands() {
  static std::vector<InspectCommand> commands;
  return commands;
}

// Returns how many values the option takes, or -1 when the command doesn't know it. In "height:1
// box:2", "box" gives 2; an item without a colon counts as 1. The two common options are tested
// first and work with every command.
int OptionArity(const InspectCommand& command, const std::string& name) {
  if (name == "config-dir" || name == "device-root") return 1;
  std::string optionList = command.options ? command.options : "";
  size_t pos = 0;
  while (pos < optionList.size()) {
    size_t end = optionList.find(' ', pos);
    if (end == std::string::npos) end = optionList.size();
    std::string item = optionList.substr(pos, end - pos);
    size_t colon = item.find(':');
    if (item.substr(0, colon) == name) return colon == std::string::npos ? 1 : std::atoi(item.c_str() + colon + 1);
    pos = end + 1;
  }
  return -1;
}

void PrintUsage(FILE* out) {
  std::fprintf(out, "usage: orvane-inspect COMMAND ...\n");
  for (const InspectCommand& c : Commands()) std::fprintf(out, "  %s %s\n", c.name, c.usage ? c.usage : "");
}

}  // namespace

bool RegisterInspectCommand(const InspectCommand& command) {
  Commands().push_back(command);
  return true;
}

std::string InspectArgs::Get(const std::string& name, const std::string& fallback, size_t i) const {
  auto it = options.find(name);
  if (it == options.end() || i >= it->second.size()) return fallback;
  return it->second[i];
}

// Base 0 lets values be written as 0x10 (16) or 010 (8). Trailing characters, as in "400px", give
// the fallback, not 400. strtol clamps values too large for a long, so range checks are left to
// the caller.
long InspectArgs::GetInt(const std::string& name, long fallback, size_t i) const {
  std::string v = Get(name, "", i);
  if (v.empty()) return fallback;
  char* end = nullptr;
  long n = std::strtol(v.c_str(), &end, 0);
  return (end && *end == 0) ? n : fallback;
}

int main(int argc, char** argv) {
  // The command is the first argument that is not an option or an option's value;
  // options are accepted anywhere on the command line.
  const InspectCommand* command = nullptr;
  std::vector<std::string> raw(argv + 1, argv + argc);
  if (raw.size() == 1 && (raw[0] == "--help" || raw[0] == "-h")) {
    PrintUsage(stdout);
    return 0;
  }
  for (size_t i = 0; i < raw.size() && !command; ++i) {
    if (raw[i].rfind("--", 0) == 0) {
      ++i;  // common options take one value; command options are unknown yet
      continue;
    }
    // The scan has no break, so of two commands with the same name the last registered wins.
    for (const InspectCommand& c : Commands())
      if (raw[i] == c.name) command = &c;
    if (!command) break;
  }
  if (!command) {
    PrintUsage(stderr);
    return 2;
  }
  InspectArgs args;
  bool seenName = false;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i].rfind("--", 0) == 0) {
      std::string name = raw[i].substr(2);
      int arity = OptionArity(*command, name);
      // The negative arity must be tested first, since the cast would turn -1 into a huge number
      // and the sum would wrap. With four arguments, an option at index 2 may take one value (3 <
      // 4) but not two.
      if (arity < 0 || i + static_cast<size_t>(arity) >= raw.size()) {
        std::fprintf(stderr, "orvane-inspect %s: unknown option or missing value: %s\n", command->name, raw[i].c_str());
        return 2;
      }
      // A repeated option appends its values, so Get with index 0 still returns the first one
      // given.
      std::vector<std::string>& values = args.options[name];
      for (int k = 0; k < arity; ++k) values.push_back(raw[++i]);
      continue;
    }
    // Only the first match is taken as the command, so "text text" renders the word "text".
    if (!seenName && raw[i] == command->name) {
      seenName = true;
      continue;
    }
    args.positional.push_back(raw[i]);
  }
  if (args.Has("device-root")) plat::FilesSetDeviceRoot(args.Get("device-root"));
  bool registryOpen = false;
  if (args.Has("config-dir")) {
    registryOpen = plat::RegistryOpen(args.Get("config-dir"));
    if (!registryOpen) {
      return InspectError("cannot open the config folder");
    }
  }
  // The result is kept so that the registry, if it was opened here, is closed after the command
  // has run.
  int result = command->run(args);
  if (registryOpen) plat::RegistryClose();
  return result;
}
