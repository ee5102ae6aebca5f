#pragma once
// What the game may ask about the device it runs on. The desktop build has no radio to query, so
// the reachability is a setting that starts as reachable; tests and the driver change it.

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

class Device {
 public:
  /// The current reachability; ReachableViaLocalAreaNetwork until someone sets another.
  static NetworkReachability InternetReachability();
  /// Replaces the reported reachability (process-wide); logs the change. Any thread.
  static void SetInternetReachability(NetworkReachability reachability);
};

}  // namespace tw
