#pragma once
// The process's one link to its ad network: it owns the network and the queue the network's thread
// fills, and outlives every scene, so an event raised while scenes change waits in the queue
// instead of reaching a manager that is gone. An engine service: Engine::Service<AdService>().
//
// The queue holds plain events, appended under the lock on the network's thread in the order they
// were raised; the main thread takes them all under the same lock and handles them after
// releasing it.

#include <memory>
#include <mutex>
#include <vector>

#include "platform/ads/ad_network.h"

namespace tw {

class StandInAdNetwork;

class AdService final : public AdListener {
 public:
  AdService() = default;
  ~AdService() override;
  AdService(const AdService&) = delete;
  AdService& operator=(const AdService&) = delete;

  /// Installs the network (nullptr: none); the previous one is detached and dropped first.
  void SetNetwork(std::unique_ptr<AdNetwork> network);
  AdNetwork* Network() const { return network_.get(); }
  /// The network if it is the stand-in (for its video panel and the driver), else nullptr.
  StandInAdNetwork* StandIn() const;
  /// True exactly once per installed network: the caller initialises it and loads the banner.
  bool TakeFirstStart();
  /// Moves every event raised so far into `out` (emptied first), oldest first. Main thread.
  void TakeEvents(std::vector<AdEvent>& out);

  void OnAdEvent(const AdEvent& event) override;

 private:
  std::mutex mutex_;
  std::vector<AdEvent> events_;
  std::unique_ptr<AdNetwork> network_;
  bool started_ = false;
};

}  // namespace tw
