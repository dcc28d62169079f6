// JSON lines for orvane-inspect.
#include <cstdio>

#include "platform/text.h"
#include "tools/inspect/inspect.h"

std::string JsonQuote(const std::string& s) {
  std::string out = "\"";
  // Bytes are read as unsigned, so those of a multi-byte UTF-8 character compare above 0x20 and
  // pass through unchanged; a signed char could send them to the escape branch.
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

void JsonLine::Key(const std::string& key) {
  // An empty body means this is the first member, so the separator goes in front of later ones.
  if (!body_.empty()) body_ += ", ";
  body_ += JsonQuote(key) + ": ";
}

JsonLine& JsonLine::Add(const std::string& key, const std::string& utf8Text) {
  Key(key);
  body_ += JsonQuote(utf8Text);
  return *this;
}

JsonLine& JsonLine::Add(const std::string& key, const std::u16string& text) {
  return Add(key, plat::ToUtf8(text));
}

JsonLine& JsonLine::Add(const std::string& key, int64_t number) {
  Key(key);
  body_ += std::to_string(number);
  return *this;
}

JsonLine& JsonLine::AddBool(const std::string& key, bool value) {
  Key(key);
  body_ += value ? "true" : "false";
  return *this;
}

// The value goes in without quoting or checking, so the caller must pass complete JSON.
JsonLine& JsonLine::AddRaw(const std::string& key, const std::string& json) {
  Key(key);
  body_ += json;
  return *this;
}

void JsonLine::Print() const { std::printf("%s\n", Text().c_str()); }
