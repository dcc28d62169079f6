// What scripts/run builds, read from the target graph CMake writes for a fresh
// build folder (its file API): everything a user needs, the skin pictures the
// window shows included.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <set>
#include <sstream>

#include "tests/e2e/process.h"

namespace {

// The targets named after --target in the build line of scripts/run.
std::vector<std::string> RunTargets() {
  std::vector<std::string> targets;
  std::istringstream script(e2e::ReadFile(std::string(ORVANE_SOURCE_DIR) + "/scripts/run"));
  std::string line;
  while (std::getline(script, line)) {
    if (line.find("cmake --build") == std::string::npos) continue;
    std::istringstream words(line);
    std::string word;
    bool taking = false;
    while (words >> word) {
      if (word == "--target") taking = true;
      else if (taking && word[0] == '-') taking = false;
      else if (taking) targets.push_back(word);
    }
  }
  return targets;
}

// The names of the targets a target depends on ("NAME::@..." ids of its reply file).
std::vector<std::string> Dependencies(const std::string& reply, const std::string& target) {
  const std::string prefix = "target-" + target + "-Release-";
  std::string text;
  if (DIR* dir = opendir(reply.c_str())) {
    while (dirent* e = readdir(dir))
      if (std::string(e->d_name).rfind(prefix, 0) == 0) text = e2e::ReadFile(reply + "/" + e->d_name);
    closedir(dir);
  }
  std::vector<std::string> names;
  const size_t start = text.find("\"dependencies\"");
  if (start == std::string::npos) return names;
  const size_t end = text.find(']', start);
  for (size_t pos = text.find("\"id\" : \"", start); pos < end; pos = text.find("\"id\" : \"", pos)) {
    pos += 8;
    names.push_back(text.substr(pos, text.find("::@", pos) - pos));
  }
  return names;
}

TEST(Build, ScriptsRunBuildsThePlayerItsSkinAndTheTools) {
  const std::vector<std::string> targets = RunTargets();
  ASSERT_FALSE(targets.empty());
  e2e::TempDir build;
  const std::string query = build.path + "/.cmake/api/v1/query";
  ASSERT_EQ(e2e::Run("/bin/mkdir", {"-p", query}), 0);
  e2e::WriteFile(query + "/codemodel-v2", "");
  ASSERT_EQ(e2e::Run("/usr/bin/cmake", {"-S", ORVANE_SOURCE_DIR, "-B", build.path, "-DCMAKE_BUILD_TYPE=Release",
                                        "-DORVANE_BENCH=OFF"},
                     60000),
            0);
  const std::string reply = build.path + "/.cmake/api/v1/reply";
  std::set<std::string> built(targets.begin(), targets.end());
  std::vector<std::string> todo = targets;
  while (!todo.empty()) {
    const std::string next = todo.back();
    todo.pop_back();
    for (const std::string& d : Dependencies(reply, next))
      if (built.insert(d).second) todo.push_back(d);
  }
  for (const char* needed : {"orvane", "orvane_skin", "orvane-inspect", "orvane-ctl"})
    EXPECT_TRUE(built.count(needed)) << needed << " is not built by scripts/run";
}

}  // namespace
