#pragma once
// Holds the first-game flag: until the first pond harvest clears it, every start opens the
// tutorial's opening conversation. It shows no advertising: there is no ad network in the scene.

#include "foundation/singleton.h"

namespace tidewater {

class AllAdsManager : public Singleton<AllAdsManager> {
 public:
  static constexpr int StartupPriority = -99;

  bool IsFirstGame() const { return isFirstGame; }
  /// Sets the first-game flag and stores it under "FirstGame" at once (the first harvest clears it).
  void SetIsFirstGame(bool first);
  bool IsGuide() const { return isGuide; }

 protected:
  void Start() override;

 private:
  bool isFirstGame = true;
  bool isGuide = false;
};

}  // namespace tidewater
