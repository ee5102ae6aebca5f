#pragma once
// Holds the first-game flag (until the first pond harvest clears it, every start opens the
// tutorial's opening conversation), runs the automatic interstitial (one every 60 s during which
// the joystick is held) and the harvest-by-video offer: while the avatar stands at a pond that is
// not ripe, the HUD's video button opens the video panel, whose control ripens the whole pond
// after an interstitial (at once when none is loaded). Once the panel has closed, taken or not,
// the offer rests for two minutes of play.

#include "foundation/singleton.h"

namespace tidewater {

class AllAdsManager : public Singleton<AllAdsManager> {
 public:
  static constexpr int StartupPriority = -99;

  bool IsFirstGame() const { return isFirstGame; }
  /// Sets the first-game flag and stores it under "FirstGame" at once (the first harvest clears it).
  void SetIsFirstGame(bool first);
  bool IsGuide() const { return isGuide; }
  /// Scaled seconds the harvest-by-video offer rests after its panel closed.
  static constexpr float kVideoRest = 120;

  bool IsCanPlayVideo() const { return isCanPlayVideo; }
  bool IsShowPlayVideoPanel() const { return isShowPlayVideoPanel; }
  void SetIsShowPlayVideoPanel(bool show) { isShowPlayVideoPanel = show; }
  /// Seconds of held joystick until the next automatic interstitial.
  float SecondsToInterstitial() const;
  /// Seconds of play until the harvest-by-video offer comes back; 0 while it is available.
  float SecondsToVideoOffer() const { return isCanPlayVideo ? 0.0f : videoRest; }
  /// Whether the HUD's video button is offered now: the offer is available, its panel closed, the
  /// avatar free and on the water of a pond that is not ripe, and this is not the tutorial island.
  bool IsVideoOffered() const;
  /// A harvest asked for in the panel waits on its interstitial.
  bool IsVideoHarvestPending() const { return videoPending; }

  /// The video panel's harvest: an interstitial first when one is loaded, then the harvest. Once
  /// per opening of the panel; nothing while the panel is closed or a harvest already waits.
  void LookVideoAds();
  /// Closes the video panel and ripens the whole pond the avatar stands at.
  void LookVideoAdsCallback();
  /// The video panel closed: the offer rests for kVideoRest seconds of play.
  void SaveVideoData();

 protected:
  void Start() override;
  void Update() override;

 private:
  bool isFirstGame = true;
  bool isGuide = false;
  bool isCanPlayVideo = true;
  bool isShowPlayVideoPanel = false;
  bool videoPending = false;
  float videoRest = 0;
  float timer = 0;
};

}  // namespace tidewater
