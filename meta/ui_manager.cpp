/*
 * Ties the scene's interface objects to the game: child elements are looked up once when the
 * object wakes, and later calls show, hide, fill or animate them, skipping those the scene lacks.
 * Panels that take over the screen hide the HUD and lock the player's movement under a holder
 * name, and the matching hide call must release both under that same name. Coin bursts and
 * resource drops run as chains of tweens that carry their callbacks along and call them on
 * arrival. When a needed object is missing, those chains mostly shorten themselves and still run
 * the callbacks.
 */
#include "meta/ui_manager.h"

#include <algorithm>
#include <cstdio>

#include "economy/bag_manager.h"
#include "economy/gold_num.h"
#include "foundation/base_utils.h"
#include "foundation/config.h"
#include "foundation/notification_manager.h"
#include "foundation/object_pool.h"
#include "foundation/sprites_manager.h"
#include "meta/daily_task_manager.h"
#include "meta/house_manager.h"
#include "meta/localized_text.h"
#include "meta/sign_in_manager.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/l10n/localization.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "services/audio_manager.h"
#include "services/camera_manager.h"
#include "services/setting_manager.h"
#include "world/game_manager.h"

namespace tidewater {

// Resolves children from the root references, so those must be set before this runs. The order
// matters inside: the buttons are found before the type pictures under them, and the fruit tree
// and gopher containers before their buttons. A missing root or child leaves a null pointer.
void UiManager::OnAwake() {
  // Null passes straight through, so a lookup that starts from another lookup's result needs no
  // check of its own.
  auto find = [](tw::GameObject* from, std::initializer_list<std::string_view> names) {
    return from ? from->FindChild(names) : nullptr;
  };
  auto text = [](tw::GameObject* object) { return object ? object->GetComponent<tw::UiText>() : nullptr; };
  auto image = [](tw::GameObject* object) { return object ? object->GetComponent<tw::UiImage>() : nullptr; };
  goldCoinText = text(find(ui, {kLeftContent, kGold, kNum}));
  plotNumText = text(find(plot, {kNum}));
  plotIcon = find(plot, {kIcon});
  priceList = find(bagListChange, {kPriceList});
  priceListClose = find(bagListChange, {kPriceListClose});
  framingBtn = find(behaviorContent, {kFarming});
  feedBtn = find(behaviorContent, {kFeed});
  fishingBtn = find(behaviorContent, {kFishing});
  farmingType = image(find(framingBtn, {kMask, kType}));
  feedType = image(find(feedBtn, {kMask, kType}));
  fishingType = image(find(fishingBtn, {kMask, kType}));
  fruitTreeBtnContent = find(behaviorContent, {kFruitTreeBtnContent});
  fruitTreeBtn = find(fruitTreeBtnContent, {kFruitTree});
  fruitTreeAdsBtn = find(fruitTreeBtnContent, {kFruitTreeAds});
  gopherBtnContent = find(behaviorContent, {kGopherBtnContent});
  gopherBtn = find(gopherBtnContent, {kGopher});
  gopherAdsBtn = find(gopherBtnContent, {kGopherAds});
  gopherProgress = image(find(gopherPanel, {kTop, kProgressBg, kProgress}));
  gopherNumText = text(find(gopherPanel, {kNumBg, kNum}));
  shakeFruitTreeProgress = image(find(shakeFruitTreePanel, {kTop, kProgressBg, kProgress}));
  dailyTaskContent = find(dailyTaskDialog, {kContent});
  signInAdsBtn = find(signInDialog, {kContent, kDouble});

  // Each dialog locks under its root's name; the warehouse dialog lets the avatar walk out of the
  // zone that closes it.
  animatedDialogs_.clear();
  // The returned pointer owns the dialog, while animatedDialogs_ keeps a plain pointer to it for
  // CloseTopDialog. The list is cleared above because assigning new dialogs to the members below
  // destroys the old ones, which would leave their pointers dangling.
  auto animation = [this](tw::GameObject* root, bool locks) -> std::unique_ptr<AnimatedDialog> {
    if (!root) return nullptr;
    auto dialog = std::make_unique<AnimatedDialog>(root, locks ? root->Name() : std::string());
    animatedDialogs_.push_back(dialog.get());
    return dialog;
  };
  dailyTaskDialogAnimation = animation(dailyTaskDialog, true);
  signInDialogAnimation = animation(signInDialog, true);
  settingDialogAnimation = animation(settingDialog, true);
  warehouseDialogAnimation = animation(warehouseDialog, false);
  factoryDialogAnimation = animation(factoryDialog, true);
  furnitureDialogAnimation = animation(furnitureDialog, true);
  // The furniture dialog clears two reminders at different moments: CancelRemind when it is shown,
  // and this one for the illustrations when it has closed.
  if (furnitureDialogAnimation) {
    furnitureDialogAnimation->SetOnClosed([] {
      if (HouseManager* house = HouseManager::Instance()) house->CancelIllustrationRemind();
    });
  }
  eventDialogAnimation = animation(eventDialog, true);
  sceneEventRemindDialogAnimation = animation(sceneEventRemindDialog, true);
  goldFishDialogAnimation = animation(goldFishDialog, true);
}

// Gives the video buttons a correct first state, since otherwise they would keep the look the
// scene gave them until the next RefreshAdsButton.
void UiManager::Start() {
  RefreshAdsButton();
  SetActive(mapPanel, false);
  if (mapContent) mapContent->GetTransform().SetLocalScale(tw::Vector3::One());
}

void UiManager::Update() {
  if (tw::Input::GetKeyDown("escape") || tw::Input::GetKeyDown("back")) CloseTopDialog();
}

namespace {

// Sibling indices from the scene's root down: a later key is drawn later, over an earlier one.
std::vector<int> DrawOrder(const tw::GameObject* object) {
  // Paths compare element by element. {0, 2, 5} comes before {0, 3}, because 2 is less than 3 at
  // the first difference, and a parent's path is a prefix of its child's, so the child counts as
  // drawn later.
  std::vector<int> path;
  for (; object; object = object->Parent()) path.insert(path.begin(), object->SiblingIndex());
  return path;
}

}  // namespace

// Closes by clicking the dialog's own close button, so whatever that button's listeners do happens
// here too. Returns true when a click was made. If the topmost dialog cannot be closed this way,
// nothing beneath it is tried.
bool UiManager::CloseTopDialog() {
  std::vector<tw::GameObject*> open;
  for (const AnimatedDialog* dialog : animatedDialogs_) {
    // Both tests are needed: a dialog can count as open while a parent of its root is switched
    // off, and then it is not on screen.
    if (dialog->IsOpen() && dialog->Root()->ActiveInHierarchy()) open.push_back(dialog->Root());
  }
  // Panels and reveals are open while they are active.
  for (tw::GameObject* panel : {mapPanel, videoPanel, furnitureUnlockDialog, getLostPropertyDialog}) {
    if (panel && panel->ActiveInHierarchy()) open.push_back(panel);
  }
  // The search for the topmost dialog below dereferences its result, so the list must not be empty
  // from here on.
  if (open.empty()) return false;
  tw::GameObject* top = *std::max_element(
      open.begin(), open.end(), [](tw::GameObject* a, tw::GameObject* b) { return DrawOrder(a) < DrawOrder(b); });
  tw::GameObject* content = top->FindChild(kContent);
  tw::GameObject* close = content ? content->FindChild(kClose) : nullptr;
  auto* button = close ? close->GetComponent<tw::Button>() : nullptr;
  // A close button that is hidden or not interactable refuses the key just as it would refuse a
  // touch.
  if (!button || !close->ActiveInHierarchy() || !button->IsInteractableInHierarchy()) return false;
  button->Click();
  return true;
}

// Accepts null, which lets callers pass optional scene references without checking them.
void UiManager::SetActive(tw::GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

// The holder names who wants the player held. Each hold in this code is released with the same
// name, so that one panel's release does not stand for another's.
void UiManager::SetMovementLock(std::string_view holder, bool hold) {
  if (Player* player = Player::Instance()) player->SetMovementLock(holder, hold);
}

// With no isVideoLoaded callback set, no video counts as ready.
bool UiManager::VideoLoaded() const { return isVideoLoaded && isVideoLoaded(); }

namespace {
void PlayClick() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayClickAudio();
}
void RequestSound(AudiosType type) {
  if (NotificationManager* hub = NotificationManager::Instance()) hub->audioChangeAction.Raise(type, false);
}
tw::Button* ButtonOf(tw::GameObject* object) { return object ? object->GetComponent<tw::Button>() : nullptr; }
// Replaces every click listener of `object`'s button with one call of `call` on `go`.
void Rebind(tw::GameObject* object, const std::function<void(tw::GameObject*)>& call, tw::GameObject* go) {
  tw::Button* button = ButtonOf(object);
  if (!button) return;
  // Without the clear, each showing would add one more listener and a single click would run the
  // action several times, partly on earlier objects.
  button->OnClick().Clear();
  // The listener may outlive the object it acts on, so it keeps a reference and resolves it at the
  // click instead of keeping a bare pointer. The action is copied, so assigning a new one to the
  // member takes effect at the next rebind.
  tw::Ref<tw::GameObject> target(go);
  button->OnClick().Add([call, target] {
    if (call) call(target.Get());
  });
}
}  // namespace

// Changes the label alone; the balance belongs to the bag.
void UiManager::ShowGold(int value) {
  if (goldCoinText) goldCoinText->SetText(GoldNum(value).GoldCountText());
}

void UiManager::RefreshGoldCoinNum(int goldCoinNum) {
  // A plain refresh knows the true balance; a roll still under way would overwrite it with a
  // stale step, so it ends here.
  StopRoutine("CoinNumChange");
  ShowGold(goldCoinNum);
}

// Ends a roll in progress first, since two of them would write the label in turn. While this
// object is inactive no new roll starts.
void UiManager::RefreshGoldCoinNumForChange(int oldValue, int addValue) {
  StopRoutine("CoinNumChange");
  if (GetGameObject().ActiveInHierarchy()) StartRoutine(CoinNumChange(oldValue, addValue), "CoinNumChange");
}

// Rolls the label in five steps, 0.05 seconds apart. From 100 with 23 added, the division gives 4
// with 3 left over, so it shows 104, 108, 112, 116 and then 123. Integer division truncates toward
// zero, so a negative change works alike: 100 with -23 goes 96, 92, 88, 84, 77.
tw::Routine UiManager::CoinNumChange(int oldValue, int addValue) {
  constexpr int kSteps = 5;
  const int divisor = addValue / kSteps;
  const int remainder = addValue % kSteps;
  // Wider than int so that the running sum itself does not overflow near the top of the int range.
  long long shown = oldValue;
  for (int i = 0; i < kSteps; ++i) {
    shown += divisor + (i == kSteps - 1 ? remainder : 0);
    const BagManager* bag = BagManager::Instance();
    // The last step reads the real balance when there is a bag, so gold gained or spent during the
    // roll is included and the label does not end on a stale sum.
    ShowGold(i == kSteps - 1 && bag ? bag->GoldCoinNum() : static_cast<int>(shown));
    co_await tw::Wait(0.05f);
  }
}

// Splits a sum over ten coins, with the last one taking what the division leaves. 57 gives nine
// shares of 5 and a last one of 12; 7 gives nine shares of 0 and a last one of 7. The shares add
// up to num exactly.
int UiManager::FlyGoldShare(int num, int index) { return num / 10 + (index == 9 ? num % 10 : 0); }

// For gold that is not in the bag yet: each landing coin adds its share to the balance. Gold
// already credited must go through PlayFlyGoldPaid, or it would be counted twice. Nothing is added
// when this object is inactive.
void UiManager::PlayFlyGold(int num) {
  if (!GetGameObject().ActiveInHierarchy()) return;
  StartRoutine(CoinBurst(num,
                         [](int share) {
                           if (BagManager* bag = BagManager::Instance()) bag->AddGoldCoinNum(share, true);
                         }),
               "CreateFlyCoin");
}

// For gold that is already in the bag: the coins move the label and leave the balance alone. With
// a balance of 1000 after a reward of 100, the label drops to 900 and climbs by 10 with each coin
// back to 1000. When this object is inactive the label goes straight to the balance.
void UiManager::PlayFlyGoldPaid(int num) {
  const BagManager* bag = BagManager::Instance();
  if (!bag) return;
  if (!GetGameObject().ActiveInHierarchy()) {
    ShowGold(bag->GoldCoinNum());
    return;
  }
  // The label counts up with the coins from what it showed before the reward.
  auto unlanded = std::make_shared<int>(num);
  ShowGold(bag->GoldCoinNum() - num);
  StartRoutine(CoinBurst(num,
                         [this, unlanded](int share) {
                           *unlanded -= share;
                           // The balance is read again at each landing, so gold earned or spent
                           // while coins are in the air shows up at once, less what has still to
                           // land.
                           if (const BagManager* b = BagManager::Instance()) ShowGold(b->GoldCoinNum() - *unlanded);
                         }),
               "CreateFlyCoin");
}

// Launches ten coins 0.06 seconds apart and calls land with each one's share when it arrives. A
// coin lands 0.85 seconds after its launch, so the tenth, launched at about 0.54 seconds, arrives
// at about 1.39.
tw::Routine UiManager::CoinBurst(int num, std::function<void(int share)> land) {
  const GameManager* game = GameManager::Instance();
  tw::GameObject* start = uiContent ? uiContent->FindChild(kTarget) : nullptr;
  // Null unless the game manager, the start point and the prefab all exist. The loop then takes
  // the branch without coins, which is why start is used there without a check.
  const tw::GameObject* prefab = game && start ? game->UiResourcePrefab() : nullptr;
  for (int i = 0; i < 10; ++i) {
    const int share = FlyGoldShare(num, i);
    tw::GameObject* coin = prefab ? ObjectPool::Instance().Spawn(*prefab, prefab->Name(), uiContent) : nullptr;
    if (!coin) {
      // Without the icon the gold still arrives, at the pace the coins would bring it.
      land(share);
    } else {
      if (tw::GameObject* icon = coin->FindChild(GameManager::kTokenIcon)) {
        if (auto* image = icon->GetComponent<tw::UiImage>()) image->SetSprite("GoldCoin");
      }
      const tw::Vector3 from = start->GetTransform().Position();
      // Pooled coins come back with the scale of their last flight, so each starts again from
      // nothing.
      coin->GetTransform().SetLocalScale(tw::Vector3::Zero());
      coin->GetTransform().SetPosition(from);
      const float rx = tw::Random::Range(-200.0f, 200.0f);
      const float ry = tw::Random::Range(-200.0f, 200.0f);
      const tw::Vector3 spray{from.x + rx, from.y + ry, 0};
      const BagManager* bag = BagManager::Instance();
      // With no gold target the coin returns to where it started, and its share still lands.
      const tw::Vector3 to = bag && bag->GoldTarget() ? bag->GoldTarget()->GetTransform().Position() : from;
      // The coin sprays out and grows for 0.15 seconds, hangs until 0.5, then flies to the target
      // in 0.35. The insert times are absolute, so each move runs together with its scale.
      tw::Sequence flight = tw::Tweens::Sequence();
      flight.Insert(0, tw::Tweens::Move(coin, spray, 0.15f).SetEase(tw::Ease::Linear));
      flight.Insert(0, tw::Tweens::Scale(coin, 0.5f, 0.15f).SetEase(tw::Ease::Linear));
      flight.Insert(0.5f, tw::Tweens::Move(coin, to, 0.35f).SetEase(tw::Ease::Linear));
      flight.Insert(0.5f, tw::Tweens::Scale(coin, Config::UiResourceScale, 0.35f).SetEase(tw::Ease::Linear));
      // The coin could be destroyed before its flight completes, so the completion looks it up
      // again instead of trusting the pointer.
      tw::Ref<tw::GameObject> coinRef(coin);
      flight.OnComplete([land, share, coinRef] {
        land(share);
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayGetCoinAudio(0.15f);
        if (tw::GameObject* c = coinRef.Get()) ObjectPool::Instance().Unspawn(c);
      });
    }
    co_await tw::Wait(0.06f);
  }
}

// Zero hides the plot, one pops it in, and other counts show it at full size at once. The number
// is written in each case, even when the plot object itself is missing.
void UiManager::RefreshPlotNum(int plotNum) {
  if (plot) {
    tw::Transform& t = plot->GetTransform();
    if (plotNum == 0) {
      plot->SetActive(false);
      t.SetLocalScale(tw::Vector3::Zero());
    } else if (plotNum == 1) {
      // The first plot pops in, every time the count comes to one.
      plot->SetActive(true);
      // The pop grows from zero, so the scale is reset even if the plot was already visible at
      // full size.
      t.SetLocalScale(tw::Vector3::Zero());
      tw::Tweens::Scale(plot, 1.0f, 0.3f).SetEase(tw::Ease::OutBack);
    } else {
      plot->SetActive(true);
      t.SetLocalScale(tw::Vector3::One());
    }
  }
  if (plotNumText) plotNumText->SetText(std::to_string(plotNum));
}

void UiManager::RefreshUnlockProgress(int now, int max) {
  // A max of zero reads as no progress instead of dividing by zero. The share is not clamped: 1 of
  // 3 gives 0.3333 and the text 33.33%.
  const float share = max != 0 ? static_cast<float>(now) / static_cast<float>(max) : 0.0f;
  if (unlockProgressImage) unlockProgressImage->SetFillAmount(share);
  if (unlockProgressText) {
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.2f%%", static_cast<double>(share) * 100.0);
    // The land bar follows a language switch with the share it shows.
    if (auto* term = unlockProgressText->GetComponent<LocalizedText>()) {
      // The term and its argument are handed to the label's own component. The branch below writes
      // finished text in the current language instead.
      term->SetTerm("UnlockProgress", {{"progress", percent}});
    } else {
      unlockProgressText->SetText(tw::Localization::Instance().Get("UnlockProgress", {{"progress", percent}}));
    }
  }
}

// The HUD is visible while nobody holds it hidden. If the map and the video panel have both hidden
// it, showing it for the map leaves it hidden until the video panel releases it too. A show from a
// holder that never hid it removes nothing.
void UiManager::ShowUi(bool show, std::string_view holder) {
  if (show) {
    if (auto it = hudHolders.find(holder); it != hudHolders.end()) hudHolders.erase(it);
  } else {
    hudHolders.emplace(holder);
  }
  const bool visible = hudHolders.empty();
  SetActive(ui, visible);
  // Temporary elements follow the same rule as the main HUD, so a hold covers both.
  for (tw::GameObject* g : temporaryUi) SetActive(g, visible);
}
void UiManager::ShowFactoryUi(bool show) {
  for (tw::GameObject* g : factoryUi) SetActive(g, show);
}
void UiManager::ShowIndoorUi(bool show) { SetActive(indoorUi, show); }
void UiManager::ShowHouseImage(bool show) { SetActive(houseImage, show); }
void UiManager::ShowShakeFruitTreeUi(bool show) { SetActive(shakeFruitTreePanel, show); }
void UiManager::ShowPriceListBtn(bool show) { SetActive(bagListChange, show); }
void UiManager::ShowBagUi(bool show) {
  SetActive(bagListChange, show);
  SetActive(bagContent, show);
}

// Flips between two states: true shows the close picture and narrows the strip to 200, false shows
// the price list picture and widens it to 256. The bag is told the new state last, and even when
// the pictures are missing.
void UiManager::ClickPriceList() {
  isShowBagList = !isShowBagList;
  SetActive(priceList, !isShowBagList);
  SetActive(priceListClose, isShowBagList);
  const float width = isShowBagList ? 200.0f : 256.0f;
  if (auto* rect = bagListChange ? bagListChange->GetComponent<tw::RectTransform>() : nullptr) {
    tw::Tweens::SizeDelta(rect, {width, 72}, 0.15f).SetEase(tw::Ease::Linear);
  }
  if (BagManager* bag = BagManager::Instance()) bag->ChangeBagListStates(isShowBagList);
}

// Fades to black over a second from whatever opacity the panel has, then calls back. With no panel
// the callback runs at once, so a caller that waits for the dark still goes on.
void UiManager::ShowBlackPanel(std::function<void()> callback) {
  if (!blackPanel) {
    if (callback) callback();
    return;
  }
  tw::Tweens::Fade(blackPanel, 1.0f, 1.0f).SetEase(tw::Ease::Linear).OnComplete([callback] {
    if (callback) callback();
  });
}

// The reverse of ShowBlackPanel: starts fully black whatever the panel showed before and clears in
// 0.8 seconds, then calls back.
void UiManager::ShowBlackPanel2(std::function<void()> callback) {
  if (!blackPanel) {
    if (callback) callback();
    return;
  }
  blackPanel->SetColor(tw::Color(0, 0, 0, 1));
  tw::Tweens::Fade(blackPanel, 0.0f, 0.8f).SetEase(tw::Ease::InQuad).OnComplete([callback] {
    if (callback) callback();
  });
}

void UiManager::ShowGuide() {
  if (!guide) return;
  guide->SetActive(true);
  // The tween also serves as the timer: the guide stays up for its five seconds and is hidden when
  // it completes, even if the scale was 1 from the start.
  tw::Tweens::Scale(guide, 1.0f, 5.0f).OnComplete([this] { guide->SetActive(false); });
}

void UiManager::RefreshGopherNum(int num) {
  if (gopherNumText) gopherNumText->SetText("x" + std::to_string(num));
}

void UiManager::RefreshShakeFruitTreeGameProgress(int progress, int max) {
  if (!shakeFruitTreeProgress) return;
  const float share = max != 0 ? static_cast<float>(progress) / static_cast<float>(max) : 0.0f;
  tw::Tweens::Fill(shakeFruitTreeProgress, share, 0.2f).SetEase(tw::Ease::Linear);
}

// Shows the one button that belongs to the player's state and puts the resource's picture on it.
// Idle hides all three. A state outside the table changes nothing, so the last button stays as it
// was.
void UiManager::ShowPlayerBehaviorIcon(PlayerStates states, ResourceType type) {
  struct Choice {
    PlayerStates state;
    tw::GameObject* button;
    tw::UiImage* icon;
  };
  const Choice choices[] = {{PlayerStates::Fry, framingBtn, farmingType},
                            {PlayerStates::Feed, feedBtn, feedType},
                            {PlayerStates::Collect, fishingBtn, fishingType}};
  if (states == PlayerStates::Idle) {
    for (const Choice& c : choices) SetActive(c.button, false);
    return;
  }
  const Choice* chosen = nullptr;
  for (const Choice& c : choices) {
    if (c.state == states) chosen = &c;
  }
  if (!chosen) return;
  // Compares addresses inside the table, which picks out exactly the chosen row even if two
  // buttons were the same or null.
  for (const Choice& c : choices) SetActive(c.button, &c == chosen);
  if (chosen->icon) chosen->icon->SetSprite(ResourceTypeName(type));
}

void UiManager::Farming() {
  PlayClick();
  // Fry is the state that ShowPlayerBehaviorIcon pairs with this same button, so the two must be
  // changed together.
  if (Player* player = Player::Instance()) player->ChangePlayerStates(PlayerStates::Fry);
}
void UiManager::Feed() {
  PlayClick();
  if (Player* player = Player::Instance()) player->ChangePlayerStates(PlayerStates::Feed);
}
void UiManager::Fishing() {
  PlayClick();
  if (Player* player = Player::Instance()) player->ChangePlayerStates(PlayerStates::Collect);
}

// An immature tree offers just the video, a mature one just the shaking, and the states between
// offer both. The video button also needs a loaded video. The clicks are bound anew to the given
// tree at each showing, since one pair of buttons serves every tree.
void UiManager::ShowFruitTreeStatesIcon(FruitTreeState state, bool isShow, tw::GameObject* go) {
  SetActive(fruitTreeBtnContent, isShow);
  if (!isShow) return;
  // Whether a video is ready is read now; the buttons are not told if that changes later.
  const bool loaded = VideoLoaded();
  SetActive(fruitTreeBtn, state != FruitTreeState::Immature);
  SetActive(fruitTreeAdsBtn, state != FruitTreeState::Mature && loaded);
  Rebind(fruitTreeBtn, shakeFruitTreeGame, go);
  Rebind(fruitTreeAdsBtn, lookAdsRecoverFruitTree, go);
}

// CanGame offers the game and Ready offers the video if one is loaded. In other states the
// container is shown with both buttons hidden.
void UiManager::ShowGopherStatesIcon(GopherState state, tw::GameObject* go, bool isShow) {
  SetActive(gopherBtnContent, isShow);
  if (!isShow) return;
  const bool loaded = VideoLoaded();
  SetActive(gopherBtn, state == GopherState::CanGame);
  SetActive(gopherAdsBtn, state == GopherState::Ready && loaded);
  Rebind(gopherBtn, startGopherGame, go);
  Rebind(gopherAdsBtn, lookAdsRecoverGopherGame, go);
}

// Sets the sign-in double button and each daily task's skip button to whether a video is ready. It
// must be called again whenever that changes, as nothing here watches for it. The fruit tree and
// gopher buttons are outside its reach: they read the state when they are shown.
void UiManager::RefreshAdsButton() {
  const bool loaded = VideoLoaded();
  auto refresh = [loaded](tw::GameObject* object) {
    if (!object) return;
    if (tw::Button* button = ButtonOf(object)) button->SetInteractable(loaded);
    SetActive(object->FindChild(kLoading), !loaded);
  };
  refresh(signInAdsBtn);
  if (tw::GameObject* tasks = dailyTaskDialog ? dailyTaskDialog->FindChild({kContent, kTaskContent}) : nullptr) {
    // A row without a skip button yields null, which refresh ignores.
    for (int i = 0; i < tasks->ChildCount(); ++i) refresh(tasks->Child(i)->FindChild(kSkip));
  }
}

void UiManager::ShowSceneEventRemind(bool b) {
  auto* rect = sceneEventRemind ? sceneEventRemind->GetComponent<tw::RectTransform>() : nullptr;
  if (!rect) return;
  // The reminder is slid in or out and stays active in both positions, so hiding it here does not
  // switch the object off.
  tw::Tweens::AnchorPosX(rect, b ? -100.0f : 100.0f, dialogShowTime).SetEase(tw::Ease::OutBack);
}

void UiManager::ShowGopherUi(bool isShow) {
  SetActive(gopherPanel, isShow);
  if (!isShow) return;
  // Every showing starts from a full bar and a count of zero, so nothing of the last round is left
  // on screen.
  if (gopherProgress) gopherProgress->SetFillAmount(1);
  RefreshGopherNum(0);
}

// Releases the HUD and the movement lock held under the fruit tree's name and puts the panel and
// its camera away. Other holders keep their own locks.
void UiManager::ShakeFruitTreeGameFinish(tw::GameObject* /*go*/) {
  ShowUi(true, kShakeFruitTreeLock);
  ShowShakeFruitTreeUi(false);
  if (CameraManager* cameras = CameraManager::Instance()) cameras->HideShakeFruitTreeCamera();
  SetMovementLock(kShakeFruitTreeLock, false);
}

// Takes the HUD and the movement under one name, which HideVideoGamePanel gives back. It borrows
// the fruit tree camera and aims it at the player, so the camera stays as it is when there is no
// player.
void UiManager::ShowVideoGamePanel() {
  ShowUi(false, kVideoPanelLock);
  SetActive(videoPanel, true);
  Player* player = Player::Instance();
  if (CameraManager* cameras = CameraManager::Instance(); cameras && player) {
    cameras->ShowShakeFruitTreeCamera(&player->GetGameObject());
  }
  SetMovementLock(kVideoPanelLock, true);
  if (player) player->SetIsMove(false);
}

void UiManager::HideVideoGamePanel() {
  ShowUi(true, kVideoPanelLock);
  SetActive(videoPanel, false);
  if (CameraManager* cameras = CameraManager::Instance()) cameras->ShowTopCamera();
  SetMovementLock(kVideoPanelLock, false);
}

namespace {
// The pointer is null when the scene had no root for the dialog at wake; showing it then does
// nothing.
void ShowAnimated(const std::unique_ptr<AnimatedDialog>& dialog) {
  if (dialog) dialog->Show();
}
// Hiding a dialog the scene lacks still sounds the click, as a dialog never shown does.
void HideAnimated(const std::unique_ptr<AnimatedDialog>& dialog) {
  if (dialog) {
    dialog->Hide();
  } else {
    PlayClick();
  }
}
}  // namespace

void UiManager::ShowDailyTaskDialog() {
  // The task rows are filled before the dialog opens, so it does not come up with old contents.
  if (DailyTaskManager* tasks = DailyTaskManager::Instance()) tasks->InitTaskDialogData();
  ShowAnimated(dailyTaskDialogAnimation);
}
void UiManager::HideDailyTaskDialog() { HideAnimated(dailyTaskDialogAnimation); }
void UiManager::ShowSignInDialog() {
  // This moves the sign-in day on if due and fills the cells, so it has to come before the dialog
  // is shown.
  if (SignInManager* signIn = SignInManager::Instance()) signIn->InitSignInData();
  ShowAnimated(signInDialogAnimation);
}
void UiManager::HideSignInDialog() { HideAnimated(signInDialogAnimation); }
void UiManager::ShowSettingDialog() { ShowAnimated(settingDialogAnimation); }
void UiManager::HideSettingDialog() { HideAnimated(settingDialogAnimation); }
void UiManager::ShowFurnitureDialog() {
  ShowAnimated(furnitureDialogAnimation);
  if (HouseManager* house = HouseManager::Instance()) house->CancelRemind();
}
void UiManager::HideFurnitureDialog() { HideAnimated(furnitureDialogAnimation); }
void UiManager::ShowFactoryDialog() { ShowAnimated(factoryDialogAnimation); }
void UiManager::HideFactoryDialog() { HideAnimated(factoryDialogAnimation); }
void UiManager::ShowEventDialog() { ShowAnimated(eventDialogAnimation); }
void UiManager::HideEventDialog() { HideAnimated(eventDialogAnimation); }
void UiManager::ShowSceneEventRemindDialog() { ShowAnimated(sceneEventRemindDialogAnimation); }
void UiManager::HideSceneEventRemindDialog() { HideAnimated(sceneEventRemindDialogAnimation); }
void UiManager::ShowGoldFishDialog() { ShowAnimated(goldFishDialogAnimation); }
void UiManager::HideGoldFishDialog() { HideAnimated(goldFishDialogAnimation); }

// Besides the dialog this switches the camera and hides the bag strip, and HideWarehouseDialog
// puts both back.
void UiManager::ShowWarehouseDialog() {
  ShowAnimated(warehouseDialogAnimation);
  if (CameraManager* cameras = CameraManager::Instance()) cameras->ShowWarehouseCamera();
  ShowBagUi(false);
}

void UiManager::HideWarehouseDialog() {
  HideAnimated(warehouseDialogAnimation);
  // Restored on every hide, closed or not: the zone's exit may come after a button has closed it.
  if (CameraManager* cameras = CameraManager::Instance()) cameras->HideWarehouseCamera();
  ShowBagUi(true);
}

// The enum's number selects both the picture and the text: value 3 uses entry 3 of the
// illustrations and the term "FurnitureName_3". A new furniture type therefore needs both, at
// matching positions.
void UiManager::ShowFurnitureUnlockDialog(FurnitureType t) {
  const int index = static_cast<int>(t);
  const SpritesManager* sprites = SpritesManager::Instance();
  const std::string sprite =
      sprites ? SpritesManager::At(sprites->illustrationSprites, index, "illustrationSprites") : std::string();
  // A reveal still running would go on scaling the same parts as the new one, so it is ended
  // first.
  furnitureUnlockReveal.Kill();
  furnitureUnlockReveal =
      ShowReveal(furnitureUnlockDialog, kFurnitureUnlockLock, "FurnitureName_" + std::to_string(index), sprite);
}

void UiManager::ShowGetLostPropertyDialog(SceneEventType t) {
  const int index = static_cast<int>(t);
  const SpritesManager* sprites = SpritesManager::Instance();
  const std::string sprite =
      sprites ? SpritesManager::At(sprites->lostPropertySprites, index, "lostPropertySprites") : std::string();
  // Same reason as for the furniture reveal: two sequences must not drive the same parts.
  getLostPropertyReveal.Kill();
  getLostPropertyReveal =
      ShowReveal(getLostPropertyDialog, kGetLostPropertyLock, "LostPropertyName_" + std::to_string(index), sprite);
}

void UiManager::HideFurnitureUnlockDialog() {
  // The player can confirm before the reveal has played out, so what is left of it is stopped
  // before the dialog goes.
  furnitureUnlockReveal.Kill();
  HideReveal(furnitureUnlockDialog, kFurnitureUnlockLock);
  // Told last, when the dialog is gone and the HUD and movement are released, so whatever the
  // house does next starts from a clear screen.
  if (HouseManager* house = HouseManager::Instance()) house->FurnitureRevealConfirmed();
}

void UiManager::HideGetLostPropertyDialog() {
  getLostPropertyReveal.Kill();
  HideReveal(getLostPropertyDialog, kGetLostPropertyLock);
}

// Shared by both reveals. The holder given here must be the one later given to HideReveal, which
// undoes the lock and the hidden interface. The returned sequence is kept by the caller so that it
// can be killed early.
tw::Sequence UiManager::ShowReveal(tw::GameObject* dialog, std::string_view holder, const std::string& term,
                                   const std::string& sprite) {
  SetMovementLock(holder, true);
  RequestSound(AudiosType::UNLOCK);
  ShowTemporaryUi(false, holder);
  if (!dialog) {
    tw::Log::Warning("UiManager: no reveal dialog for ", term);
    return tw::Sequence{0};
  }
  tw::GameObject* content = dialog->FindChild(kContent);
  auto part = [content](const char* name) { return content ? content->FindChild(name) : nullptr; };
  if (tw::GameObject* title = content ? content->FindChild({kTitleBg, kTitle}) : nullptr) {
    if (auto* label = title->GetComponent<tw::UiText>()) label->SetText(tw::Localization::Instance().Get(term));
  }
  if (tw::GameObject* icon = part(kIcon)) {
    if (auto* image = icon->GetComponent<tw::UiImage>()) image->SetSprite(sprite);
  }
  dialog->SetActive(true);
  auto* backdrop = dialog->GetComponent<tw::UiImage>();
  // Starts clear on every showing, because the last reveal left the backdrop at 0.6.
  if (backdrop) backdrop->SetColor(tw::Color(0, 0, 0, 0));
  const char* parts[] = {kTitleBg, kLight, kIcon, kMessage, kConfirm};
  for (const char* name : parts) {
    // The parts pop in from nothing, and after an earlier reveal they would still be at full size.
    if (tw::GameObject* g = part(name)) g->GetTransform().SetLocalScale(tw::Vector3::Zero());
  }
  // Backdrop first, then the title, the light and the picture together, the message, the button.
  const struct {
    const char* name;
    float at;
  } steps[] = {{kTitleBg, 0.3f}, {kLight, 0.7f}, {kIcon, 0.7f}, {kMessage, 1.1f}, {kConfirm, 1.5f}};
  tw::Sequence reveal = tw::Tweens::Sequence();
  // Insert times count from the start of the sequence, so a missing part does not shift the
  // others. The confirm button begins at 1.5 seconds and the whole reveal ends at 1.9.
  if (backdrop) reveal.Insert(0, tw::Tweens::Fade(backdrop, 0.6f, 0.3f).SetEase(tw::Ease::Linear));
  for (const auto& step : steps) {
    if (tw::GameObject* g = part(step.name)) {
      reveal.Insert(step.at, tw::Tweens::Scale(g, 1.0f, 0.4f).SetEase(tw::Ease::OutBack));
    }
  }
  return reveal;
}

void UiManager::HideReveal(tw::GameObject* dialog, std::string_view holder) {
  RequestSound(AudiosType::CLICK);
  ShowTemporaryUi(true, holder);
  SetActive(dialog, false);
  SetMovementLock(holder, false);
}

// While the map is up, its picture catches touches so that they do not reach what lies beneath.
// HideMapPanelForTravel turns that off again.
void UiManager::ShowMapPanel() {
  ShowUi(false, kMapPanelLock);
  if (CameraManager* cameras = CameraManager::Instance()) cameras->ShowMapCamera();
  SetActive(mapPanel, true);
  if (auto* image = mapPanel ? mapPanel->GetComponent<tw::UiImage>() : nullptr) image->SetRaycastTarget(true);
  SetMovementLock(kMapPanelLock, true);
}

// An ordinary close does both halves at once: the panel with its locks, then the camera.
void UiManager::HideMapPanel() {
  HideMapPanelForTravel();
  if (CameraManager* cameras = CameraManager::Instance()) cameras->HideMapCamera();
}

// Closes the panel and frees the player but leaves the map camera on. HideMapPanelForTravel2 ends
// that later, so a journey needs both calls, in this order.
void UiManager::HideMapPanelForTravel() {
  ShowUi(true, kMapPanelLock);
  SetActive(mapPanel, false);
  if (auto* image = mapPanel ? mapPanel->GetComponent<tw::UiImage>() : nullptr) image->SetRaycastTarget(false);
  SetMovementLock(kMapPanelLock, false);
}

void UiManager::HideMapPanelForTravel2() {
  if (CameraManager* cameras = CameraManager::Instance()) cameras->HideMapCamera();
}

// Plays the entrance and then has the house show its first furniture and its dialogue. Without the
// picture that follow-up runs at once, so entering does not depend on it. The picture is not
// activated here, and the end of the effect switches it off, so it has to be shown again before
// each run.
void UiManager::ShowHouseImageEffect() {
  const auto dissolved = [] {
    if (HouseManager* house = HouseManager::Instance()) {
      house->ShowFurnitureFirst();
      house->ShowEnterHouseDialogue();
    }
  };
  if (!houseImage) {
    dissolved();
    return;
  }
  // The picture of the house front fades away as it grows, uncovering the room.
  tw::Tweens::Kill(houseImage);
  houseImage->GetTransform().SetLocalScale(tw::Vector3::One() * 0.8f);
  if (auto* image = houseImage->GetComponent<tw::UiImage>()) {
    image->SetColor(tw::Color(1, 1, 1, 1));
    tw::Tweens::Fade(image, 0.0f, 1.0f).SetEase(tw::Ease::InQuad);
  }
  // The completion hangs on the growth and not on the fade, because a picture without an image
  // component has no fade. Both last one second.
  tw::Tweens::Scale(houseImage, 1.0f, 1.0f).OnComplete([this, dissolved] {
    houseImage->SetActive(false);
    dissolved();
  });
}

// Gives back the HUD and the movement held under the indoor name, leaves both indoor cameras and
// clears the player's indoor flag. Listeners that stop the house timeline are told last, when the
// view is already back outside.
void UiManager::QuitIndoor() {
  RequestSound(AudiosType::CLICK);
  ShowTemporaryUi(true, kIndoorLock);
  ShowIndoorUi(false);
  if (CameraManager* cameras = CameraManager::Instance()) {
    cameras->ShowHouseCamera(false);
    cameras->ShowIndoorCamera(false);
    cameras->AddMainCullingMask(true, CameraManager::kIndoorLayer);
  }
  if (Player* player = Player::Instance()) {
    player->SetMovementLock(kIndoorLock, false);
    player->SetIsIndoor(false);
  }
  if (NotificationManager* hub = NotificationManager::Instance()) hub->stopHouseTimeLineAction.Raise();
}

void UiManager::QuitFactory() { RequestSound(AudiosType::CLICK); }

// Everything one drop keeps until it ends.
struct UiManager::Flight {
  ResourceType type = ResourceType::Clownfish;
  // Where the screen icon ends, in the same space as that icon's own position, and not a place in
  // the world. Drone drops leave it unset.
  tw::Vector3 target;
  // In a counted flight callback2 runs first on arrival and callback last. A drone drop uses
  // callback alone.
  std::function<void()> callback, callback2;
  // Used by fixed-time flights, which pass it isFinish.
  CreateResourcesCallback finishCallback;
  // These go to onGetCoinListener and matter when a counted flight carries gold coins.
  int num = 1, unitPrice = 1, totalValue = 0;
  bool isFinish = false;
  // A reference and not a pointer, since the icon may be destroyed between one stage and the next.
  tw::Ref<tw::GameObject> worldIcon;
};

namespace {
void SetIconSprite(tw::GameObject* icon, ResourceType type) {
  tw::GameObject* image = icon ? icon->FindChild(GameManager::kTokenIcon) : nullptr;
  if (auto* ui = image ? image->GetComponent<tw::UiImage>() : nullptr) ui->SetSprite(ResourceTypeName(type));
}
}  // namespace

// The first stage of every drop: a pooled icon arcs to a random spot within 2 units on x and z,
// rests 0.3 seconds and then runs the next stage. Without a prefab the arc is skipped but the rest
// is kept. The flight stays alive because the next stage's callback holds it.
void UiManager::DropArc(const std::shared_ptr<Flight>& flight, tw::Vector3 dropPos, std::function<void()> then) {
  const GameManager* game = GameManager::Instance();
  tw::GameObject* worldIcon = nullptr;
  if (game && game->ResourcePrefab()) {
    worldIcon = ObjectPool::Instance().Spawn(*game->ResourcePrefab(), game->ResourcePrefab()->Name(), game->Content());
  }
  // Stored before any tween starts, because the next stage takes the icon from here.
  flight->worldIcon = worldIcon;
  const tw::Vector3 landing = dropPos + tw::Vector3{tw::Random::Range(-2.0f, 2.0f), 0, tw::Random::Range(-2.0f, 2.0f)};
  // Rest where it landed, then go on. The rest is timed on the flying-icon layer, so it ends with
  // the interface that shows it.
  auto rest = [this, then = std::move(then)] {
    // The scale serves as a clock and leaves the layer alone as long as its scale is already 1;
    // another scale would be drawn to 1.
    tw::Tween pause = uiContent ? tw::Tweens::Scale(uiContent, 1.0f, 0.3f) : tw::Tweens::Timer(0.3f);
    pause.OnComplete(then);
  };
  if (!worldIcon) {
    rest();
    return;
  }
  SetIconSprite(worldIcon, flight->type);
  worldIcon->GetTransform().SetPosition(dropPos);
  const BaseUtils::BallPath arc = BaseUtils::CreateBallPath(dropPos, landing, 1.5f, tw::Vector3::Up());
  // Five units a second, measured on the straight line and not along the arc: a landing 2 units
  // away takes 0.4 seconds.
  const float seconds = tw::Vector3::Distance(dropPos, landing) / 5.0f;
  tw::Tweens::Path(worldIcon, std::vector<tw::Vector3>(arc.begin(), arc.end()), seconds, tw::PathType::Linear, 10)
      .SetEase(tw::Ease::Linear)
      .OnComplete(rest);
}

// This form reports through two plain callbacks and announces gold coins to the listeners. Its
// screen flight takes longer the farther the target is.
void UiManager::CreateDropResources(tw::Vector3 dropPos, tw::Vector3 targetPos, ResourceType resourceType,
                                    std::function<void()> callback, std::function<void()> callback2, int num,
                                    int unitPrice, bool isFinish, int totalValue) {
  auto flight = std::make_shared<Flight>();
  flight->type = resourceType;
  flight->target = targetPos;
  flight->callback = std::move(callback);
  flight->callback2 = std::move(callback2);
  flight->num = num;
  flight->unitPrice = unitPrice;
  flight->totalValue = totalValue;
  flight->isFinish = isFinish;
  DropArc(flight, dropPos, [this, flight] { FlyOnScreen(flight, ScreenStage::Counted); });
}

// This form reports once, through a callback that receives isFinish, and its screen flight lasts
// half a second at any distance. The number is not used.
void UiManager::CreateDropResources(tw::Vector3 dropPos, tw::Vector3 targetPos, ResourceType resourceType,
                                    bool isFinish, int /*num*/, CreateResourcesCallback callback2) {
  auto flight = std::make_shared<Flight>();
  flight->type = resourceType;
  flight->target = targetPos;
  flight->isFinish = isFinish;
  flight->finishCallback = std::move(callback2);
  DropArc(flight, dropPos, [this, flight] { FlyOnScreen(flight, ScreenStage::FixedTime); });
}

// The good stays in the world and flies to the drone, with no screen icon at all. The callback
// also runs when the icon or the drone has gone by the time the rest ends.
void UiManager::CreateDropResourcesForDrone(tw::Vector3 dropPos, ResourceType resourceType, tw::GameObject* drone,
                                            std::function<void()> callback) {
  auto flight = std::make_shared<Flight>();
  flight->type = resourceType;
  flight->callback = std::move(callback);
  // The drone may leave during the arc and the rest, so it is looked up again when the second
  // flight starts.
  tw::Ref<tw::GameObject> droneRef(drone);
  DropArc(flight, dropPos, [flight, droneRef] {
    auto arrive = [flight] {
      // The icon returns to its pool before the callback, so a new drop started by the callback
      // can use it again.
      if (tw::GameObject* icon = flight->worldIcon.Get()) ObjectPool::Instance().Unspawn(icon);
      if (flight->callback) flight->callback();
    };
    tw::GameObject* icon = flight->worldIcon.Get();
    tw::GameObject* d = droneRef.Get();
    if (!icon || !d) {
      if (!d) tw::Log::Warning("UiManager: the drone of a drop has gone; the good arrives at once");
      arrive();
      return;
    }
    // Aims at the box on the drone's model, or at the drone itself if it has none.
    tw::GameObject* box = d->FindChild({kDroneModel, kDroneBox});
    // Read once: the good flies to where the box is now, even if the drone moves on meanwhile.
    const tw::Vector3 to = (box ? box : d)->GetTransform().Position();
    const tw::Vector3 from = icon->GetTransform().Position();
    const BaseUtils::BallPath arc = BaseUtils::CreateBallPath(from, to, 1.5f, tw::Vector3::Up());
    // Thirty units a second on the straight line, so a drone 15 units away is reached in half a
    // second.
    tw::Tweens::Path(icon, std::vector<tw::Vector3>(arc.begin(), arc.end()), tw::Vector3::Distance(from, to) / 30.0f,
                     tw::PathType::Linear, 10)
        .SetEase(tw::Ease::Linear)
        .OnComplete(arrive);
  });
}

// The second stage of a drop: swaps the world icon for one on the interface layer at the same
// place on screen, moves that to the target and reports the arrival.
void UiManager::FlyOnScreen(const std::shared_ptr<Flight>& flight, ScreenStage stage) {
  const GameManager* game = GameManager::Instance();
  tw::GameObject* worldIcon = flight->worldIcon.Get();
  tw::GameObject* screenIcon = nullptr;
  if (game && game->UiResourcePrefab() && uiContent) {
    screenIcon = ObjectPool::Instance().Spawn(*game->UiResourcePrefab(), game->UiResourcePrefab()->Name(), uiContent);
  }
  if (screenIcon) {
    tw::Vector2 local;
    const tw::Camera* camera = tw::Camera::Main();
    const tw::GameObject* layer = uiContent->Parent();
    const auto* layerRect = layer ? layer->GetComponent<tw::RectTransform>() : nullptr;
    if (camera && worldIcon && layerRect) {
      // The point goes from the world to screen pixels and then to the layer's own units, since
      // the layer's size need not equal the screen's.
      const tw::Vector3 screen = camera->WorldToScreenPoint(worldIcon->GetTransform().Position());
      const tw::Vector2 screenSize{static_cast<float>(tw::Screen::Width()), static_cast<float>(tw::Screen::Height())};
      local = BaseUtils::WoldToUiPos({screen.x, screen.y}, screenSize, layerRect->Rect().Size());
    }
    screenIcon->GetTransform().SetLocalPosition({local.x, local.y, 0});
    screenIcon->GetTransform().SetLocalScale(Config::UiResourceScale);
    SetIconSprite(screenIcon, flight->type);
  }
  // Released after its position has been read above; a pooled icon could be reused and moved
  // elsewhere.
  if (worldIcon) ObjectPool::Instance().Unspawn(worldIcon);

  tw::Ref<tw::GameObject> screenRef(screenIcon);
  auto arrive = [this, flight, screenRef, stage] {
    // The stage decides who hears of the arrival and in what order. A fixed-time flight shakes and
    // then reports; a counted one runs callback2, shakes, raises the coin event for gold, and runs
    // callback last.
    if (stage == ScreenStage::FixedTime) {
      if (SettingManager* settings = SettingManager::Instance()) settings->Shake();
      if (flight->finishCallback) flight->finishCallback(flight->isFinish);
    } else {
      if (flight->callback2) flight->callback2();
      if (SettingManager* settings = SettingManager::Instance()) settings->Shake();
      if (flight->type == ResourceType::GoldCoin && !onGetCoinListener.Empty()) {
        onGetCoinListener.Raise(flight->num, flight->unitPrice, flight->isFinish, flight->totalValue);
      }
      if (flight->callback) flight->callback();
    }
    // The icon goes back after the callbacks, so it is still taken while they run and a drop they
    // start gets a different one.
    if (tw::GameObject* icon = screenRef.Get()) ObjectPool::Instance().Unspawn(icon);
  };
  // With no icon to fly the drop counts as arrived, so the callbacks that depend on it still run.
  if (!screenIcon) {
    arrive();
    return;
  }
  const tw::Vector3 from = screenIcon->GetTransform().Position();
  // Depth is left out of the distance. At 1500 units a second a target 750 away takes half a
  // second, the same as a fixed-time flight; farther ones take longer.
  const float planar = tw::Vector2::Distance({from.x, from.y}, {flight->target.x, flight->target.y});
  const float seconds = stage == ScreenStage::FixedTime ? 0.5f : planar / 1500.0f;
  tw::Tweens::Move(screenIcon, flight->target, seconds).SetEase(tw::Ease::Flash).OnComplete(arrive);
}

}  // namespace tidewater
