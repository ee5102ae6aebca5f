/*
 * Answers questions about the device from the DeviceSettings that Bind last stored, and works out
 * a language name from the locale. The accessors reach the settings through one atomic pointer, so
 * Bind has to come before them. LanguageOfLocale works on its argument alone.
 */
#include "platform/device/device.h"

#include <cctype>
#include <cstdlib>

#include "platform/log/assert.h"
#include "platform/log/log.h"

namespace tw {
namespace {
// Atomic for the same reason as the reachability: other threads may ask.
std::atomic<DeviceSettings*> bound{nullptr};

// The acquire pairs with the release in Bind: a thread that sees the pointer also sees the
// settings as they were filled in before binding.
DeviceSettings& Settings() {
  DeviceSettings* settings = bound.load(std::memory_order_acquire);
  TW_ASSERT(settings, "Device used with no engine running");
  return *settings;
}
}  // namespace

std::string_view NetworkReachabilityName(NetworkReachability value) {
  switch (value) {
    case NetworkReachability::NotReachable:
      return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork:
      return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork:
      return "ReachableViaLocalAreaNetwork";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "?";
}

NetworkReachability Device::InternetReachability() { return Settings().reachability.load(std::memory_order_relaxed); }

void Device::SetInternetReachability(NetworkReachability value) {
  // The exchange reads and replaces in one step, so when two threads set the same new value only
  // one sees a change and logs it.
  const NetworkReachability before = Settings().reachability.exchange(value, std::memory_order_relaxed);
  if (before != value) Log::Info("Network reachability: ", NetworkReachabilityName(value));
}

// Matches on the lower-cased name. For Chinese, the region or script decides: "zh-Hant" is
// traditional, plain "zh" simplified.
std::string Device::LanguageOfLocale(std::string_view locale) {
  std::string lower;
  for (char c : locale) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto starts = [&](std::string_view prefix) { return lower.rfind(prefix, 0) == 0; };
  if (starts("zh")) {
    const bool traditional = lower.find("tw") != std::string::npos || lower.find("hk") != std::string::npos ||
                             lower.find("mo") != std::string::npos || lower.find("hant") != std::string::npos;
    return traditional ? "ChineseTraditional" : "ChineseSimplified";
  }
  static constexpr std::pair<std::string_view, std::string_view> kLanguages[] = {
      {"en", "English"}, {"ar", "Arabic"},  {"pt", "Portuguese"}, {"id", "Indonesian"}, {"in", "Indonesian"},
      {"es", "Spanish"}, {"fr", "French"},  {"de", "German"},     {"ja", "Japanese"},   {"ko", "Korean"},
      {"ru", "Russian"}, {"it", "Italian"}, {"tr", "Turkish"},    {"th", "Thai"},       {"vi", "Vietnamese"},
  };
  for (const auto& [code, name] : kLanguages) {
    // The code must end the name or be followed by a non-letter, so "pt_BR" is Portuguese but
    // "kok_IN" is not taken for Korean.
    if (starts(code) &&
        (lower.size() == code.size() || !std::isalpha(static_cast<unsigned char>(lower[code.size()])))) {
      return std::string(name);
    }
  }
  return {};
}

std::string Device::SystemLanguage() {
  if (const std::string& language = Settings().languageOverride; !language.empty()) return language;
  // The first variable that is set decides, as for every program's messages.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // An empty variable counts as unset. One that is set but unknown still ends the search:
    // LC_ALL=C with LANG=fr_FR gives "English".
    if (!value || !*value) continue;
    const std::string language = LanguageOfLocale(value);
    return language.empty() ? "English" : language;
  }
  return "English";
}

// The override is a plain string without a lock, so set it on the thread that reads it.
void Device::SetSystemLanguage(std::string language) { Settings().languageOverride = std::move(language); }

// Only the pointer is kept; the settings must outlive the binding.
void Device::Bind(DeviceSettings* settings) { bound.store(settings, std::memory_order_release); }
DeviceSettings* Device::Bound() { return bound.load(std::memory_order_acquire); }

}  // namespace tw
