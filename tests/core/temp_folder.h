// A fresh host folder for one test, removed with everything in it afterwards.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

// Each object makes a uniquely named folder under /tmp and deletes its whole tree on destruction,
// while the free functions write and read whole files as unaltered bytes.
struct TempFolder {
  std::string path;
  TempFolder() {
    char pattern[] = "/tmp/orvane-core-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~TempFolder() {
    // Passing an error code keeps remove_all from throwing out of the destructor on a file system
    // error.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

inline void WriteHostFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
