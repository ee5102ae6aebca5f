#pragma once
// Wrappers that let a dictionary or a list be saved as a record: a dictionary becomes two
// parallel lists {"keys":[...],"values":[...]}, a list becomes {"target":[...]}. Enum keys and
// values are saved as their integers.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/core/ordered_map.h"
#include "platform/storage/record.h"

namespace tidewater {

template <class... T>
class Serialization;

/// A dictionary saved as two lists; `target` is the live dictionary and is not saved itself.
template <class TKey, class TValue>
class Serialization<TKey, TValue> {
 public:
  std::vector<TKey> keys;
  std::vector<TValue> values;
  tw::OrderedMap<TKey, TValue> target;

  Serialization() = default;
  explicit Serialization(tw::OrderedMap<TKey, TValue> dictionary) : target(std::move(dictionary)) {}

  /// The live dictionary, as built by the constructor or the last read.
  const tw::OrderedMap<TKey, TValue>& ToDictionary() const { return target; }

  /// Called by the serializer before writing: keys[i] belongs to values[i], in the dictionary's order.
  void OnBeforeSerialize() {
    keys.clear();
    values.clear();
    keys.reserve(target.Size());
    values.reserve(target.Size());
    for (const auto& [key, value] : target) {
      keys.push_back(key);
      values.push_back(value);
    }
  }

  /// Called by the serializer after reading: pairs up to the shorter list; the longer one's surplus
  /// is dropped. A repeated key keeps its first place and takes the later value.
  void OnAfterDeserialize() {
    const std::size_t n = std::min(keys.size(), values.size());
    target = tw::OrderedMap<TKey, TValue>();
    target.Reserve(n);
    for (std::size_t i = 0; i < n; ++i) target.Set(keys[i], values[i]);
  }

  TW_RECORD_FIELDS(keys, values)
};

/// A list saved as {"target":[...]}.
template <class T>
class SerializationList {
 public:
  std::vector<T> target;

  SerializationList() = default;
  explicit SerializationList(std::vector<T> list) : target(std::move(list)) {}

  const std::vector<T>& ToList() const { return target; }

  TW_RECORD_FIELDS(target)
};

/// The one-type form of Serialization: the same as SerializationList<T>.
template <class T>
class Serialization<T> : public SerializationList<T> {
 public:
  using SerializationList<T>::SerializationList;
};

}  // namespace tidewater
