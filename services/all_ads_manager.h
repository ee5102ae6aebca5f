#pragma once
// Holds the first-game flag (until the first pond harvest clears it, every start opens the
// tutorial's opening conversation), runs the automatic interstitial (one every 60 s during which
// the joystick is held) and the harvest-by-video action of the video panel.

#include "foundation/singleton.h"

namespace tidewater {

class AllAdsManager : public Singleton<AllAdsManager> {
 public:
  static constexpr int StartupPriority = -99;

  bool IsFirstGame() const { return isFirstGame; }
  /// Sets the first-game flag and stores it under "FirstGame" at once (the first harvest clears it).
  void SetIsFirstGame(bool first);
  bool IsGuide() const { return isGuide; }
  bool IsCanPlayVideo() const { return isCanPlayVideo; }
  bool IsShowPlayVideoPanel() const { return isShowPlayVideoPanel; }
  void SetIsShowPlayVideoPanel(bool show) { isShowPlayVideoPanel = show; }
  /// Seconds of held joystick until the next automatic interstitial.
  float SecondsToInterstitial() const;

  /// The video panel's harvest: an interstitial first when one is loaded, then the harvest.
  void LookVideoAds();
  /// Closes the video panel and harvests the whole pond the avatar stands at.
  void LookVideoAdsCallback();
  /// The video panel closed: no more harvest by video for now.
  void SaveVideoData() { isCanPlayVideo = false; }

 protected:
  void Start() override;
  void Update() override;

 private:
  bool isFirstGame = true;
  bool isGuide = false;
  bool isCanPlayVideo = true;
  bool isShowPlayVideoPanel = false;
  float timer = 0;
};

}  // namespace tidewater
