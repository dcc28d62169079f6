// A fresh host folder for one test, removed with everything in it afterwards,
// and whole-file helpers for the fixtures the tests write and read back.
#pragma once
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

struct TempFolder {
  std::string path;
  TempFolder() {
    char pattern[] = "/tmp/orvane-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) {  // a test must never go on in some other folder
      perror("mkdtemp");
      abort();
    }
    path = made;
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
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
