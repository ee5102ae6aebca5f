/*
 * Turns typed values into entries of the current preference store and back. Writes hand their
 * result to Check, which may log it but returns nothing, so callers never hear of a failure. Ints,
 * floats and strings pass straight through under the bare key, while bools and longs travel as
 * text that is parsed again on reading. The three array kinds share SetArray and GetArray, which
 * build the keys and take a small function for storing or fetching one element.
 */
#include "foundation/player_prefs_utils.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "platform/log/log.h"
#include "platform/storage/prefs_store.h"
#include "platform/storage/storage_hooks.h"

namespace tidewater {
namespace {

// No saved array comes near this; a larger stored length is damage, and reading it element by
// element would stall the game for minutes.
constexpr int kMaxArrayLength = 1 << 16;

// Looked up on every call, so nothing here holds on to a particular store.
tw::PrefsStore& Store() { return tw::PrefsStore::Current(); }

// A write refused by the disk is told once by the storage layer, however many writes follow it;
// any other failure is told here.
void Check(const tw::StorageResult& result) {
  if (!result && tw::StorageHealth::Problem() == tw::WriteProblem::None) {
    tw::Log::Error("Preference not saved: ", result.Error());
  }
}

// The result is a view into the caller's characters, so their owner must outlive it; text made
// only of blanks gives an empty view.
std::string_view Trim(std::string_view text) {
  // The cast matters because isspace is undefined for negative values, which a plain char can
  // hold.
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Only `text` is lowered, so `word` must be given in lower case. Sizes are compared first, which
// keeps std::equal from reading past the end of `word`.
bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
  return text.size() == word.size() && std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

// Decimal text with optional surrounding blanks and sign, the form longs have always been read in.
std::optional<std::int64_t> ParseLong(std::string_view text) {
  text = Trim(text);
  // from_chars accepts a minus sign but no plus, so the plus is taken off by hand: " +42 " is
  // trimmed to "+42", then parsed as 42.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it can't use without calling that an error: "12abc"
  // gives 12 with `end` at the 'a'. Comparing `end` with the end of the text refuses such input; a
  // number too large for 64 bits is refused through `error`.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// For example, "Score", "IntArray" and 2 give "ScoreIntArray2".
std::string ElementKey(std::string_view key, std::string_view suffix, std::size_t index) {
  std::string element(key);
  element += suffix;
  element += std::to_string(index);
  return element;
}

std::string LengthKey(std::string_view key, std::string_view suffix) { return std::string(key) + std::string(suffix); }

// The number of elements to read; 0 means "the one-zero-element array".
int StoredLength(std::string_view key, std::string_view suffix) {
  const std::string lengthKey = LengthKey(key, suffix);
  const int length = Store().GetInt(lengthKey, 0);
  // The longest array read back has 65536 elements; this also bounds the reserve in GetArray.
  if (length > kMaxArrayLength) {
    tw::Log::Warning("Array length ", length, " under '", lengthKey, "' is not believable; reading the empty array");
    return 0;
  }
  // A negative length counts as 0, so GetArray may cast the result to an unsigned size.
  return std::max(length, 0);
}

template <class T, class Write>
void SetArray(std::string_view key, std::string_view suffix, const std::vector<T>& values, Write write) {
  // Saving {7, 8} as ints under "Score" writes ScoreIntArray0 = 7, ScoreIntArray1 = 8 and last
  // ScoreIntArray = 2.
  for (std::size_t i = 0; i < values.size(); ++i) Check(write(ElementKey(key, suffix, i), values[i]));
  Check(Store().SetInt(LengthKey(key, suffix), static_cast<int>(values.size())));
}

template <class T, class Read>
std::vector<T> GetArray(std::string_view key, std::string_view suffix, Read read) {
  const int length = StoredLength(key, suffix);
  // The single element is value-initialized. A saved empty vector therefore comes back with size
  // 1, and callers can't tell it from an array never saved.
  if (length == 0) return std::vector<T>(1);
  std::vector<T> values;
  values.reserve(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i) values.push_back(read(ElementKey(key, suffix, static_cast<std::size_t>(i))));
  return values;
}

}  // namespace

void PlayerPrefsUtils::SetBool(std::string_view key, bool value) {
  Check(Store().SetString(std::string(key) + "Bool", value ? "True" : "False"));
}

bool PlayerPrefsUtils::GetBool(std::string_view key, bool defaulValue) {
  const std::string text = Store().GetString(std::string(key) + "Bool", "");
  // `word` points into `text`, so `text` has to stay a named local until both comparisons are
  // done.
  const std::string_view word = Trim(text);
  if (EqualsIgnoringCase(word, "true")) return true;
  if (EqualsIgnoringCase(word, "false")) return false;
  return defaulValue;
}

void PlayerPrefsUtils::SetInt(std::string_view key, int value) { Check(Store().SetInt(key, value)); }

int PlayerPrefsUtils::GetInt(std::string_view key, int defaultValue) { return Store().GetInt(key, defaultValue); }

void PlayerPrefsUtils::SetLong(std::string_view key, std::int64_t value) {
  Check(Store().SetString(key, std::to_string(value)));
}

std::int64_t PlayerPrefsUtils::GetLong(std::string_view key, std::int64_t defaultValue) {
  // The default goes in as text, so a missing entry takes the same path as a stored one: a default
  // of -5 becomes "-5" and parses back to -5, without being reported as damaged.
  const std::string text = Store().GetString(key, std::to_string(defaultValue));
  if (const std::optional<std::int64_t> value = ParseLong(text)) return *value;
  ReportDamaged(key, text, "not a decimal 64-bit integer");
  return defaultValue;
}

void PlayerPrefsUtils::SetFloat(std::string_view key, float value) { Check(Store().SetFloat(key, value)); }

float PlayerPrefsUtils::GetFloat(std::string_view key, float defaultValue) {
  return Store().GetFloat(key, defaultValue);
}

void PlayerPrefsUtils::SetString(std::string_view key, std::string_view value) { Check(Store().SetString(key, value)); }

std::string PlayerPrefsUtils::GetString(std::string_view key, std::string_view defaultValue) {
  return Store().GetString(key, defaultValue);
}

void PlayerPrefsUtils::SetIntArray(std::string_view key, const std::vector<int>& value) {
  // The suffix must equal the one GetIntArray passes, or arrays already saved would no longer be
  // found.
  SetArray(key, "IntArray", value, [](const std::string& k, int v) { return Store().SetInt(k, v); });
}

void PlayerPrefsUtils::SetFloatArray(std::string_view key, const std::vector<float>& value) {
  SetArray(key, "FloatArray", value, [](const std::string& k, float v) { return Store().SetFloat(k, v); });
}

void PlayerPrefsUtils::SetStringArray(std::string_view key, const std::vector<std::string>& value) {
  SetArray(key, "StringArray", value,
           [](const std::string& k, const std::string& v) { return Store().SetString(k, v); });
}

std::vector<int> PlayerPrefsUtils::GetIntArray(std::string_view key) {
  // The 0 stands in for one element alone: with length 3 and index 1 missing, the result is {4, 0,
  // 6}.
  return GetArray<int>(key, "IntArray", [](const std::string& k) { return Store().GetInt(k, 0); });
}

std::vector<float> PlayerPrefsUtils::GetFloatArray(std::string_view key) {
  return GetArray<float>(key, "FloatArray", [](const std::string& k) { return Store().GetFloat(k, 0.0f); });
}

std::vector<std::string> PlayerPrefsUtils::GetStringArray(std::string_view key) {
  return GetArray<std::string>(key, "StringArray", [](const std::string& k) { return Store().GetString(k, ""); });
}

// Lets the GetRecord template in the header report damage without that header including the
// store's own.
void PlayerPrefsUtils::ReportDamaged(std::string_view key, std::string_view text, std::string_view problem) {
  Store().BackupDamaged(key, text, problem);
}

}  // namespace tidewater
