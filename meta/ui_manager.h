#pragma once
// The owner of the island's screen overlay: the HUD counters and bars, the visibility switches of
// its groups, the animated dialogs, the fade panels and the tutorial hint. Other parts show, hide
// and refresh through it; it decides almost nothing itself. The scene builder sets the references.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/resource_type.h"
#include "foundation/singleton.h"
#include "platform/core/callback_list.h"
#include "platform/math/vector.h"
#include "meta/animated_dialog.h"
#include "platform/core/routine.h"

namespace tw {
class UiImage;
class UiText;
}  // namespace tw

namespace tidewater {

class UiManager : public Singleton<UiManager> {
 public:
  static constexpr int StartupPriority = -100;
  static constexpr float dialogShowTime = AnimatedDialog::kShowTime;
  static constexpr float dialogFadeValue = AnimatedDialog::kFadeValue;

  UiManager() = default;
  UiManager(const UiManager&) = delete;
  UiManager& operator=(const UiManager&) = delete;

  // Scene references, set before the scene starts; any may be missing (that part is skipped).
  tw::GameObject* ui = nullptr;             // the whole HUD; holds "LeftContent/Gold/Num"
  tw::GameObject* uiContent = nullptr;      // layer of flying icons
  tw::GameObject* plot = nullptr;           // plot counter group: "Num", "Icon"
  tw::GameObject* guide = nullptr;          // the tutorial hint
  tw::GameObject* bagListChange = nullptr;  // price-list toggle: "PriceList", "Close"
  tw::GameObject* bagContent = nullptr;     // the bag list itself
  std::vector<tw::GameObject*> temporaryUi;
  std::vector<tw::GameObject*> factoryUi;
  tw::GameObject* indoorUi = nullptr;
  tw::GameObject* houseImage = nullptr;
  tw::GameObject* shakeFruitTreePanel = nullptr;
  tw::UiImage* unlockProgressImage = nullptr;
  tw::UiText* unlockProgressText = nullptr;
  tw::UiImage* blackPanel = nullptr;
  tw::GameObject* settingDialog = nullptr;

  /// The gold label, in the compact gold notation; ends a rolling count that is under way.
  void RefreshGoldCoinNum(int goldCoinNum);
  /// Rolls the gold label from `oldValue` to `oldValue + addValue` in five steps 0.05 s apart;
  /// the last step shows the live balance, so a change during the roll is never lost.
  void RefreshGoldCoinNumForChange(int oldValue, int addValue);
  /// Pays `num` gold as ten coins bursting from "Target" of the flying-icon layer and flying to
  /// the gold counter; each coin's share is added and saved when it lands.
  void PlayFlyGold(int num);
  /// The share of coin `index` (0..9) of a burst of `num`: num / 10, the last also num % 10.
  static int FlyGoldShare(int num, int index);

  /// A good hops out of `dropPos` (world) onto the ground nearby, rests 0.3 s, turns into a screen
  /// icon and flies to `targetPos` (a HUD element's world position). On arrival, in this order:
  /// `callback2`, the vibration hook, the coin event (gold only, with num, unitPrice, isFinish,
  /// totalValue), `callback`. Every flight that starts finishes; callers count on arrival.
  void CreateDropResources(tw::Vector3 dropPos, tw::Vector3 targetPos, ResourceType resourceType,
                           std::function<void()> callback = {}, std::function<void()> callback2 = {}, int num = 1,
                           int unitPrice = 1, bool isFinish = false, int totalValue = 0);
  /// Raised by each arriving gold coin of a drop: (num, unitPrice, isFinish, totalValue).
  tw::CallbackList<int, int, bool, int>& OnGetCoinListener() { return onGetCoinListener; }
  /// 0 hides the plot counter; 1 shows it popping in from nothing; more shows it at full size.
  void RefreshPlotNum(int plotNum);
  /// The land bar's fill now / max and its label with the percentage to two decimals.
  void RefreshUnlockProgress(int now, int max);

  void ShowUi(bool show);
  void ShowTemporaryUi(bool show);
  void ShowFactoryUi(bool show);
  void ShowIndoorUi(bool show);
  void ShowHouseImage(bool show);
  void ShowShakeFruitTreeUi(bool show);
  void ShowPriceListBtn(bool show);
  void ShowBagUi(bool show);

  /// The bag list's toggle between counts and prices.
  void ClickPriceList();
  bool IsShowBagList() const { return isShowBagList; }

  void ShowSettingDialog();
  void HideSettingDialog();

  /// Fades the black panel in over 1 s (it stays black), then runs `callback`.
  void ShowBlackPanel(std::function<void()> callback = {});
  /// Starts black and fades out over 0.8 s, then runs `callback`.
  void ShowBlackPanel2(std::function<void()> callback = {});
  /// Shows the tutorial hint for five seconds.
  void ShowGuide();

  tw::GameObject* PlotIcon() const { return plotIcon; }
  tw::GameObject* UiContent() const { return uiContent; }

 protected:
  void OnAwake() override;

 private:
  static void SetActive(tw::GameObject* object, bool active);
  void ShowGold(int value);
  tw::Routine CoinNumChange(int oldValue, int addValue);
  tw::Routine CreateFlyCoin(int num);
  struct Flight;
  void FlyOnScreen(const std::shared_ptr<Flight>& flight);

  tw::UiText* goldCoinText = nullptr;
  tw::UiText* plotNumText = nullptr;
  tw::GameObject* plotIcon = nullptr;
  tw::GameObject* priceList = nullptr;
  tw::GameObject* priceListClose = nullptr;
  bool isShowBagList = false;
  std::unique_ptr<AnimatedDialog> settingDialogAnimation;
  tw::CallbackList<int, int, bool, int> onGetCoinListener;
};

}  // namespace tidewater
