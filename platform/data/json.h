#pragma once
// The engine's one door to JSON. Reading gives a read-only tree whose lookups never throw (a
// missing key or a wrong kind answers the caller's fallback); writing builds compact text with
// every string escaped. Designer data and saved records both go through here.
//
// Reading is strict about numbers and strings (no leading zeros, no '+', no bare '.5', no lone
// UTF-16 surrogates, no trailing commas, valid UTF-8 only) and allows `//` and `/* */` comments
// for designers' notes. Objects keep their members in file order; when a key repeats, the later
// value replaces the earlier one in the earlier one's place.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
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
  static JsonValue MakeInteger(std::int64_t value);
  static JsonValue MakeString(std::string value);
  static JsonValue MakeArray(std::vector<JsonValue> items);
  static JsonValue MakeObject(std::vector<Member> members);

  Kind GetKind() const { return kind_; }
  bool IsNull() const { return kind_ == Kind::Null; }
  bool IsBool() const { return kind_ == Kind::Bool; }
  bool IsNumber() const { return kind_ == Kind::Number; }
  bool IsString() const { return kind_ == Kind::String; }
  bool IsArray() const { return kind_ == Kind::Array; }
  bool IsObject() const { return kind_ == Kind::Object; }
  /// A number written without fraction or exponent that fits a signed 64-bit integer exactly.
  bool IsInteger() const { return kind_ == Kind::Number && form_ == NumberForm::Integer; }
  /// A number written with a fraction or an exponent ("1.5", "2e3").
  bool IsFraction() const { return kind_ == Kind::Number && form_ == NumberForm::Fraction; }
  /// "null", "boolean", "number", "string", "array" or "object", for error messages.
  std::string_view KindName() const;

  /// The number (nearest double for large integers), or `fallback` when this is not a number.
  double AsNumber(double fallback = 0) const { return kind_ == Kind::Number ? number_ : fallback; }
  float AsFloat(float fallback = 0) const { return static_cast<float>(AsNumber(fallback)); }
  /// The number cut towards zero, or `fallback` when it is not a number or does not fit an int.
  int AsInt(int fallback = 0) const;
  /// The exact integer, or `fallback` unless IsInteger().
  std::int64_t AsInt64(std::int64_t fallback = 0) const { return IsInteger() ? integer_ : fallback; }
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
  bool Has(std::string_view key) const { return Find(key) != nullptr; }
  /// The member `key` of an object, or nullptr when it has none (or this is not an object).
  const JsonValue* Find(std::string_view key) const;
  /// The member `key` of an object, or a null value.
  const JsonValue& operator[](std::string_view key) const;
  /// Element `index` of an array, or a null value.
  const JsonValue& operator[](std::size_t index) const;

  /// Same kind and contents; numbers compare by value (1 equals 1.0), members in order.
  bool operator==(const JsonValue& other) const;

 private:
  enum class NumberForm { Integer, Fraction, LargeInteger };

  Kind kind_ = Kind::Null;
  NumberForm form_ = NumberForm::Integer;
  bool bool_ = false;
  double number_ = 0;
  std::int64_t integer_ = 0;
  std::string text_;
  std::vector<JsonValue> items_;
  std::vector<Member> members_;

  friend class JsonTreeBuilder;
};

struct JsonParseResult {
  JsonValue value;    // null unless Ok()
  std::string error;  // empty on success; otherwise the line, column and reason, e.g.
                      // "parse error at line 2, column 5: syntax error while parsing ..."
  bool Ok() const { return error.empty(); }
};

/// Parses a whole document (see the top of this file for what is accepted). Deeper nesting than
/// 64 levels is refused so hostile text cannot exhaust the stack.
[[nodiscard]] JsonParseResult ParseJson(std::string_view text);

/// Builds one JSON document as compact text, member by member:
///
///   JsonWriter w;
///   w.Member("scene", "Main").Member("gold", 12);
///   w.BeginObject("player").Member("x", 1.5f).Member("name", name).End();
///   w.BeginArray("bag");
///   for (const Row& row : rows) w.BeginObject().Member("type", row.type).Member("num", row.num).End();
///   w.End();
///   std::string line = w.Text();  // {"scene":"Main","gold":12,"player":{...},"bag":[{...}]}
///
/// The document is an object unless the first call is a keyless BeginArray() or Element(). Values
/// may be bool, any integer or enum (as its integer), float, double, text (std::string,
/// std::string_view, const char*), nullptr (null) or a JsonValue tree. Strings and keys are
/// escaped (quotes, backslashes, every control character); non-ASCII text is kept as UTF-8 and
/// bytes that are not valid UTF-8 become U+FFFD. A float is written as the shortest text that
/// reads back as the same float, a double likewise; NaN and infinities have no JSON form and are
/// written as null. Calling Member inside an array, Element inside an object or End with nothing
/// open is a programming error (asserted).
class JsonWriter {
 public:
  /// Appends "key":value to the innermost object (opening the document's object if none is open).
  template <class T>
  JsonWriter& Member(std::string_view key, const T& value) {
    Key(key);
    Put(value);
    return *this;
  }
  /// Appends `value` to the innermost array; with nothing open it becomes the whole document.
  template <class T>
  JsonWriter& Element(const T& value) {
    ExpectElement();
    Put(value);
    return *this;
  }
  /// Opens an object as the member `key` of the innermost object.
  JsonWriter& BeginObject(std::string_view key);
  /// Opens an object as the next element of the innermost array, or as the document.
  JsonWriter& BeginObject();
  JsonWriter& BeginArray(std::string_view key);
  JsonWriter& BeginArray();
  /// Closes the innermost open object or array.
  JsonWriter& End();

  /// The document so far with every container still open closed; "{}" when nothing was written.
  /// The writer is left as it was, so more members may follow.
  std::string Text() const;

 private:
  template <class T>
  void Put(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      PutBool(value);
    } else if constexpr (std::is_enum_v<T>) {
      Put(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, char8_t>) {
      static_assert(sizeof(T) == 0, "a char is ambiguous: write it as text or cast it to an integer");
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
      PutInteger(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_integral_v<T>) {
      PutUnsigned(static_cast<std::uint64_t>(value));
    } else if constexpr (std::is_same_v<T, float>) {
      PutFloat(value);
    } else if constexpr (std::is_same_v<T, double>) {
      PutDouble(value);
    } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
      PutNull();
    } else if constexpr (std::is_same_v<T, JsonValue>) {
      PutTree(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      PutString(std::string_view(value));
    } else {
      static_assert(sizeof(T) == 0, "this type has no JSON form");
    }
  }

  void Key(std::string_view key);
  void ExpectElement();
  void Open(char bracket);
  void Separate();
  void PutBool(bool value);
  void PutInteger(std::int64_t value);
  void PutUnsigned(std::uint64_t value);
  void PutFloat(float value);
  void PutDouble(double value);
  void PutNull();
  void PutString(std::string_view value);
  void AppendQuoted(std::string_view value);
  void PutTree(const JsonValue& value);

  std::string text_;
  std::string open_;  // the closing bracket of each open container, innermost last
};

}  // namespace tw
