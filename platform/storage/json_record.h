#pragma once
// Records (see record.h) as compact JSON text: one object per record, members named like the
// fields in declaration order, enums as their integers, booleans true/false, 64-bit integers as
// exact numbers, vectors as arrays, nested records as objects. This is the form saved records take.
//
// Supported field types: bool, integers up to 64 bits (not uint64_t), float, double, std::string,
// enums, records, and std::vector of any of these (nested too). Floats are written as the shortest
// text that reads back as the same value. NaN and infinities have no JSON form: they are written
// as null and read back as NaN.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/data/json.h"
#include "platform/storage/record.h"

namespace tw {

/// Writes one record; used through ToJson.
class RecordWriter {
 public:
  /// Called by VisitFields: appends "name":value.
  template <class T>
  void Field(const char* name, const T& value) {
    key_ = name;
    WriteValue(value);
  }

  /// Appends `value`: any supported field type or a record.
  template <class T>
  void WriteValue(const T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, float> || std::is_same_v<T, double> ||
                  std::is_same_v<T, std::string>) {
      Put(value);
    } else if constexpr (std::is_enum_v<T>) {
      WriteValue(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T>) {
      static_assert(!(std::is_unsigned_v<T> && sizeof(T) == 8), "a uint64_t does not fit a saved integer; use int64_t");
      Put(static_cast<std::int64_t>(value));
    } else if constexpr (kIsVector<T>) {
      if (key_) {
        json_.BeginArray(TakeKey());
      } else {
        json_.BeginArray();
      }
      for (const auto& element : value) WriteValue(element);
      json_.End();
    } else if constexpr (Record<T>) {
      if constexpr (HasOnBeforeSerialize<T>) {
        T copy = value;
        copy.OnBeforeSerialize();
        WriteFields(std::as_const(copy));
      } else {
        WriteFields(value);
      }
    } else {
      static_assert(sizeof(T) == 0, "this field type cannot be saved in a record");
    }
  }

  /// The text written so far.
  std::string Text() const { return json_.Text(); }

 private:
  template <class R>
  void WriteFields(const R& record) {
    if (key_) {
      json_.BeginObject(TakeKey());
    } else {
      json_.BeginObject();
    }
    record.VisitFields(*this);
    json_.End();
  }

  // A value goes in as a member when a field named it, otherwise as an array element.
  template <class T>
  void Put(const T& value) {
    if (key_) {
      json_.Member(TakeKey(), value);
    } else {
      json_.Element(value);
    }
  }

  std::string_view TakeKey() { return std::exchange(key_, nullptr); }

  JsonWriter json_;
  const char* key_ = nullptr;  // the field whose value comes next
};

/// Reads one record; used through FromJson. After the first mismatch it stops changing anything.
class RecordReader {
 public:
  RecordReader();
  ~RecordReader();
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  /// Parses `text`; false (with Error()) when it is not JSON.
  bool Parse(std::string_view text);

  /// An absent member leaves `value` as it is; unknown members are never looked at.
  template <class T>
  void Field(const char* name, T& value) {
    if (Failed() || !EnterMember(name)) return;
    ReadValue(value);
    Leave();
  }

  /// Reads the value at the current position into `value`. A mismatch marks the reader failed;
  /// a vector is only replaced when all its elements were read, a record may be left half read.
  template <class T>
  void ReadValue(T& value) {
    if (Failed()) return;
    if constexpr (std::is_same_v<T, bool>) {
      ReadBool(value);
    } else if constexpr (std::is_enum_v<T>) {
      std::underlying_type_t<T> raw{};
      ReadValue(raw);
      if (!Failed()) value = static_cast<T>(raw);
    } else if constexpr (std::is_integral_v<T>) {
      static_assert(!(std::is_unsigned_v<T> && sizeof(T) == 8), "a uint64_t does not fit a saved integer; use int64_t");
      std::int64_t raw = 0;
      if (ReadInteger(raw, std::numeric_limits<T>::min(), std::numeric_limits<T>::max())) value = static_cast<T>(raw);
    } else if constexpr (std::is_same_v<T, float>) {
      double raw = 0;
      if (ReadNumber(raw)) value = static_cast<float>(raw);
    } else if constexpr (std::is_same_v<T, double>) {
      ReadNumber(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
      ReadString(value);
    } else if constexpr (kIsVector<T>) {
      std::size_t size = 0;
      if (!BeginArray(size)) return;
      T elements;
      elements.reserve(size);
      for (std::size_t i = 0; i < size && !Failed(); ++i) {
        EnterElement(i);
        typename T::value_type element{};
        ReadValue(element);
        elements.push_back(std::move(element));
        Leave();
      }
      if (!Failed()) value = std::move(elements);
    } else if constexpr (Record<T>) {
      if (!BeginObject()) return;
      value.VisitFields(*this);
      if constexpr (HasOnAfterDeserialize<T>) {
        if (!Failed()) value.OnAfterDeserialize();
      }
    } else {
      static_assert(sizeof(T) == 0, "this field type cannot be read from a record");
    }
  }

  bool Failed() const;
  /// Where and why reading failed, e.g. "resourcesData[2].num: expected an integer, found a string".
  const std::string& Error() const;

 private:
  bool EnterMember(const char* name);
  void EnterElement(std::size_t index);
  void Leave();
  bool BeginObject();
  bool BeginArray(std::size_t& size);
  void ReadBool(bool& value);
  bool ReadInteger(std::int64_t& value, std::int64_t min, std::int64_t max);
  bool ReadNumber(double& value);
  void ReadString(std::string& value);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Compact JSON of `record`. Records with OnBeforeSerialize are copied first, so the caller's
/// record (and its live state) is left untouched and a const record can be saved.
template <Record R>
std::string ToJson(const R& record) {
  RecordWriter writer;
  writer.WriteValue(record);
  return writer.Text();
}

/// Reads `text` over a fresh R{} (members absent from the text keep R's initial values, unknown
/// members are ignored) and moves it into `out`. False, with `out` untouched, when the text is not
/// a JSON object or a member has the wrong type or range; `error` (optional) then says where.
template <Record R>
[[nodiscard]] bool FromJson(std::string_view text, R& out, std::string* error = nullptr) {
  RecordReader reader;
  R fresh{};
  if (reader.Parse(text)) reader.ReadValue(fresh);
  if (reader.Failed()) {
    if (error) *error = reader.Error();
    return false;
  }
  out = std::move(fresh);
  return true;
}

}  // namespace tw
