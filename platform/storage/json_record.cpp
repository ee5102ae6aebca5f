#include "platform/storage/json_record.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

namespace tw {
namespace {

using Json = nlohmann::json;

// The JSON reader turns "-0" into the integer 0; keep the sign by making it a float token.
void AppendNumberText(std::string& text, const char* begin, const char* end) {
  if (end - begin == 2 && std::memcmp(begin, "-0", 2) == 0) {
    text += "-0.0";
  } else {
    text.append(begin, end);
  }
}

}  // namespace

void JsonWriter::Separate() {
  if (text_.empty()) return;
  const char last = text_.back();
  if (last != '{' && last != '[' && last != ':') text_ += ',';
}

void JsonWriter::Key(const char* name) {
  Separate();
  // Names come from identifiers in TW_RECORD_FIELDS, so nothing in them needs escaping.
  text_ += '"';
  text_ += name;
  text_ += "\":";
}

void JsonWriter::BeginObject() {
  Separate();
  text_ += '{';
}

void JsonWriter::EndObject() { text_ += '}'; }

void JsonWriter::BeginArray() {
  Separate();
  text_ += '[';
}

void JsonWriter::EndArray() { text_ += ']'; }

void JsonWriter::WriteBool(bool value) {
  Separate();
  text_ += value ? "true" : "false";
}

void JsonWriter::WriteInteger(std::int64_t value) {
  Separate();
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  text_.append(buffer, result.ptr);
}

void JsonWriter::WriteFloat(float value) {
  Separate();
  if (!std::isfinite(value)) {
    text_ += "null";
    return;
  }
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // The reader parses numbers as doubles and narrows them. The shortest float text practically
  // always survives that double rounding, but checking is cheap and makes it certain.
  double parsed = 0;
  std::from_chars(buffer, result.ptr, parsed);
  if (static_cast<float>(parsed) != value) {
    result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value));
  }
  AppendNumberText(text_, buffer, result.ptr);
}

void JsonWriter::WriteDouble(double value) {
  Separate();
  if (!std::isfinite(value)) {
    text_ += "null";
    return;
  }
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  AppendNumberText(text_, buffer, result.ptr);
}

void JsonWriter::WriteString(const std::string& value) {
  Separate();
  // Invalid UTF-8 becomes U+FFFD rather than text no reader would accept back.
  text_ += Json(value).dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

struct Segment {
  const char* name;  // null for an array element
  std::size_t index;
};

}  // namespace

struct JsonReader::Impl {
  Json root;
  std::vector<const Json*> stack;
  std::vector<Segment> path;
  std::string error;
  bool failed = false;

  const Json& Current() const { return *stack.back(); }

  void Fail(std::string_view expected) {
    failed = true;
    std::string where;
    for (const Segment& segment : path) {
      if (segment.name) {
        if (!where.empty()) where += '.';
        where += segment.name;
      } else {
        where += '[' + std::to_string(segment.index) + ']';
      }
    }
    error = (where.empty() ? std::string("the record") : where) + ": expected " + std::string(expected) +
            ", found " + (Current().is_number_float() ? "fraction" : Current().type_name());
  }
};

JsonReader::JsonReader() : impl_(std::make_unique<Impl>()) {}
JsonReader::~JsonReader() = default;

bool JsonReader::Parse(std::string_view text) {
  impl_->root = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (impl_->root.is_discarded()) {
    impl_->failed = true;
    impl_->error = "not valid JSON";
    return false;
  }
  impl_->stack.assign(1, &impl_->root);
  return true;
}

bool JsonReader::Failed() const { return impl_->failed; }
const std::string& JsonReader::Error() const { return impl_->error; }

bool JsonReader::EnterMember(const char* name) {
  const Json& object = impl_->Current();
  const auto member = object.find(name);
  if (member == object.end()) return false;
  impl_->stack.push_back(&*member);
  impl_->path.push_back(Segment{name, 0});
  return true;
}

void JsonReader::EnterElement(std::size_t index) {
  impl_->stack.push_back(&impl_->Current()[index]);
  impl_->path.push_back(Segment{nullptr, index});
}

void JsonReader::Leave() {
  // After a failure the path stays as it was, so Error() keeps pointing at the culprit.
  if (impl_->failed) return;
  impl_->stack.pop_back();
  impl_->path.pop_back();
}

bool JsonReader::BeginObject() {
  if (impl_->Current().is_object()) return true;
  impl_->Fail("an object");
  return false;
}

bool JsonReader::BeginArray(std::size_t& size) {
  if (!impl_->Current().is_array()) {
    impl_->Fail("an array");
    return false;
  }
  size = impl_->Current().size();
  return true;
}

void JsonReader::ReadBool(bool& value) {
  if (impl_->Current().is_boolean()) {
    value = impl_->Current().get<bool>();
  } else {
    impl_->Fail("true or false");
  }
}

bool JsonReader::ReadInteger(std::int64_t& value, std::int64_t min, std::int64_t max) {
  const Json& json = impl_->Current();
  bool inRange = false;
  if (json.is_number_unsigned()) {
    const auto raw = json.get<std::uint64_t>();
    inRange = raw <= static_cast<std::uint64_t>(max);
    if (inRange) value = static_cast<std::int64_t>(raw);
  } else if (json.is_number_integer()) {
    const auto raw = json.get<std::int64_t>();
    inRange = raw >= min && raw <= max;
    if (inRange) value = raw;
  }
  if (!inRange) {
    impl_->Fail("an integer from " + std::to_string(min) + " to " + std::to_string(max));
    return false;
  }
  return true;
}

bool JsonReader::ReadNumber(double& value) {
  const Json& json = impl_->Current();
  if (json.is_number()) {
    value = json.get<double>();
    return true;
  }
  if (json.is_null()) {
    value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  impl_->Fail("a number");
  return false;
}

void JsonReader::ReadString(std::string& value) {
  if (impl_->Current().is_string()) {
    value = impl_->Current().get_ref<const std::string&>();
  } else {
    impl_->Fail("a string");
  }
}

}  // namespace tw
