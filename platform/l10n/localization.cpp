/*
 * Builds per-language term tables from JSON and answers lookups from them. Loading passes each
 * file to AddTable, which swaps in a finished table; Get then searches the current language, then
 * the fallback language, and finally returns the term itself. SetCurrentLanguage raises the change
 * callback but AddTable does not, so replacing the current language's table notifies no listener.
 */
#include "platform/l10n/localization.h"

#include <algorithm>

#include "platform/assets/asset_source.h"
#include "platform/core/engine.h"
#include "platform/data/json.h"
#include "platform/log/log.h"

namespace tw {

Localization& Localization::Instance() { return Engine::Current().Service<Localization>(); }

bool Localization::LoadFolder(const AssetSource& assets, std::string_view folder) {
  // AddTable's result is dropped here, so a rejected file does not by itself make the load fail.
  return assets.ForEachFile(folder, ".json", "Localization",
                            [this](const std::string& file, std::string_view text) { AddTable(text, file); }) > 0;
}

bool Localization::AddTable(std::string_view jsonText, std::string_view source) {
  const JsonParseResult parsed = ParseJson(jsonText);
  if (!parsed.Ok()) {
    Log::Warning("Localization: ", source, ": ", parsed.error);
    return false;
  }
  const std::string language = parsed.value["language"].AsString();
  const JsonValue& terms = parsed.value["terms"];
  if (language.empty() || !terms.IsObject()) {
    Log::Warning("Localization: ", source, " needs a \"language\" name and a \"terms\" object");
    return false;
  }
  Table table;
  for (const auto& [term, text] : terms.Members()) {
    if (!text.IsString()) {
      Log::Warning("Localization: ", source, ": term '", term, "' is not text; skipped");
      continue;
    }
    table[term] = text.AsString();
  }
  // Replaces the whole table, so terms found only in the earlier one disappear and pointers that
  // Find returned into it become invalid.
  tables_[language] = std::move(table);
  // Cleared first so a reloaded table can drop its right-to-left mark and repeated loads never
  // list the language twice.
  std::erase(rightToLeft_, language);
  const std::string direction = parsed.value["direction"].AsString();
  if (direction == "rtl") {
    rightToLeft_.push_back(language);
  } else if (!direction.empty() && direction != "ltr") {
    Log::Warning("Localization: ", source, ": direction '", direction,
                 "' is neither \"ltr\" nor \"rtl\"; left to right");
  }
  return true;
}

bool Localization::IsRightToLeft() const {
  return std::find(rightToLeft_.begin(), rightToLeft_.end(), current_) != rightToLeft_.end();
}

bool Localization::SetCurrentLanguage(std::string_view name) {
  if (tables_.find(name) == tables_.end()) {
    Log::Warning("Localization: no texts for the language '", name, "'; staying with '", current_, "'");
    return false;
  }
  // Choosing the current language again succeeds without raising the callback.
  if (current_ == name) return true;
  current_ = std::string(name);
  languageChanged_.Raise();
  return true;
}

std::vector<std::string> Localization::Languages() const {
  std::vector<std::string> names;
  for (const auto& [name, table] : tables_) names.push_back(name);
  return names;
}

const std::string* Localization::Find(std::string_view language, std::string_view term) const {
  const auto table = tables_.find(language);
  if (table == tables_.end()) return nullptr;
  const auto text = table->second.find(term);
  return text == table->second.end() ? nullptr : &text->second;
}

bool Localization::Has(std::string_view term) const { return Find(current_, term) != nullptr; }

std::string Localization::Get(std::string_view term) const {
  if (const std::string* text = Find(current_, term)) return *text;
  if (const std::string* text = Find(kFallbackLanguage, term)) return *text;
  const std::string key(term);
  // The list outlives language changes, so a term is logged once even if several languages lack
  // it.
  if (std::find(reportedMissing_.begin(), reportedMissing_.end(), key) == reportedMissing_.end()) {
    reportedMissing_.push_back(key);
    Log::Warning("Localization: no text for the term '", term, "'");
  }
  return key;
}

std::string Localization::Get(std::string_view term,
                              const std::vector<std::pair<std::string, std::string>>& parameters) const {
  std::string text = Get(term);
  for (const auto& [name, value] : parameters) {
    const std::string placeholder = "{" + name + "}";
    // The search resumes after the inserted value, so a value containing its own placeholder
    // cannot loop forever. With n as 12, "{n} left" becomes "12 left" and the search continues at
    // index 2. A later parameter still scans text inserted by an earlier one.
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
      text.replace(at, placeholder.size(), value);
    }
  }
  return text;
}

}  // namespace tw
