#pragma once
// The seam between the game and an advertising network: banners, interstitials and rewarded
// videos, each as one current ad object that is loaded, shown once and replaced. A platform
// binding (a phone's ad SDK, or the stand-in for desktop and headless runs) implements AdNetwork.
//
// Threading contract: every AdNetwork operation is called on the main thread. The network raises
// its events on a thread of its own, in the order they happened, through AdListener::OnAdEvent;
// the listener only records them (it must not call back into the network) and the game handles
// them on the main thread.

#include <cstdint>

namespace tw {

enum class AdFormat { Banner = 0, Interstitial = 1, Rewarded = 2 };

enum class AdEventKind {
  Loaded,        // the ad object of `generation` can be shown
  FailedToLoad,  // the ad object of `generation` will never load
  Opened,        // the ad of `generation` took the screen
  FailedToShow,  // the ad of `generation` was asked to show and could not (expired, busy, gone)
  Closed,        // the ad of `generation` left the screen
  EarnedReward,  // the viewer earned the reward of the rewarded video of `generation`
};

/// One event of one ad object. Generations count up per network and are never 0, so an event of an
/// ad that has since been replaced is told apart from one of the current ad.
struct AdEvent {
  AdFormat format = AdFormat::Rewarded;
  AdEventKind kind = AdEventKind::Loaded;
  uint64_t generation = 0;
  bool operator==(const AdEvent&) const = default;
};

/// Where a network's ad object of one format stands.
enum class AdState { None, Loading, Ready, Showing, Failed };

class AdListener {
 public:
  virtual ~AdListener() = default;
  /// Called on the network's thread. Must return quickly and must not call the network.
  virtual void OnAdEvent(const AdEvent& event) = 0;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  /// Who hears the events (nullptr: nobody). Once it returns, no event reaches the old listener.
  virtual void SetListener(AdListener* listener) = 0;
  /// Starts the network; called once per process.
  virtual void Initialize() = 0;
  /// Drops the current ad object of `format` and requests a new one; returns its generation.
  virtual uint64_t Load(AdFormat format) = 0;
  /// The state of the current ad object of `format`.
  virtual AdState State(AdFormat format) const = 0;
  /// Presents the current ad of `format` if it is Ready and returns its generation; returns 0 and
  /// raises nothing when it is not.
  virtual uint64_t Show(AdFormat format) = 0;
  /// Shows or hides the banner (once it has loaded).
  virtual void SetBannerVisible(bool visible) = 0;
  /// The height the banner takes at the bottom of the screen now, in pixels of the 1080x1920
  /// reference screen; 0 while none is shown. The game moves its interface up by it.
  virtual float BannerHeight() const { return 0; }
  /// Whether a full-screen ad is up now, as far as the network knows.
  virtual bool IsShowingFullScreen() const = 0;
  /// Whether the device can reach the network.
  virtual bool IsOnline() const { return true; }
  /// Once a frame on the main thread, with the frame's real seconds. A binding whose events come by
  /// themselves ignores it.
  virtual void Tick(double /*realSeconds*/) {}
};

}  // namespace tw
