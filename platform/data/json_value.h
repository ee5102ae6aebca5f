#pragma once
// A small read-only JSON tree for the engine's own data files (sprite and sound recipes, text
// tables), where the storage layer's record JSON would fit badly. Lookups never throw: a missing key
// or a wrong kind answers an empty value and the caller's fallback.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tw {

class JsonValue {
 public:
  enum class Kind { Null, Bool, Number, String, Array, Object };
  using Member = std::pair<std::string, JsonValue>;

  JsonValue() = default;
  static JsonValue MakeBool(bool value);
  static JsonValue MakeNumber(double value);
  static JsonValue MakeString(std::string value);
  static JsonValue MakeArray(std::vector<JsonValue> items);
  static JsonValue MakeObject(std::vector<Member> members);

  Kind GetKind() const { return kind_; }
  bool IsNull() const { return kind_ == Kind::Null; }
  bool IsNumber() const { return kind_ == Kind::Number; }
  bool IsString() const { return kind_ == Kind::String; }
  bool IsArray() const { return kind_ == Kind::Array; }
  bool IsObject() const { return kind_ == Kind::Object; }

  /// The number, or `fallback` when this is not a number.
  double AsNumber(double fallback = 0) const { return kind_ == Kind::Number ? number_ : fallback; }
  float AsFloat(float fallback = 0) const { return static_cast<float>(AsNumber(fallback)); }
  int AsInt(int fallback = 0) const { return static_cast<int>(AsNumber(fallback)); }
  bool AsBool(bool fallback = false) const { return kind_ == Kind::Bool ? bool_ : fallback; }
  /// The text, or `fallback` when this is not a string.
  std::string AsString(std::string_view fallback = {}) const {
    return kind_ == Kind::String ? text_ : std::string(fallback);
  }

  /// Elements of an array (empty for every other kind).
  const std::vector<JsonValue>& Items() const { return items_; }
  /// Members of an object in file order (empty for every other kind).
  const std::vector<Member>& Members() const { return members_; }
  std::size_t Size() const { return kind_ == Kind::Object ? members_.size() : items_.size(); }
  bool Has(std::string_view key) const;
  /// The member `key` of an object, or a null value.
  const JsonValue& operator[](std::string_view key) const;
  /// Element `index` of an array, or a null value.
  const JsonValue& operator[](std::size_t index) const;

 private:
  Kind kind_ = Kind::Null;
  bool bool_ = false;
  double number_ = 0;
  std::string text_;
  std::vector<JsonValue> items_;
  std::vector<Member> members_;
};

struct JsonParseResult {
  JsonValue value;
  std::string error;  // empty on success; otherwise what went wrong and the line it was found on
  bool Ok() const { return error.empty(); }
};

/// Parses a whole document (standard JSON; `//` line comments are allowed for designers' notes).
[[nodiscard]] JsonParseResult ParseJson(std::string_view text);

}  // namespace tw
