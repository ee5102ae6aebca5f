#include "platform/device/device.h"

#include <atomic>

#include "platform/log/log.h"

namespace tw {
namespace {
// Atomic because ad callbacks that retry a load may ask from their own thread.
std::atomic<NetworkReachability> reachability{NetworkReachability::ReachableViaLocalAreaNetwork};
}  // namespace

std::string_view NetworkReachabilityName(NetworkReachability value) {
  switch (value) {
    case NetworkReachability::NotReachable: return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
  }
  return "?";
}

NetworkReachability Device::InternetReachability() { return reachability.load(std::memory_order_relaxed); }

void Device::SetInternetReachability(NetworkReachability value) {
  const NetworkReachability before = reachability.exchange(value, std::memory_order_relaxed);
  if (before != value) Log::Info("Network reachability: ", NetworkReachabilityName(value));
}

}  // namespace tw
