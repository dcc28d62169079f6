// The hive text: REGEDIT4 style, one section a key, one line a value.
//   [HKEY_CURRENT_USER\Software\Vantrel\Orvane]
//   "LastFolder"="\\Storage Card"      REG_SZ with one terminator, UTF-8 in the file
//   "MusicVolume"=dword:00000050       REG_DWORD of exactly 4 bytes
//   "OffLCD"=hex(4):19                 any other type or length: hex(type) bytes
//   "Blob"=hex:01,02,03                REG_BINARY
//   @="{...}"                          the key's default value
// A string whose bytes the quoted form cannot give back exactly (odd length, no
// or several terminators, a line break, an unpaired surrogate) is written as
// hex(1) so every value keeps its type and exact data length.
#include <cstdio>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "platform/registry_internal.h"
#include "platform/text.h"

namespace plat::detail {

namespace {

// Only the backslash and the quote are escaped. A line break would pass through and split the
// line, so callers must keep it out; QuotedString does so for string data.
void AppendEscaped(std::string* out, std::string_view text) {
  out->push_back('"');
  for (char c : text) {
    if (c == '\\' || c == '"') out->push_back('\\');
    out->push_back(c);
  }
  out->push_back('"');
}

// The code units of a REG_SZ that the quoted form represents exactly, or false.
bool QuotedString(const std::vector<uint8_t>& data, std::u16string* text) {
  // Even an empty string needs the two bytes of its terminator, and an odd length cannot be whole
  // code units.
  if (data.size() < 2 || data.size() % 2 != 0) return false;
  const size_t units = data.size() / 2;
  text->clear();
  for (size_t i = 0; i < units; ++i) {
    // Code units are stored low byte first: 41 00 is "A".
    char16_t c = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    // The last unit must be the terminator, and the text must survive the trip through UTF-8. 41
    // 00 00 00 gives "A"; 41 00 alone fails because its last unit is not zero.
    if (i + 1 == units) return c == 0 && FromUtf8(ToUtf8(*text)) == *text;
    if (c == 0 || c == u'\r' || c == u'\n') return false;
    text->push_back(c);
  }
  return false;
}

void AppendHexBytes(std::string* out, const std::vector<uint8_t>& data) {
  // Room for a comma, two digits and the closing NUL.
  char byte[4];
  for (size_t i = 0; i < data.size(); ++i) {
    std::snprintf(byte, sizeof byte, i ? ",%02x" : "%02x", data[i]);
    out->append(byte);
  }
}

// The forms are tried from most to least readable, and the hex form takes whatever the others
// cannot hold, so no value is left out. ParseValueLine reads these same forms back.
void AppendValue(std::string* out, const RegValue& value) {
  if (value.name.empty()) out->push_back('@');
  else AppendEscaped(out, ToUtf8(value.name));
  out->push_back('=');
  std::u16string text;
  char head[32];
  if (value.type == REG_SZ && QuotedString(value.data, &text)) {
    AppendEscaped(out, ToUtf8(text));
  } else if (value.type == REG_DWORD && value.data.size() == 4) {
    // The top byte is widened to unsigned first, since shifting it as an int could reach the sign
    // bit. 50 00 00 00 becomes dword:00000050.
    uint32_t v = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) | (static_cast<uint32_t>(value.data[3]) << 24);
    std::snprintf(head, sizeof head, "dword:%08x", v);
    out->append(head);
  } else {
    // The type goes out in hex, as ParseHexNumber reads it. A REG_DWORD that is not 4 bytes long
    // also ends up here and so keeps its length.
    if (value.type == REG_BINARY) std::snprintf(head, sizeof head, "hex:");
    else std::snprintf(head, sizeof head, "hex(%x):", value.type);
    out->append(head);
    AppendHexBytes(out, value.data);
  }
  out->push_back('\n');
}

// A key's header is the only trace of it in the text, so a key without values still gets a
// section. The root exists anyway and is written only when it has values.
void AppendNode(std::string* out, const RegNode& node, const std::string& path, bool isRoot) {
  if (!isRoot || !node.values.empty()) {
    out->append("[").append(path).append("]\n");
    for (const RegValue& value : node.values) AppendValue(out, value);
    out->push_back('\n');
  }
  for (const auto& child : node.children) AppendNode(out, *child, path + "\\" + ToUtf8(child->name), false);
}

// ---- parsing ----

struct Cursor {
  std::string_view rest;
  bool Eat(char c) {
    if (rest.empty() || rest[0] != c) return false;
    rest.remove_prefix(1);
    return true;
  }
  // Setting bit 0x20 makes ASCII letters compare without regard to case. Nothing is consumed on a
  // mismatch, so the caller can go on to try another word.
  bool EatWord(std::string_view word) {
    if (rest.size() < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
      if ((rest[i] | 0x20) != (word[i] | 0x20)) return false;
    rest.remove_prefix(word.size());
    return true;
  }
  void SkipBlanks() {
    while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.remove_prefix(1);
  }
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A quoted text with \\ and \" escapes; the cursor stands on the opening quote.
bool ParseQuoted(Cursor* c, std::string* out) {
  if (!c->Eat('"')) return false;
  out->clear();
  while (!c->rest.empty()) {
    char ch = c->rest[0];
    c->rest.remove_prefix(1);
    if (ch == '"') return true;
    if (ch == '\\') {
      if (c->rest.empty()) return false;
      // Whatever follows a backslash is taken literally, so an escaped quote does not end the
      // text, and \n gives the letter n, not a line break.
      ch = c->rest[0];
      c->rest.remove_prefix(1);
    }
    out->push_back(ch);
  }
  return false;  // no closing quote
}

// Up to 8 hex digits into a 32-bit number.
bool ParseHexNumber(Cursor* c, uint32_t* value) {
  uint32_t v = 0;
  int digits = 0;
  while (!c->rest.empty() && HexDigit(c->rest[0]) >= 0) {
    // A ninth digit fails the parse instead of pushing the first one out of the 32 bits.
    if (++digits > 8) return false;
    v = (v << 4) | static_cast<uint32_t>(HexDigit(c->rest[0]));
    c->rest.remove_prefix(1);
  }
  *value = v;
  return digits > 0;
}

bool ParseHexBytes(Cursor* c, std::vector<uint8_t>* out) {
  out->clear();
  c->SkipBlanks();
  // An empty list is a value of zero length, which AppendValue writes as "hex:" with nothing after
  // it.
  if (c->rest.empty()) return true;
  for (;;) {
    c->SkipBlanks();
    if (c->rest.size() < 2) return false;
    int hi = HexDigit(c->rest[0]), lo = HexDigit(c->rest[1]);
    if (hi < 0 || lo < 0) return false;
    // Tested before the push, so exactly kMaxValueData bytes are still accepted.
    if (out->size() >= kMaxValueData) return false;
    out->push_back(static_cast<uint8_t>(hi * 16 + lo));
    c->rest.remove_prefix(2);
    c->SkipBlanks();
    if (c->rest.empty()) return true;
    // After a comma the loop demands another byte, so a list ending in a comma is refused.
    if (!c->Eat(',')) return false;
  }
}

// The keys and values met so far, by their parent and case-folded name, so that
// a hive of many keys or values loads in time linear in its size (a search of the
// siblings for every section would make it quadratic).
class ParseIndex {
 public:
  RegNode* Child(RegNode* parent, std::u16string_view name) {
    auto [it, made] = children_.try_emplace(Key(parent, name), nullptr);
    if (made) it->second = AddChild(parent, name);
    return it->second;
  }
  // The slot of a value of a node (an existing one of that name, or a new one).
  RegValue* Value(RegNode* node, std::u16string_view name) {
    auto [it, made] = values_.try_emplace(Key(node, name), node->values.size());
    if (made) node->values.emplace_back();
    return &node->values[it->second];
  }

 private:
  struct NameKey {
    const void* parent;
    std::u16string folded;
    bool operator==(const NameKey&) const = default;
  };
  struct Hash {
    size_t operator()(const NameKey& k) const {
      return std::hash<std::u16string>()(k.folded) ^ (std::hash<const void*>()(k.parent) * 31);
    }
  };
  static NameKey Key(const void* parent, std::u16string_view name) {
    NameKey key{parent, std::u16string(name)};
    for (char16_t& c : key.folded) c = FoldCase(c);
    return key;
  }
  std::unordered_map<NameKey, RegNode*, Hash> children_;
  std::unordered_map<NameKey, size_t, Hash> values_;
};

bool ParseValueLine(std::string_view line, RegNode* node, ParseIndex* index) {
  Cursor c{line};
  std::u16string name;
  if (c.Eat('@')) {
  } else {
    std::string utf8;
    if (!ParseQuoted(&c, &utf8)) return false;
    name = FromUtf8(utf8);
    if (name.empty() || !ValidValueName(name)) return false;
  }
  c.SkipBlanks();
  if (!c.Eat('=')) return false;
  c.SkipBlanks();
  RegValue value;
  value.name = name;
  if (!c.rest.empty() && c.rest[0] == '"') {
    std::string utf8;
    if (!ParseQuoted(&c, &utf8)) return false;
    if (utf8.size() > kMaxValueData / 2) return false;
    std::u16string text = FromUtf8(utf8);
    value.type = REG_SZ;
    value.data.reserve((text.size() + 1) * 2);
    for (char16_t ch : text) {
      value.data.push_back(static_cast<uint8_t>(ch & 0xFF));
      value.data.push_back(static_cast<uint8_t>(ch >> 8));
    }
    value.data.push_back(0);
    value.data.push_back(0);
  } else if (c.EatWord("dword:")) {
    uint32_t v;
    if (!ParseHexNumber(&c, &v)) return false;
    value.type = REG_DWORD;
    value.data = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                  static_cast<uint8_t>(v >> 24)};
  } else if (c.EatWord("hex(")) {
    if (!ParseHexNumber(&c, &value.type) || !c.Eat(')') || !c.Eat(':')) return false;
    if (!ParseHexBytes(&c, &value.data)) return false;
  } else if (c.EatWord("hex:")) {
    value.type = REG_BINARY;
    if (!ParseHexBytes(&c, &value.data)) return false;
  } else {
    return false;
  }
  c.SkipBlanks();
  if (!c.rest.empty()) return false;
  *index->Value(node, value.name) = std::move(value);
  return true;
}

// "[ROOT\a\b]": the node of that path (created), or null for another root or a bad name.
RegNode* ParseSection(std::string_view line, int hive, RegNode* root, ParseIndex* index) {
  size_t close = line.rfind(']');
  if (close == std::string_view::npos || close < 1) return nullptr;
  std::u16string path = FromUtf8(line.substr(1, close - 1));
  std::u16string_view rest(path);
  size_t slash = rest.find(u'\\');
  std::u16string_view rootName = rest.substr(0, slash);
  if (!EqualsNoCase(rootName, FromUtf8(HiveName(hive)))) return nullptr;
  RegNode* node = root;
  size_t depth = 0;
  while (slash != std::u16string_view::npos) {
    rest = rest.substr(slash + 1);
    slash = rest.find(u'\\');
    std::u16string_view name = rest.substr(0, slash);
    if (!ValidKeyName(name) || ++depth > kMaxKeyDepth) return nullptr;
    node = index->Child(node, name);
  }
  return node;
}

}  // namespace

// Measured by running the writer itself, so the size cannot drift from what WriteHive puts out.
size_t ValueTextSize(const RegValue& value) {
  std::string line;
  AppendValue(&line, value);
  return line.size();
}

size_t SectionTextSize(int hive, std::u16string_view path) {
  // "[" ROOT ("\" path) "]\n" ... "\n"
  return std::strlen(HiveName(hive)) + (path.empty() ? 0 : 1 + ToUtf8(path).size()) + 4;
}

size_t NodeTextSize(const RegNode& node, int hive, std::u16string_view path) {
  std::string text;
  std::string full = HiveName(hive);
  if (!path.empty()) {
    full += '\\';
    full += ToUtf8(path);
  }
  AppendNode(&text, node, full, path.empty());
  return text.size();
}

std::string WriteHive(const RegNode& root, int hive) {
  // These 10 bytes are not part of any of the size functions above.
  std::string out = "REGEDIT4\n\n";
  AppendNode(&out, root, HiveName(hive), true);
  return out;
}

bool ParseHive(std::string_view text, int hive, RegNode* root) {
  if (text.size() >= 3 && static_cast<uint8_t>(text[0]) == 0xEF && static_cast<uint8_t>(text[1]) == 0xBB &&
      static_cast<uint8_t>(text[2]) == 0xBF)
    text.remove_prefix(3);
  bool header = false;
  bool sawText = false;
  RegNode* current = nullptr;
  std::string joined;
  ParseIndex index;
  *root = RegNode{};
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A hex list may go on over several lines, each but the last ending in '\'.
    if (!line.empty() && line.back() == '\\' && line.find("=hex") != std::string_view::npos) {
      joined.assign(line.substr(0, line.size() - 1));
      while (!text.empty()) {
        size_t e = text.find('\n');
        std::string_view next = text.substr(0, e);
        text = e == std::string_view::npos ? std::string_view() : text.substr(e + 1);
        if (!next.empty() && next.back() == '\r') next.remove_suffix(1);
        while (!next.empty() && (next[0] == ' ' || next[0] == '\t')) next.remove_prefix(1);
        bool more = !next.empty() && next.back() == '\\';
        joined.append(next.substr(0, more ? next.size() - 1 : next.size()));
        if (!more) break;
      }
      line = joined;
    }
    while (!line.empty() && (line[0] == ' ' || line[0] == '\t')) line.remove_prefix(1);
    if (line.empty() || line[0] == ';') continue;
    sawText = true;
    if (!header) {
      if (line != "REGEDIT4") return false;
      header = true;
      continue;
    }
    if (line[0] == '[') {
      current = ParseSection(line, hive, root, &index);
      continue;
    }
    if (current) ParseValueLine(line, current, &index);
  }
  // A file with nothing in it (not even the header) is an empty hive.
  return header || !sawText;
}

}  // namespace plat::detail
