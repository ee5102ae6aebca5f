/*
 * Parses JSON text into a JsonValue tree in one recursive-descent pass and supplies the tree's
 * factories and lookups. ParseJson hands the text to a single-use Parser, whose ParseValue picks a
 * branch from the first character and recurses through arrays and objects. The methods share one
 * cursor, pos_, and one error string; the first failure makes every caller return false, and Run
 * then answers a null value with the message. Strings are copied into the tree, so the source text
 * is needed only during the call.
 */
#include "platform/data/json_value.h"

#include <algorithm>
#include <vector>

#include "platform/log/log.h"

#include <charconv>
#include <sstream>

namespace tw {

// Each factory fills only the field its kind uses. Items() and Members() return their vectors
// without checking the kind, so they rely on the unused ones staying empty.
JsonValue JsonValue::MakeBool(bool value) {
  JsonValue v;
  v.kind_ = Kind::Bool;
  v.bool_ = value;
  return v;
}

JsonValue JsonValue::MakeNumber(double value) {
  JsonValue v;
  v.kind_ = Kind::Number;
  v.number_ = value;
  return v;
}

JsonValue JsonValue::MakeString(std::string value) {
  JsonValue v;
  v.kind_ = Kind::String;
  v.text_ = std::move(value);
  return v;
}

JsonValue JsonValue::MakeArray(std::vector<JsonValue> items) {
  JsonValue v;
  v.kind_ = Kind::Array;
  v.items_ = std::move(items);
  return v;
}

JsonValue JsonValue::MakeObject(std::vector<Member> members) {
  JsonValue v;
  v.kind_ = Kind::Object;
  v.members_ = std::move(members);
  return v;
}

namespace {
// One shared null that failed lookups return by reference. Being empty itself, it answers further
// lookups with null too, so a chain such as v["a"]["b"][0] needs no checks between steps.
const JsonValue& NullValue() {
  static const JsonValue null;
  return null;
}
}  // namespace

// Tells an absent key from one stored as null, which operator[] cannot: for {"a":null}, Has("a")
// is true and Has("b") false, yet both read as null.
bool JsonValue::Has(std::string_view key) const {
  for (const auto& m : members_) {
    if (m.first == key) return true;
  }
  return false;
}

// A linear search where the first match wins. The parser keeps repeated keys, so {"a":1,"a":2}
// answers 1 here while Members() lists both.
const JsonValue& JsonValue::operator[](std::string_view key) const {
  for (const auto& m : members_) {
    if (m.first == key) return m.second;
  }
  return NullValue();
}

// Only arrays have elements: an object answers null for every index, although its Size() counts
// members.
const JsonValue& JsonValue::operator[](std::size_t index) const {
  return index < items_.size() ? items_[index] : NullValue();
}

namespace {

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // Call once per Parser, since neither the cursor nor the error is reset. Both failure paths put
  // the value back to null, because a literal is stored before its spelling is checked and
  // trailing text is noticed only after a whole tree was built.
  JsonParseResult Run() {
    JsonParseResult result;
    SkipSpace();
    if (!ParseValue(result.value, 0)) {
      result.value = JsonValue();
      result.error = error_;
      return result;
    }
    SkipSpace();
    if (pos_ != text_.size()) {
      result.value = JsonValue();
      result.error = Where("unexpected text after the document");
    }
    return result;
  }

 private:
  // Deep enough for any data file; stops hostile nesting from exhausting the stack.
  static constexpr int kMaxDepth = 64;

  std::string Where(std::string_view what) const {
    int line = 1;
    for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) line += text_[i] == '\n';
    std::ostringstream out;
    out << what << " at line " << line;
    return out.str();
  }

  // Returns false so that a caller can write `return Fail(...)`; the first message recorded is
  // kept.
  bool Fail(std::string_view what) {
    if (error_.empty()) error_ = Where(what);
    return false;
  }

  // Stops a comment in front of its newline, which the next pass takes as ordinary space; a
  // comment ending the text needs no newline. A lone '/' is left for the caller to reject.
  void SkipSpace() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++pos_;
      } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
  }

  // ParseValue has already checked that pos_ is inside the text, as substr would throw for a start
  // beyond the end. Letters after the word are left over, so "truex" fails in whoever reads next.
  bool Literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return Fail("unknown literal");
    pos_ += word.size();
    return true;
  }

  bool ParseValue(JsonValue& out, int depth) {
    // The document itself is depth 0, so 65 nested arrays pass if the innermost is empty; a value
    // inside that one would be depth 65 and is refused.
    if (depth > kMaxDepth) return Fail("nesting too deep");
    if (pos_ >= text_.size()) return Fail("unexpected end");
    const char c = text_[pos_];
    switch (c) {
      case '{': return ParseObject(out, depth);
      case '[': return ParseArray(out, depth);
      case '"': {
        std::string s;
        if (!ParseString(s)) return false;
        out = JsonValue::MakeString(std::move(s));
        return true;
      }
      case 't':
        out = JsonValue::MakeBool(true);
        return Literal("true");
      case 'f':
        out = JsonValue::MakeBool(false);
        return Literal("false");
      case 'n':
        out = JsonValue();
        return Literal("null");
      default: return ParseNumber(out);
    }
  }

  // Gathers every character a number could hold, then lets from_chars judge the run. It must
  // consume all of it: "1-2" stops at the second sign and fails, as does "1e999" for being out of
  // range. No characters at all, as for an unknown letter, also ends in "bad number".
  bool ParseNumber(JsonValue& out) {
    const std::size_t start = pos_;
    if (pos_ < text_.size() && (text_[pos_] == '-' || text_[pos_] == '+')) ++pos_;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if ((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+') {
        ++pos_;
      } else {
        break;
      }
    }
    std::string_view digits = text_.substr(start, pos_ - start);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
      pos_ = start;
      return Fail("bad number");
    }
    out = JsonValue::MakeNumber(value);
    return true;
  }

  // Writes one to four bytes by the size of the code point: U+00E9 becomes C3 A9, U+20AC becomes
  // E2 82 AC.
  static void AppendUtf8(std::string& s, uint32_t cp) {
    if (cp < 0x80) {
      s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      s += static_cast<char>(0xC0 | (cp >> 6));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += static_cast<char>(0xE0 | (cp >> 12));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (cp >> 18));
      s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Expects the cursor just past the 'u' and leaves it after the four digits.
  bool ParseHex4(uint32_t& cp) {
    if (pos_ + 4 > text_.size()) return Fail("short \\u escape");
    cp = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = text_[pos_++];
      cp <<= 4;
      if (h >= '0' && h <= '9') cp |= static_cast<uint32_t>(h - '0');
      else if (h >= 'a' && h <= 'f') cp |= static_cast<uint32_t>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') cp |= static_cast<uint32_t>(h - 'A' + 10);
      else return Fail("bad \\u escape");
    }
    return true;
  }

  bool ParseString(std::string& out) {
    ++pos_;  // opening quote
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '"') return true;
      // The cast matters where char is signed: bytes of UTF-8 text would be negative and be taken
      // for control characters.
      if (static_cast<unsigned char>(c) < 0x20) return Fail("control character in string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) break;
      const char e = text_[pos_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          uint32_t cp = 0;
          if (!ParseHex4(cp)) return false;
          // Characters above U+FFFF are written as two escapes, each carrying ten bits. D83D and
          // DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
          if (cp >= 0xD800 && cp < 0xDC00 && text_.substr(pos_, 2) == "\\u") {
            pos_ += 2;
            uint32_t low = 0;
            if (!ParseHex4(low)) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          AppendUtf8(out, cp);
          break;
        }
        default: return Fail("bad escape");
      }
    }
    return Fail("unterminated string");
  }

  bool ParseArray(JsonValue& out, int depth) {
    ++pos_;
    std::vector<JsonValue> items;
    SkipSpace();
    if (pos_ < text_.size() && text_[pos_] == ']') {
      ++pos_;
      out = JsonValue::MakeArray(std::move(items));
      return true;
    }
    while (true) {
      SkipSpace();
      JsonValue item;
      // After a comma a value must follow, so "[1,]" fails here: ']' goes to ParseNumber, which
      // finds no digits.
      if (!ParseValue(item, depth + 1)) return false;
      items.push_back(std::move(item));
      SkipSpace();
      if (pos_ >= text_.size()) return Fail("unterminated array");
      const char c = text_[pos_++];
      if (c == ']') break;
      if (c != ',') {
        --pos_;
        return Fail("expected ',' or ']'");
      }
    }
    out = JsonValue::MakeArray(std::move(items));
    return true;
  }

  bool ParseObject(JsonValue& out, int depth) {
    ++pos_;
    std::vector<JsonValue::Member> members;
    SkipSpace();
    if (pos_ < text_.size() && text_[pos_] == '}') {
      ++pos_;
      out = JsonValue::MakeObject(std::move(members));
      return true;
    }
    while (true) {
      SkipSpace();
      // Also turns down a trailing comma, since '}' is not the start of a key.
      if (pos_ >= text_.size() || text_[pos_] != '"') return Fail("expected a key");
      std::string key;
      if (!ParseString(key)) return false;
      SkipSpace();
      if (pos_ >= text_.size() || text_[pos_] != ':') return Fail("expected ':'");
      ++pos_;
      SkipSpace();
      JsonValue value;
      if (!ParseValue(value, depth + 1)) return false;
      members.emplace_back(std::move(key), std::move(value));
      SkipSpace();
      if (pos_ >= text_.size()) return Fail("unterminated object");
      const char c = text_[pos_++];
      if (c == '}') break;
      if (c != ',') {
        --pos_;
        return Fail("expected ',' or '}'");
      }
    }
    out = JsonValue::MakeObject(std::move(members));
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string error_;
};

}  // namespace

JsonParseResult ParseJson(std::string_view text) { return Parser(text).Run(); }

}  // namespace tw
