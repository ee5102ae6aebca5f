/*
 * Reads JSON text into a tree of JsonValue and writes JSON text piece by piece. ParseJson lets the
 * library parse, then JsonTreeBuilder moves the result into the engine's tree, keeping member
 * order and the difference between integers and fractions. JsonWriter appends straight to one
 * string: each value first calls Separate, which decides on a comma from the last character
 * written, while a stack of closing brackets tells whether an object or an array is open. PutTree
 * joins the two halves by writing a parsed tree back through the same calls.
 */
#include "platform/data/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/log/assert.h"

namespace tw {
namespace {

// Member order is part of designer data (grounds, palettes and text tables read in file order).
using OrderedJson = nlohmann::ordered_json;

// Deep enough for any data file; stops hostile nesting from exhausting the stack.
constexpr int kMaxDepth = 64;

// One shared null stands in for whatever a lookup misses, so chained lookups such as v["a"]["b"]
// give null when "a" is absent and need no check at each step.
const JsonValue& NullValue() {
  static const JsonValue null;
  return null;
}

}  // namespace

JsonValue JsonValue::MakeBool(bool value) {
  JsonValue v;
  v.kind_ = Kind::Bool;
  v.bool_ = value;
  return v;
}

JsonValue JsonValue::MakeNumber(double value) {
  JsonValue v;
  v.kind_ = Kind::Number;
  v.form_ = NumberForm::Fraction;
  v.number_ = value;
  return v;
}

// Keeps the exact integer beside its double, since a double cannot hold every integer above 2^53:
// 9007199254740993 becomes 9007199254740992 in number_.
JsonValue JsonValue::MakeInteger(std::int64_t value) {
  JsonValue v;
  v.kind_ = Kind::Number;
  v.form_ = NumberForm::Integer;
  v.integer_ = value;
  v.number_ = static_cast<double>(value);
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

std::string_view JsonValue::KindName() const {
  switch (kind_) {
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return "boolean";
    case Kind::Number:
      return "number";
    case Kind::String:
      return "string";
    case Kind::Array:
      return "array";
    case Kind::Object:
      return "object";
  }
  return "null";
}

// Fractions are cut towards zero, so 2.9 gives 2 and -2.9 gives -2. An integer such as 3000000000,
// too large for a 32-bit int, gives the fallback rather than a wrapped value.
int JsonValue::AsInt(int fallback) const {
  if (kind_ != Kind::Number) return fallback;
  if (form_ == NumberForm::Integer) {
    const bool fits = integer_ >= std::numeric_limits<int>::min() && integer_ <= std::numeric_limits<int>::max();
    return fits ? static_cast<int>(integer_) : fallback;
  }
  // Casting a double outside int's range is undefined, so such numbers answer the fallback.
  const double cut = std::trunc(number_);
  // NaN fails both comparisons and so gives the fallback too.
  const bool fits = cut >= static_cast<double>(std::numeric_limits<int>::min()) &&
                    cut <= static_cast<double>(std::numeric_limits<int>::max());
  return fits ? static_cast<int>(cut) : fallback;
}

// A linear search in member order; if a key occurs twice the first one wins. Values of other kinds
// have no members, so they give nullptr.
const JsonValue* JsonValue::Find(std::string_view key) const {
  for (const auto& m : members_) {
    if (m.first == key) return &m.second;
  }
  return nullptr;
}

const JsonValue& JsonValue::operator[](std::string_view key) const {
  const JsonValue* member = Find(key);
  return member ? *member : NullValue();
}

// An index past the end, or any index into a value that is not an array, gives the shared null.
const JsonValue& JsonValue::operator[](std::size_t index) const {
  return index < items_.size() ? items_[index] : NullValue();
}

// Objects are equal only if their members also stand in the same order: {"a":1,"b":2} differs from
// {"b":2,"a":1}.
bool JsonValue::operator==(const JsonValue& other) const {
  if (kind_ != other.kind_) return false;
  switch (kind_) {
    case Kind::Null:
      return true;
    case Kind::Bool:
      return bool_ == other.bool_;
    case Kind::Number:
      // Two integers are compared exactly, because neighbours above 2^53 can share one double.
      // Otherwise the doubles decide, so the integer 1 equals the fraction 1.0.
      if (IsInteger() && other.IsInteger()) return integer_ == other.integer_;
      return number_ == other.number_;
    case Kind::String:
      return text_ == other.text_;
    case Kind::Array:
      return items_ == other.items_;
    case Kind::Object:
      return members_ == other.members_;
  }
  return false;
}

// Moves a parsed document into the engine's own tree, so no header outside this file needs the
// library's types.
class JsonTreeBuilder {
 public:
  // The root has depth 0, so a number inside 64 nested arrays is accepted and one inside 65 is
  // not. Strings are moved out of `json`, which must not be used afterwards. On failure the caller
  // has to discard the whole tree.
  static bool Build(OrderedJson& json, int depth, JsonValue& out) {
    if (depth > kMaxDepth) return false;
    switch (json.type()) {
      case OrderedJson::value_t::null:
      case OrderedJson::value_t::discarded:
        out = JsonValue();
        return true;
      case OrderedJson::value_t::boolean:
        out = JsonValue::MakeBool(json.get<bool>());
        return true;
      case OrderedJson::value_t::number_integer:
        out = JsonValue::MakeInteger(json.get<std::int64_t>());
        return true;
      case OrderedJson::value_t::number_unsigned: {
        const auto value = json.get<std::uint64_t>();
        // The library gives non-negative integers as unsigned, so even 5 comes through here.
        // Values up to 9223372036854775807 stay exact; from 9223372036854775808 on they are kept
        // as a double, marked so they can be told from true fractions.
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
          out = JsonValue::MakeInteger(static_cast<std::int64_t>(value));
        } else {
          out = JsonValue::MakeNumber(static_cast<double>(value));
          out.form_ = JsonValue::NumberForm::LargeInteger;
        }
        return true;
      }
      case OrderedJson::value_t::number_float:
        out = JsonValue::MakeNumber(json.get<double>());
        return true;
      case OrderedJson::value_t::string:
        out = JsonValue::MakeString(std::move(json.get_ref<std::string&>()));
        return true;
      case OrderedJson::value_t::array: {
        std::vector<JsonValue> items(json.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
          if (!Build(json[i], depth + 1, items[i])) return false;
        }
        out = JsonValue::MakeArray(std::move(items));
        return true;
      }
      case OrderedJson::value_t::object: {
        std::vector<JsonValue::Member> members;
        members.reserve(json.size());
        for (auto& [key, value] : json.get_ref<OrderedJson::object_t&>()) {
          // The member is added with a null value first so that the nested call can fill it in
          // place.
          members.emplace_back(key, JsonValue());
          if (!Build(value, depth + 1, members.back().second)) return false;
        }
        out = JsonValue::MakeObject(std::move(members));
        return true;
      }
      case OrderedJson::value_t::binary:
        break;  // never produced from JSON text
    }
    out = JsonValue();
    return true;
  }
};

// On failure `error` is set and `value` is null. Comments in the text are accepted.
JsonParseResult ParseJson(std::string_view text) {
  JsonParseResult result;
  OrderedJson document;
  try {
    document = OrderedJson::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true,
                                  /*ignore_comments=*/true);
  } catch (const OrderedJson::exception& e) {
    // The library's messages start with an id in brackets that means nothing to a designer.
    std::string_view what = e.what();
    if (const std::size_t close = what.find("] "); what.starts_with("[json.exception") && close != what.npos) {
      what.remove_prefix(close + 2);
    }
    result.error = std::string(what);
    return result;
  }
  // The tree may be half built when the depth limit is hit, so the value is reset before the error
  // is returned.
  if (!JsonTreeBuilder::Build(document, 0, result.value)) {
    result.value = JsonValue();
    result.error = "nesting deeper than " + std::to_string(kMaxDepth) + " levels";
  }
  return result;
}

namespace {

// The reader turns "-0" into the integer 0; keep the sign by making it a fraction.
void AppendNumberText(std::string& text, const char* begin, const char* end) {
  // to_chars writes negative zero as exactly these two characters; longer texts such as "-0.5"
  // already read back as fractions.
  if (end - begin == 2 && std::memcmp(begin, "-0", 2) == 0) {
    text += "-0.0";
  } else {
    text.append(begin, end);
  }
}

template <class Integer>
void AppendInteger(std::string& text, Integer value) {
  // The longest 64-bit values, signed minimum and unsigned maximum, take 20 characters, so the
  // conversion cannot run out of room.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  text.append(buffer, result.ptr);
}

}  // namespace

// A comma is due unless the text is empty or has just opened a bracket or written a key. A string
// value ending in '{' causes no confusion, since its closing quote comes last.
void JsonWriter::Separate() {
  if (text_.empty()) return;
  const char last = text_.back();
  if (last != '{' && last != '[' && last != ':') text_ += ',';
}

// A keyed member as the very first call opens the document's object by itself. The ':' left at the
// end makes Separate add no comma before the value that follows.
void JsonWriter::Key(std::string_view key) {
  if (open_.empty()) {
    TW_ASSERT(text_.empty(), "JsonWriter: a member after the document's object was closed");
    Open('{');
  }
  TW_ASSERT(open_.back() == '}', "JsonWriter: a member inside an array; use Element");
  Separate();
  AppendQuoted(key);
  text_ += ':';
}

// With nothing open, an element is allowed only as the start of the document; otherwise the
// innermost open bracket must be an array.
void JsonWriter::ExpectElement() {
  TW_ASSERT(open_.empty() ? text_.empty() : open_.back() == ']',
            "JsonWriter: an element outside an array; use Member inside an object");
}

// The stack holds the closing bracket, not the opening one, so End and Text can append it as it
// is.
void JsonWriter::Open(char bracket) {
  Separate();
  text_ += bracket;
  open_ += bracket == '{' ? '}' : ']';
}

JsonWriter& JsonWriter::BeginObject(std::string_view key) {
  Key(key);
  Open('{');
  return *this;
}

JsonWriter& JsonWriter::BeginObject() {
  ExpectElement();
  Open('{');
  return *this;
}

JsonWriter& JsonWriter::BeginArray(std::string_view key) {
  Key(key);
  Open('[');
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  ExpectElement();
  Open('[');
  return *this;
}

JsonWriter& JsonWriter::End() {
  TW_ASSERT(!open_.empty(), "JsonWriter: End with nothing open");
  if (open_.empty()) return *this;
  text_ += open_.back();
  open_.pop_back();
  return *this;
}

// Works on a copy and closes what is still open, innermost first: text {"a":[1 with the stack }]
// gives {"a":[1]}. The writer can go on afterwards. If nothing was written, the result is an empty
// object.
std::string JsonWriter::Text() const {
  if (text_.empty()) return "{}";
  std::string out = text_;
  out.append(open_.rbegin(), open_.rend());
  return out;
}

void JsonWriter::PutBool(bool value) {
  Separate();
  text_ += value ? "true" : "false";
}

void JsonWriter::PutInteger(std::int64_t value) {
  Separate();
  AppendInteger(text_, value);
}

void JsonWriter::PutUnsigned(std::uint64_t value) {
  Separate();
  AppendInteger(text_, value);
}

void JsonWriter::PutFloat(float value) {
  Separate();
  // JSON has no text for infinity or NaN, so they are written as null.
  if (!std::isfinite(value)) {
    text_ += "null";
    return;
  }
  char buffer[64];
  // Converting as a float keeps the text short: 0.1f gives 0.1, while its double value would give
  // 0.10000000149011612.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // Readers parse numbers as doubles and narrow them. The shortest float text practically always
  // survives that double rounding, but checking is cheap and makes it certain.
  double parsed = 0;
  std::from_chars(buffer, result.ptr, parsed);
  if (static_cast<float>(parsed) != value) {
    // Every float is exactly a double, so this longer text is sure to narrow back to the same
    // float.
    result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value));
  }
  AppendNumberText(text_, buffer, result.ptr);
}

void JsonWriter::PutDouble(double value) {
  Separate();
  if (!std::isfinite(value)) {
    text_ += "null";
    return;
  }
  char buffer[64];
  // The shortest text that reads back as the same double. A whole number loses its fraction form:
  // 3.0 is written as 3, which ParseJson returns as an integer that still compares equal.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  AppendNumberText(text_, buffer, result.ptr);
}

void JsonWriter::PutNull() {
  Separate();
  text_ += "null";
}

void JsonWriter::PutString(std::string_view value) {
  Separate();
  AppendQuoted(value);
}

void JsonWriter::AppendQuoted(std::string_view value) {
  // Most keys and texts are plain ASCII that needs no escaping; they skip the library's copy.
  const bool plain = std::all_of(value.begin(), value.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Control characters, DEL, quotes, backslashes and all non-ASCII bytes go to the library,
    // which escapes what needs it and leaves valid UTF-8 characters as they are.
    return byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\';
  });
  if (plain) {
    text_ += '"';
    text_ += value;
    text_ += '"';
    return;
  }
  // Invalid UTF-8 becomes U+FFFD rather than text no reader would accept back.
  text_ += OrderedJson(std::string(value)).dump(-1, ' ', /*ensure_ascii=*/false, OrderedJson::error_handler_t::replace);
}

// Writes at the current position without checking it, so inside an object the caller must have
// written the key first. Recursion goes as deep as the tree does.
void JsonWriter::PutTree(const JsonValue& value) {
  switch (value.GetKind()) {
    case JsonValue::Kind::Null:
      PutNull();
      break;
    case JsonValue::Kind::Bool:
      PutBool(value.AsBool());
      break;
    case JsonValue::Kind::Number:
      if (value.IsInteger()) {
        PutInteger(value.AsInt64());
      } else {
        PutDouble(value.AsNumber());
      }
      break;
    case JsonValue::Kind::String:
      PutString(value.AsString());
      break;
    case JsonValue::Kind::Array:
      Open('[');
      for (const JsonValue& item : value.Items()) PutTree(item);
      End();
      break;
    case JsonValue::Kind::Object:
      // Opening first puts '}' on the stack, which Key checks for; with an empty stack, Key would
      // try to start a document object of its own.
      Open('{');
      for (const auto& [key, member] : value.Members()) {
        Key(key);
        PutTree(member);
      }
      End();
      break;
  }
}

}  // namespace tw
