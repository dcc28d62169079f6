// Making the demo library on disk: the folders, the covers, and the tracks
// (synthesised, encoded and tagged in parallel threads), with a progress line a
// file on the given stream.
#pragma once
#include <cstdio>
#include <string>

struct DemoGenerateReport {
  int albums = 0;
  int tracks = 0;
  int pictures = 0;  // picture files and pictures in tags
  double seconds = 0;
};

// Writes the whole library into the host folder, which is created (with its
// parents) and must be empty or absent. progress may be null. False with a
// message in *error when a folder or file cannot be made; what was written stays.
bool DemoGenerate(const std::string& folder, std::FILE* progress, DemoGenerateReport* report, std::string* error);

// The name of the file that marks a finished demo library, written last.
constexpr const char* kDemoStampName = ".orvane-demo";
