// orvane-inspect: commands that print JSON, one object per line. Each command
// lives in its own file and registers itself with ORVANE_INSPECT_COMMAND.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct InspectArgs {
  std::vector<std::string> positional;                      // after the command name
  std::map<std::string, std::vector<std::string>> options;  // "--box W H" -> box: {W, H}
  bool Has(const std::string& name) const { return options.count(name) != 0; }
  std::string Get(const std::string& name, const std::string& fallback = "", size_t i = 0) const;
  long GetInt(const std::string& name, long fallback, size_t i = 0) const;
};

struct InspectCommand {
  const char* name;
  // Options with the number of values each takes, for example "box:2 fit:1 out:1".
  // --config-dir DIR and --device-root DIR are common to every command and are
  // applied before run (registry opened on the config folder, device root set).
  const char* options;
  const char* usage;
  int (*run)(const InspectArgs& args);
};

bool RegisterInspectCommand(const InspectCommand& command);

#define ORVANE_INSPECT_CONCAT2(a, b) a##b
#define ORVANE_INSPECT_CONCAT(a, b) ORVANE_INSPECT_CONCAT2(a, b)
#define ORVANE_INSPECT_COMMAND(...) \
  static const bool ORVANE_INSPECT_CONCAT(inspectRegistered, __LINE__) = RegisterInspectCommand({__VA_ARGS__})

// One JSON object on one line, keys in the order added.
class JsonLine {
 public:
  JsonLine& Add(const std::string& key, const std::string& utf8Text);
  JsonLine& Add(const std::string& key, const char* utf8Text) { return Add(key, std::string(utf8Text)); }
  JsonLine& Add(const std::string& key, const std::u16string& text);
  JsonLine& Add(const std::string& key, int64_t number);
  JsonLine& Add(const std::string& key, int number) { return Add(key, static_cast<int64_t>(number)); }
  JsonLine& Add(const std::string& key, uint32_t number) { return Add(key, static_cast<int64_t>(number)); }
  JsonLine& AddBool(const std::string& key, bool value);
  JsonLine& AddRaw(const std::string& key, const std::string& json);  // already JSON
  std::string Text() const { return "{" + body_ + "}"; }
  void Print() const;  // writes Text() and a newline to standard output

 private:
  void Key(const std::string& key);
  std::string body_;
};

std::string JsonQuote(const std::string& utf8Text);

// A host path given on the command line (relative or absolute; its folder must
// exist, its last name need not) as a device path under the device root.
bool InspectDevicePath(const std::string& host, std::u16string* device);

// What went wrong, the same way for every command: {"ok": false, "error": message}
// on standard output; returns the exit code (1: the input, 2: the command line).
int InspectError(const std::string& message, int exitCode = 1);

// The input a command reads, named on the command line as a host path (or, starting
// with "\", as a device path): a file must be a regular file that can be opened
// for reading, a folder a folder that can be listed, and either must lie under the
// device root. Otherwise the error is printed with InspectError and false returned:
// "PATH: No such file or directory" (the system's words), "PATH: not a file",
// "PATH: not a folder", "PATH: not under the device root ROOT".
bool InspectInputFile(const std::string& path, std::u16string* device);
bool InspectInputFolder(const std::string& path, std::u16string* device);
// A file a command writes: its folder must exist and lie under the device root.
bool InspectOutputFile(const std::string& path, std::u16string* device);
