#pragma once
// Texts by term in the current language. Each language is one table in the assets folder:
//     {"language": "Chinese (Taiwan)", "terms": {"Setting_Music": "音樂", ...}}
// A language written right to left says so with "direction": "rtl" (anything else, or nothing,
// is left to right).
// A term missing from the current language falls back to English, then to the term itself (logged
// once), so a gap in a table shows a readable key rather than nothing. Parameters are written
// {name} in the texts and filled by Get's second form.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/callback_list.h"

namespace tw {

class AssetSource;

class Localization {
 public:
  static constexpr std::string_view kFallbackLanguage = "English";

  /// The current engine's tables and language (an engine service, shared by every scene of that
  /// engine: see platform/core/engine.h), made empty on first use; asserts when no engine runs.
  static Localization& Instance();

  /// Reads every *.json table in `folder` of `assets`; a bad table is logged and skipped. False
  /// when the folder holds no table.
  [[nodiscard]] bool LoadFolder(const AssetSource& assets, std::string_view folder);
  /// Adds or replaces one language's table from its JSON text; false (and a log line) when bad.
  bool AddTable(std::string_view jsonText, std::string_view source);

  /// Switches the current language; an unknown name logs and changes nothing. Returns whether
  /// the name is known. Raises LanguageChanged when the language changed.
  bool SetCurrentLanguage(std::string_view name);
  const std::string& CurrentLanguage() const { return current_; }
  /// Whether the current language is written right to left (labels mirror their alignment).
  bool IsRightToLeft() const;
  /// Names of every loaded language, sorted.
  std::vector<std::string> Languages() const;

  /// The text of `term` in the current language (fallbacks as above).
  std::string Get(std::string_view term) const;
  /// The same with each {name} replaced by its value.
  std::string Get(std::string_view term, const std::vector<std::pair<std::string, std::string>>& parameters) const;
  bool Has(std::string_view term) const;

  /// Raised after the current language changed (labels refresh themselves).
  CallbackList<>& LanguageChanged() { return languageChanged_; }

 private:
  friend class Engine;
  Localization() = default;
  using Table = std::map<std::string, std::string, std::less<>>;
  const std::string* Find(std::string_view language, std::string_view term) const;

  std::map<std::string, Table, std::less<>> tables_;
  std::vector<std::string> rightToLeft_;  // the languages whose table says "direction": "rtl"
  std::string current_ = std::string(kFallbackLanguage);
  CallbackList<> languageChanged_;
  mutable std::vector<std::string> reportedMissing_;
};

}  // namespace tw
