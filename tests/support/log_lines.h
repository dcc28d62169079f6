// The messages of an orvane.log (UTF-16LE lines "hh:mm:ss \t<memory> \t<message>\r\n"),
// without their time and memory columns, as UTF-8.
#pragma once
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text.h"

// Joins byte pairs, low byte first, into UTF-16 text, splits it at CR LF and keeps what follows
// the second column separator. A missing or empty file gives an empty list, and an odd last byte
// is dropped.
inline std::vector<std::string> ReadLogMessages(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream raw;
  raw << in.rdbuf();
  const std::string bytes = raw.str();
  std::u16string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    text.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
  }
  std::vector<std::string> messages;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(u"\r\n", pos);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string line = text.substr(pos, end - pos);
    pos = end + 2;
    const size_t first = line.find(u" \t");
    // The search resumes past the first separator. A line with fewer than two is returned whole.
    const size_t second = first == std::u16string::npos ? first : line.find(u" \t", first + 2);
    messages.push_back(plat::ToUtf8(second == std::u16string::npos ? line : line.substr(second + 2)));
  }
  return messages;
}
