#pragma once
// The game's view of the preference store (PrefsStore::Current()): the encodings every saved
// value uses, so a save reads back exactly. Bools are "True"/"False" text under key+"Bool", longs
// decimal text, arrays one entry per element under key+"IntArray"+index (etc.) with the length,
// written last, under key+"IntArray". Records are JSON text; dictionaries the Serialization form.
//
// No operation reports an error: a failed write is logged, a missing or unreadable entry reads as
// the documented default. Damaged long and record text is kept under a backup key first.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/serialization.h"
#include "platform/core/ordered_map.h"
#include "platform/storage/json_record.h"
#include "platform/storage/record.h"

namespace tidewater {

class PlayerPrefsUtils {
 public:
  /// Stores "True" or "False" under key+"Bool".
  static void SetBool(std::string_view key, bool value);
  /// The bool under key+"Bool" (letter case and surrounding blanks ignored); `defaulValue` when
  /// missing or not "true"/"false".
  static bool GetBool(std::string_view key, bool defaulValue = false);

  static void SetInt(std::string_view key, int value);
  /// `defaultValue` when missing or not an int.
  static int GetInt(std::string_view key, int defaultValue = 0);

  /// Stores the decimal text of `value` under `key`.
  static void SetLong(std::string_view key, std::int64_t value);
  /// Parses the text under `key` (the default's text when missing). Text that is not a decimal
  /// 64-bit integer reads as `defaultValue`, logs a line and is backed up.
  static std::int64_t GetLong(std::string_view key, std::int64_t defaultValue = 0);

  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);

  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});

  /// Writes every element, then the length (so a write cut short leaves the old length in force).
  /// A shorter rewrite leaves higher elements in the store; the length keeps them from being read.
  static void SetIntArray(std::string_view key, const std::vector<int>& value);
  static void SetFloatArray(std::string_view key, const std::vector<float>& value);
  static void SetStringArray(std::string_view key, const std::vector<std::string>& value);
  /// The array of the stored length; a length of 0 or a missing one reads as one zero element
  /// ({0}, {0.0f}, {""}), and a missing element as zero.
  static std::vector<int> GetIntArray(std::string_view key);
  static std::vector<float> GetFloatArray(std::string_view key);
  static std::vector<std::string> GetStringArray(std::string_view key);

  /// Stores the record as JSON text under `key`.
  template <tw::Record R>
  static void SetRecord(std::string_view key, const R& record) {
    SetString(key, tw::ToJson(record));
  }
  /// The record stored under `key`, read over a fresh R{} (members missing from the text keep R's
  /// initial values, not `defaultRecord`'s); `defaultRecord` (through its JSON) when missing. Text
  /// that does not parse reads as `defaultRecord`, logs a line and is backed up.
  template <tw::Record R>
  static R GetRecord(std::string_view key, const R& defaultRecord) {
    const std::string defaultText = tw::ToJson(defaultRecord);
    const std::string text = GetString(key, defaultText);
    R record;
    std::string error;
    if (tw::FromJson(text, record, &error)) return record;
    ReportDamaged(key, text, "unreadable (" + error + ")");
    if (tw::FromJson(defaultText, record)) return record;
    return defaultRecord;
  }

  /// Stores the dictionary as {"keys":[...],"values":[...]} under `key`, in its order.
  template <class K, class V>
  static void SetDictionary(std::string_view key, const tw::OrderedMap<K, V>& dictionary) {
    SetRecord(key, Serialization<K, V>(dictionary));
  }
  /// The dictionary stored under `key`; `defaultDictionary` when missing or damaged.
  template <class K, class V>
  static tw::OrderedMap<K, V> GetDictionary(std::string_view key, const tw::OrderedMap<K, V>& defaultDictionary = {}) {
    return GetRecord(key, Serialization<K, V>(defaultDictionary)).ToDictionary();
  }

 private:
  static void ReportDamaged(std::string_view key, std::string_view text, std::string_view problem);
};

}  // namespace tidewater
