#pragma once
// What the game may ask about the device it runs on. The desktop build has no radio to query, so
// the reachability is a setting that starts as reachable; tests and the driver change it.

#include <atomic>
#include <string>
#include <string_view>

namespace tw {

/// How the internet can be reached right now.
enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork,
};

/// "NotReachable", "ReachableViaCarrierDataNetwork" or "ReachableViaLocalAreaNetwork".
std::string_view NetworkReachabilityName(NetworkReachability reachability);

/// One engine's overrides of what the device reports. The engine owns one and binds it to Device,
/// so every new engine starts reachable and with the locale's language.
struct DeviceSettings {
  // Atomic because ad callbacks that retry a load may ask from their own thread.
  std::atomic<NetworkReachability> reachability{NetworkReachability::ReachableViaLocalAreaNetwork};
  std::string languageOverride;  // empty: the locale decides
};

/// Static access to the device, through the current engine's DeviceSettings. Using the settings
/// with no engine running asserts; LanguageOfLocale needs none.
class Device {
 public:
  /// The current reachability; ReachableViaLocalAreaNetwork until someone sets another.
  static NetworkReachability InternetReachability();
  /// Replaces the reported reachability for this engine's run; logs the change. Any thread.
  static void SetInternetReachability(NetworkReachability reachability);

  /// The device's language by name, in the forms phones report: "English", "ChineseSimplified",
  /// "ChineseTraditional", "Arabic", "Portuguese", "Indonesian", ... On the desktop it comes from
  /// the locale variables (LC_ALL, LC_MESSAGES, LANG: "zh_TW.UTF-8" is ChineseTraditional);
  /// "English" when they name nothing known. Main thread.
  static std::string SystemLanguage();
  /// Replaces the reported language (tests, the driver); an empty name goes back to the locale.
  static void SetSystemLanguage(std::string language);
  /// The language a locale name such as "pt_BR.UTF-8" or "zh-Hant" stands for ("" if none known).
  static std::string LanguageOfLocale(std::string_view locale);

  /// The engine binds its settings here on construction and unbinds them on destruction.
  static void Bind(DeviceSettings* settings);
  static DeviceSettings* Bound();
};

}  // namespace tw
