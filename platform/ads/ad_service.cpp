/*
 * Owns the network and buffers what it raises: SetNetwork wires this object in as listener,
 * OnAdEvent fills the queue and TakeEvents empties it.
 */
#include "platform/ads/ad_service.h"

#include "platform/ads/stand_in_ad_network.h"

namespace tw {

AdService::~AdService() { SetNetwork(nullptr); }

void AdService::SetNetwork(std::unique_ptr<AdNetwork> network) {
  if (network_) network_->SetListener(nullptr);
  // The old network is detached and destroyed before the queue is cleared, so none of its late
  // events can survive into the new one's queue.
  network_ = std::move(network);
  started_ = false;
  {
    std::lock_guard lock(mutex_);
    events_.clear();
  }
  if (network_) network_->SetListener(this);
}

StandInAdNetwork* AdService::StandIn() const { return dynamic_cast<StandInAdNetwork*>(network_.get()); }

bool AdService::TakeFirstStart() {
  if (!network_ || started_) return false;
  started_ = true;
  return true;
}

void AdService::TakeEvents(std::vector<AdEvent>& out) {
  out.clear();
  std::lock_guard lock(mutex_);
  out.swap(events_);
}

void AdService::OnAdEvent(const AdEvent& event) {
  std::lock_guard lock(mutex_);
  events_.push_back(event);
}

}  // namespace tw
