#pragma once
// The rare gold fish: it jumps out of a harvested pond, waits 30 s to be touched, and when the
// avatar touches it its dialog offers its price for a rewarded video.

#include "platform/core/callback_list.h"
#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace tw {
class Collider;
class GameObject;
class Scene;
}  // namespace tw

namespace tidewater {

class GoldFish : public tw::Component {
 public:
  static constexpr const char* kName = "GoldFish";
  static constexpr float kLife = 30;       // seconds until it slips away untouched
  static constexpr float kChance = 0.04f;  // per pond harvest
  static constexpr float kHopHeight = 1.5f;
  static constexpr float kHopSpeed = 5;  // units of hop length a second

  /// Builds a gold fish at `from` that hops to `to` at the same height; the caller has set the event manager's
  /// flag. Under `parent` (the game's world holder) when given.
  static GoldFish* Spawn(tw::Scene& scene, tw::GameObject* parent, tw::Vector3 from, tw::Vector3 to);
  /// Whether it can be touched (it has landed).
  bool CanTouch() const { return canTouch_; }

 protected:
  void Update() override;
  void OnTriggerEnter(tw::Collider& other) override;

 private:
  tw::Vector3 from_, to_;
  float hopTime_ = 0, hopLength_ = 0, life_ = 0;
  bool canTouch_ = false;
  bool gone_ = false;
};

/// The gold fish dialog's body: the price, a video button that pays it, the frame's close that
/// lets the fish go.
class GoldFishDialogView : public tw::Component {
 public:
  static constexpr const char* kLookAds = "LookAdsBtn";
  static constexpr const char* kMessage = "GoldFishMessage";

  void Refresh(int price);
  void LookAdsForGoldFish();
  void Close();
  int Price() const { return price_; }
  bool IsOpen() const { return open_; }

 protected:
  void Start() override;

 private:
  int price_ = 0;
  bool open_ = false;
  tw::ScopedCallback listener_;
};

/// Builds the body of the gold fish dialog into its frame; call while the island is built.
void BuildGoldFishDialog(tw::GameObject& goldFishDialog);

}  // namespace tidewater
