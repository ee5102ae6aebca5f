#pragma once
// The owner of the island's screen overlay: the HUD counters and bars, the visibility switches of
// its groups, the pond and mini-game buttons, the animated dialogs, the reveal dialogs, the map
// and video panels, the fade panels and the tutorial hint, and the flying goods and coins. Other
// parts show, hide and refresh through it; it decides almost nothing itself. The scene builder
// sets the references; any may be missing, and whatever needs a missing one is skipped.
//
// Every dialog and panel that freezes the avatar holds the movement lock under its own name
// while it is open, so two of them open at once keep the avatar still until both have closed.
// An operation whose other half belongs to a manager missing from the scene does the half it can.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/singleton.h"
#include "foundation/types/furniture_type.h"
#include "foundation/types/resource_type.h"
#include "foundation/types/scene_event_type.h"
#include "meta/animated_dialog.h"
#include "platform/core/callback_list.h"
#include "platform/core/routine.h"
#include "platform/math/vector.h"
#include "platform/tween/sequence.h"
#include "world/fruit_tree_state.h"
#include "world/gopher_state.h"
#include "world/player.h"

namespace tw {
class UiImage;
class UiText;
}  // namespace tw

namespace tidewater {

/// The single callback of the fixed-time drop: told whether the flight was the last of its batch.
using CreateResourcesCallback = std::function<void(bool isFinish)>;

class UiManager : public Singleton<UiManager> {
 public:
  static constexpr int StartupPriority = -100;
  static constexpr float dialogShowTime = AnimatedDialog::kShowTime;
  static constexpr float dialogFadeValue = AnimatedDialog::kFadeValue;
  /// How long the reveal of a found piece or a returned item takes, seconds.
  static constexpr float kRevealSeconds = 1.9f;

  // Movement-lock holders of the panels and modes whose end this manager handles; the mini-game,
  // the house and the video offer take the same names when they start.
  static constexpr std::string_view kVideoPanelLock = "videoPanel";
  static constexpr std::string_view kShakeFruitTreeLock = "shakeFruitTree";
  static constexpr std::string_view kIndoorLock = "indoor";
  static constexpr std::string_view kMapPanelLock = "mapPanel";
  static constexpr std::string_view kFurnitureUnlockLock = "furnitureUnlockDialog";
  static constexpr std::string_view kGetLostPropertyLock = "getLostPropertyDialog";

  // The names of the children that the HUD's builders make under the elements set below and that
  // Awake looks up; builders, this manager and the tests share them.
  static constexpr const char* kLeftContent = "LeftContent";  // under ui
  static constexpr const char* kGold = "Gold";                // under kLeftContent: the gold counter
  static constexpr const char* kNum = "Num";                  // a counter's figure
  static constexpr const char* kIcon = "Icon";                // a counter's or a button's picture
  static constexpr const char* kPriceList = "PriceList";      // under bagListChange
  static constexpr const char* kPriceListClose = "Close";     // under bagListChange
  static constexpr const char* kFarming = "Farming";          // under behaviorContent, and the next two
  static constexpr const char* kFeed = "Feed";
  static constexpr const char* kFishing = "Fishing";
  static constexpr const char* kMask = "Mask";                                // under each pond button
  static constexpr const char* kType = "Type";                                // under kMask: the good it casts for
  static constexpr const char* kFruitTreeBtnContent = "FruitTreeBtnContent";  // under behaviorContent
  static constexpr const char* kFruitTree = "FruitTree";
  static constexpr const char* kFruitTreeAds = "FruitTreeAds";
  static constexpr const char* kGopherBtnContent = "GopherBtnContent";  // under behaviorContent
  static constexpr const char* kGopher = "Gopher";
  static constexpr const char* kGopherAds = "GopherAds";
  static constexpr const char* kTop = "Top";  // a mini-game panel's bar: kProgressBg/kProgress
  static constexpr const char* kProgressBg = "ProgressBg";
  static constexpr const char* kProgress = "Progress";
  static constexpr const char* kNumBg = "NumBg";                     // the gopher panel's count: kNumBg/kNum
  static constexpr const char* kContent = AnimatedDialog::kContent;  // under every dialog root
  static constexpr const char* kClose = "Close";              // a dialog's or panel's close button, under kContent
  static constexpr const char* kDouble = "Double";            // under the sign-in dialog's content
  static constexpr const char* kTaskContent = "TaskContent";  // under the task dialog's content
  static constexpr const char* kSkip = "Skip";                // under each task row
  static constexpr const char* kLoading = "Loading";          // under a video button, while none is loaded
  static constexpr const char* kTarget = "Target";            // under uiContent: where coin bursts start
  static constexpr const char* kTitleBg = "TitleBg";          // a reveal dialog's parts, under kContent
  static constexpr const char* kTitle = "Title";              // under kTitleBg
  static constexpr const char* kLight = "Light";
  static constexpr const char* kMessage = "Message";
  static constexpr const char* kConfirm = "Confirm";
  static constexpr const char* kDroneModel = "Mode";  // under a drone: its model, holding kDroneBox
  static constexpr const char* kDroneBox = "Box";

  UiManager() = default;
  UiManager(const UiManager&) = delete;
  UiManager& operator=(const UiManager&) = delete;

  // Scene references, set before the scene starts.
  tw::GameObject* ui = nullptr;               // the whole HUD; holds "LeftContent/Gold/Num"
  tw::GameObject* uiContent = nullptr;        // layer of flying icons; "Target" starts coin bursts
  tw::GameObject* behaviorContent = nullptr;  // pond action buttons, fruit-tree and gopher groups
  tw::GameObject* plot = nullptr;             // plot counter group: "Num", "Icon"
  tw::GameObject* guide = nullptr;            // the tutorial hint
  tw::GameObject* bagListChange = nullptr;    // price-list toggle: "PriceList", "Close"
  tw::GameObject* bagContent = nullptr;       // the bag list itself
  std::vector<std::string> btnSprites;        // button sprites lent to the warehouse dialog
  tw::GameObject* mapContent = nullptr;       // holder of the map list
  std::vector<tw::GameObject*> temporaryUi;   // hidden while a full-screen moment shows
  std::vector<tw::GameObject*> factoryUi;     // the cannery interior's HUD
  tw::GameObject* indoorUi = nullptr;
  tw::GameObject* houseImage = nullptr;
  tw::GameObject* sceneEventRemind = nullptr;  // slides in from the right edge
  tw::UiImage* unlockProgressImage = nullptr;
  tw::UiText* unlockProgressText = nullptr;
  // Roots of the animated dialogs: a full-screen backdrop image and a "Content" child each.
  tw::GameObject* dailyTaskDialog = nullptr;
  tw::GameObject* signInDialog = nullptr;
  tw::GameObject* settingDialog = nullptr;
  tw::GameObject* warehouseDialog = nullptr;
  tw::GameObject* factoryDialog = nullptr;
  tw::GameObject* furnitureDialog = nullptr;
  tw::GameObject* eventDialog = nullptr;
  tw::GameObject* sceneEventRemindDialog = nullptr;
  tw::GameObject* goldFishDialog = nullptr;
  // Roots of the reveal dialogs: backdrop image, "Content" with "TitleBg/Title", "Light", "Icon",
  // "Message" and "Confirm".
  tw::GameObject* furnitureUnlockDialog = nullptr;
  tw::GameObject* getLostPropertyDialog = nullptr;
  tw::GameObject* shakeFruitTreePanel = nullptr;
  tw::GameObject* gopherPanel = nullptr;
  tw::GameObject* videoPanel = nullptr;
  tw::GameObject* mapPanel = nullptr;  // its image blocks touches while it is open
  tw::UiImage* blackPanel = nullptr;

  /// Whether a rewarded video is ready, asked at the moment a button is shown. Until the ads
  /// module sets it, no video is ever loaded.
  std::function<bool()> isVideoLoaded;
  /// What the mini-game buttons start, each given the tree or field of the latest show. Set by
  /// the mini-game modules; an empty one makes its button do nothing.
  std::function<void(tw::GameObject*)> shakeFruitTreeGame, lookAdsRecoverFruitTree;
  std::function<void(tw::GameObject*)> startGopherGame, lookAdsRecoverGopherGame;

  /// The gold label, in the compact gold notation; ends a rolling count that is under way.
  void RefreshGoldCoinNum(int goldCoinNum);
  /// Rolls the gold label from `oldValue` to `oldValue + addValue` in five steps 0.05 s apart;
  /// the last step shows the live balance, so a change during the roll is never lost.
  void RefreshGoldCoinNumForChange(int oldValue, int addValue);
  /// Pays `num` gold as ten coins bursting from "Target" of the flying-icon layer and flying to
  /// the gold counter; each coin's share is added and saved when it lands.
  void PlayFlyGold(int num);
  /// The same burst for `num` gold already credited and saved with what it pays for: the coins
  /// add nothing, and the gold label counts up as they land, from the balance less `num`.
  void PlayFlyGoldPaid(int num);
  /// The share of coin `index` (0..9) of a burst of `num`: num / 10, the last also num % 10.
  static int FlyGoldShare(int num, int index);

  /// A good hops out of `dropPos` (world) onto the ground nearby, rests 0.3 s, turns into a screen
  /// icon and flies to `targetPos` (a HUD element's world position). On arrival, in this order:
  /// `callback2`, the vibration hook, the coin event (gold only, with num, unitPrice, isFinish,
  /// totalValue), `callback`. Every flight that starts finishes; callers count on arrival.
  void CreateDropResources(tw::Vector3 dropPos, tw::Vector3 targetPos, ResourceType resourceType,
                           std::function<void()> callback = {}, std::function<void()> callback2 = {}, int num = 1,
                           int unitPrice = 1, bool isFinish = false, int totalValue = 0);
  /// The same hop and rest, then a screen flight of a fixed 0.5 s; on arrival the vibration hook,
  /// then `callback2(isFinish)`. Raises no coin event; `num` has no effect.
  void CreateDropResources(tw::Vector3 dropPos, tw::Vector3 targetPos, ResourceType resourceType, bool isFinish,
                           int num, CreateResourcesCallback callback2);
  /// A good hops out of `dropPos`, rests 0.3 s, then arcs into the cargo box ("Mode/Box", else
  /// the drone itself) of `drone` where the box is when the arc starts, at 30 units a second;
  /// on arrival the icon goes back to the pool and `callback` runs. A missing drone ends the
  /// flight after the rest, still running `callback`.
  void CreateDropResourcesForDrone(tw::Vector3 dropPos, ResourceType resourceType, tw::GameObject* drone,
                                   std::function<void()> callback = {});
  /// Raised by each arriving gold coin of a drop: (num, unitPrice, isFinish, totalValue).
  tw::CallbackList<int, int, bool, int>& OnGetCoinListener() { return onGetCoinListener; }

  /// 0 hides the plot counter; 1 shows it popping in from nothing; more shows it at full size.
  void RefreshPlotNum(int plotNum);
  /// The land bar's fill now / max and its label with the percentage to two decimals.
  void RefreshUnlockProgress(int now, int max);
  /// The gopher counter: "x" and the number.
  void RefreshGopherNum(int num);
  /// Tweens the fruit-tree game's bar to progress / max over 0.2 s.
  void RefreshShakeFruitTreeGameProgress(int progress, int max);

  /// The HUD shows while no full-screen moment holds it hidden. Each moment hides and shows it
  /// under its own name (the one it holds the avatar with), so one moment ending never brings
  /// the HUD back over another still showing.
  void ShowUi(bool show, std::string_view holder);
  void ShowTemporaryUi(bool show, std::string_view holder) { ShowUi(show, holder); }
  /// Who hides the HUD now, sorted.
  const std::set<std::string, std::less<>>& HudHolders() const { return hudHolders; }

  // Visibility switches: each sets the active flag of its element(s) and nothing else.
  void ShowFactoryUi(bool show);
  void ShowIndoorUi(bool show);
  void ShowHouseImage(bool show);
  void ShowShakeFruitTreeUi(bool show);
  void ShowPriceListBtn(bool show);
  void ShowBagUi(bool show);

  /// Idle hides the three pond buttons; Fry, Feed and Collect show exactly their one button
  /// ("Farming", "Feed", "Fishing") with `type`'s icon; other states change nothing.
  void ShowPlayerBehaviorIcon(PlayerStates states, ResourceType type);
  /// The clicks of the three pond buttons: the click sound, then the avatar's state.
  void Farming();
  void Feed();
  void Fishing();
  /// Shows (`isShow`) or hides the fruit-tree buttons; when shown, the play and video buttons
  /// by `state`, both bound afresh to `go`.
  void ShowFruitTreeStatesIcon(FruitTreeState state, bool isShow, tw::GameObject* go);
  /// The same for the gopher field `go`: Ready offers the video, CanGame the game.
  void ShowGopherStatesIcon(GopherState state, tw::GameObject* go, bool isShow);
  /// The video buttons of the sign-in and task dialogs: usable exactly when a video is loaded,
  /// their "Loading" child shown exactly when none is. Run once the scene has started.
  void RefreshAdsButton();
  /// Slides the scene-event reminder in (to −100 from the right edge) or out (to +100).
  void ShowSceneEventRemind(bool b);
  /// The bag list's toggle between counts and prices.
  void ClickPriceList();
  bool IsShowBagList() const { return isShowBagList; }

  /// Shows or hides the gopher panel; showing resets its bar to full and its counter to "x0".
  void ShowGopherUi(bool isShow);
  /// The fruit-tree game is over: HUD back, panel hidden, close-up camera released, the avatar
  /// free again.
  void ShakeFruitTreeGameFinish(tw::GameObject* go);
  /// The watch-a-video offer: HUD hidden, the panel shown, the close-up camera on the avatar,
  /// which stands still until HideVideoGamePanel.
  void ShowVideoGamePanel();
  void HideVideoGamePanel();

  // The animated dialogs: the shared open and close animation plus each dialog's own steps.
  // Each holds the movement lock under its root's name from its show to its hide, except the
  // warehouse dialog: it is open while the avatar stands in the warehouse zone, and closes when
  // the avatar walks out of it, so the avatar must stay free to walk.
  void ShowDailyTaskDialog();
  void HideDailyTaskDialog();
  void ShowSignInDialog();
  void HideSignInDialog();
  void ShowSettingDialog();
  void HideSettingDialog();
  void ShowFurnitureDialog();
  void HideFurnitureDialog();
  /// Also brings in the warehouse camera and hides the bag list.
  void ShowWarehouseDialog();
  /// Also releases the warehouse camera and shows the bag list, even when already closed.
  void HideWarehouseDialog();
  void ShowFactoryDialog();
  void HideFactoryDialog();
  void ShowEventDialog();
  void HideEventDialog();
  void ShowSceneEventRemindDialog();
  void HideSceneEventRemindDialog();
  void ShowGoldFishDialog();
  void HideGoldFishDialog();

  /// The found piece of furniture `t`: its name and picture, revealed part by part over 1.9 s;
  /// the HUD's temporary elements hide and the avatar stands still until the confirm click.
  void ShowFurnitureUnlockDialog(FurnitureType t);
  /// The confirm click: HUD elements back, the dialog gone, the avatar free.
  void HideFurnitureUnlockDialog();
  /// The returned item `t`, as ShowFurnitureUnlockDialog.
  void ShowGetLostPropertyDialog(SceneEventType t);
  void HideGetLostPropertyDialog();

  /// The land map: HUD hidden, map camera in, the panel open and blocking touches.
  void ShowMapPanel();
  /// HUD back, map camera out, the panel closed.
  void HideMapPanel();
  /// Travel's first half: HUD back and the panel closed, the camera still on the map.
  void HideMapPanelForTravel();
  /// Travel's second half: the map camera out.
  void HideMapPanelForTravel2();

  /// Fades the black panel in over 1 s (it stays black), then runs `callback`.
  void ShowBlackPanel(std::function<void()> callback = {});
  /// Starts black and fades out over 0.8 s, then runs `callback`.
  void ShowBlackPanel2(std::function<void()> callback = {});
  /// Shows the tutorial hint for five seconds.
  void ShowGuide();
  /// The house door opens: the house picture grows over 1 s, then goes.
  void ShowHouseImageEffect();
  /// Esc and Back: the open dialog or panel drawn on top is closed as a tap on its close button
  /// (kContent/kClose) would close it, callbacks, sound and movement lock alike. Nothing happens
  /// when none is open, or when the top one has no close button a tap could reach (a reveal waits
  /// for its confirm). True when one was closed.
  bool CloseTopDialog();

  /// The indoor HUD's exit: HUD back, the house cameras out, layer 8 drawn again, the avatar free.
  void QuitIndoor();
  /// The cannery HUD's exit.
  void QuitFactory();

  tw::GameObject* PlotIcon() const { return plotIcon; }
  tw::GameObject* UiContent() const { return uiContent; }
  tw::UiImage* ShakeFruitTreeProgress() const { return shakeFruitTreeProgress; }
  tw::GameObject* FruitTreeBtn() const { return fruitTreeBtn; }
  tw::UiImage* GopherProgress() const { return gopherProgress; }
  tw::GameObject* GopherBtn() const { return gopherBtn; }
  tw::GameObject* DailyTaskContent() const { return dailyTaskContent; }
  tw::GameObject* SignInDialog() const { return signInDialog; }
  float DialogShowTime() const { return dialogShowTime; }
  tw::GameObject* FactoryDialog() const { return factoryDialog; }
  tw::GameObject* WarehouseDialog() const { return warehouseDialog; }
  const std::vector<std::string>& BtnSprites() const { return btnSprites; }

 protected:
  void OnAwake() override;
  void Start() override;
  /// Esc (a desktop's) and Back (a phone's) close the top dialog.
  void Update() override;

 private:
  struct Flight;
  enum class ScreenStage { Counted, FixedTime };

  static void SetActive(tw::GameObject* object, bool active);
  static void SetMovementLock(std::string_view holder, bool hold);
  void ShowGold(int value);
  tw::Routine CoinNumChange(int oldValue, int addValue);
  /// Ten coins from "Target" to the gold counter, 0.06 s apart; `land` hears each coin's share
  /// as it arrives (at once when there is no coin to fly).
  tw::Routine CoinBurst(int num, std::function<void(int share)> land);
  /// The hop out of the source and the rest; `then` runs when the rest is over.
  void DropArc(const std::shared_ptr<Flight>& flight, tw::Vector3 dropPos, std::function<void()> then);
  void FlyOnScreen(const std::shared_ptr<Flight>& flight, ScreenStage stage);
  bool VideoLoaded() const;
  /// Opens a reveal dialog and returns its reveal, which nothing else keeps.
  tw::Sequence ShowReveal(tw::GameObject* dialog, std::string_view holder, const std::string& term,
                          const std::string& sprite);
  void HideReveal(tw::GameObject* dialog, std::string_view holder);

  std::set<std::string, std::less<>> hudHolders;
  tw::UiText* goldCoinText = nullptr;
  tw::UiText* plotNumText = nullptr;
  tw::GameObject* plotIcon = nullptr;
  tw::GameObject* priceList = nullptr;
  tw::GameObject* priceListClose = nullptr;
  tw::GameObject* framingBtn = nullptr;
  tw::GameObject* feedBtn = nullptr;
  tw::GameObject* fishingBtn = nullptr;
  tw::UiImage* farmingType = nullptr;
  tw::UiImage* feedType = nullptr;
  tw::UiImage* fishingType = nullptr;
  tw::GameObject* fruitTreeBtnContent = nullptr;
  tw::GameObject* fruitTreeBtn = nullptr;
  tw::GameObject* fruitTreeAdsBtn = nullptr;
  tw::GameObject* gopherBtnContent = nullptr;
  tw::GameObject* gopherBtn = nullptr;
  tw::GameObject* gopherAdsBtn = nullptr;
  tw::UiImage* gopherProgress = nullptr;
  tw::UiText* gopherNumText = nullptr;
  tw::UiImage* shakeFruitTreeProgress = nullptr;
  tw::GameObject* dailyTaskContent = nullptr;
  tw::GameObject* signInAdsBtn = nullptr;
  bool isShowBagList = false;

  std::unique_ptr<AnimatedDialog> dailyTaskDialogAnimation;
  std::unique_ptr<AnimatedDialog> signInDialogAnimation;
  std::unique_ptr<AnimatedDialog> settingDialogAnimation;
  std::unique_ptr<AnimatedDialog> warehouseDialogAnimation;
  std::unique_ptr<AnimatedDialog> factoryDialogAnimation;
  std::unique_ptr<AnimatedDialog> furnitureDialogAnimation;
  std::unique_ptr<AnimatedDialog> eventDialogAnimation;
  std::unique_ptr<AnimatedDialog> sceneEventRemindDialogAnimation;
  std::unique_ptr<AnimatedDialog> goldFishDialogAnimation;
  std::vector<AnimatedDialog*> animatedDialogs_;  // every one of the above that was built
  tw::Sequence furnitureUnlockReveal{0};
  tw::Sequence getLostPropertyReveal{0};
  tw::CallbackList<int, int, bool, int> onGetCoinListener;
};

}  // namespace tidewater
