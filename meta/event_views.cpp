/*
 * Builds the offer icons, the boost badge and the dialog bodies in code and ties them together
 * through NotificationManager's callbacks instead of direct pointers. A tap on an icon raises
 * eventDialogAction, which fills the dialog, and then shows it. Declining, or finishing the video,
 * raises evenHideAction, on which the matching icon slides out, clears the manager's shown event
 * and destroys itself. A badge receives its seconds through eventHoldAddTimeAction, counts them
 * down in fixed steps and leaves by the same slide. Callbacks that can outlive a view hold a Ref
 * or a scoped subscription.
 */
#include "meta/event_views.h"

#include <algorithm>
#include <string>

#include "foundation/base_utils.h"
#include "foundation/config.h"
#include "foundation/notification_manager.h"
#include "foundation/sprites_manager.h"
#include "meta/event_manager.h"
#include "meta/localized_text.h"
#include "meta/look_ads_view.h"
#include "meta/ui_builder.h"
#include "meta/ui_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/l10n/localization.h"
#include "platform/time/frame_clock.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "services/ads_manager.h"
#include "services/all_ads_manager.h"
#include "world/data_manager.h"
#include "world/player.h"

namespace tidewater {
namespace {

constexpr float kSlide = 200;  // the icons slide in from this far to the left
constexpr float kRow = 160;    // one icon's row in the holder
// EventDialogView has a constant of the same name and text, which hides this one inside its
// methods; this one names the picture in the harvest panel.
constexpr const char* kIcon = "Icon";
constexpr const char* kLookVideoAds = "LookVideoAds";

std::string SpriteOf(EventsType t) {
  const SpritesManager* sprites = SpritesManager::Instance();
  return sprites ? sprites->EventsSprite(t) : std::string();
}

// An icon-sized element of the holder, in the next free row, sliding in from the left; `slid`
// runs with it when it is in (the slide ends silently if the element goes first).
tw::GameObject* Row(tw::GameObject& content, const std::string& name, EventsType t,
                    std::function<void(tw::GameObject&)> slid = {}) {
  tw::Scene* scene = content.GetScene();
  // Counted before the new element is added, so the first item gets row 0 at y -80 and a third
  // gets row 2 at y -400. An item still sliding out counts too.
  const int row = content.ChildCount();
  tw::GameObject* item = Element(*scene, &content, name.c_str(), {0, 1}, {-kSlide, -80 - row * kRow}, {140, 140});
  auto* image = item->AddComponent<tw::UiImage>();
  image->SetSprite(SpriteOf(t));
  auto* rect = item->GetComponent<tw::RectTransform>();
  // Runs x from -200 to 80 in 0.3 s; OutBack carries it a little past 80 before it settles.
  tw::Tweens::To([rect] { return rect->AnchoredPosition().x; },
                 [rect](float x) {
                   // Only x is animated: y is read back on each step, so a change of row made
                   // meanwhile would not be overwritten.
                   rect->SetAnchoredPosition({x, rect->AnchoredPosition().y});
                 },
                 80, 0.3f)
      .SetTarget(item)
      .SetEase(tw::Ease::OutBack)
      .OnComplete([item, slid = std::move(slid)] {
        // The callback is optional; the boost badge passes none.
        if (slid) slid(*item);
      });
  return item;
}

// Slides the item out and folds its row, then runs `done` (the item may be gone by then).
tw::Routine SlideOut(tw::GameObject* item) {
  // Takes 0.6 s in all, half for the slide and half for the shrink. It does not destroy the item:
  // the awaiting routine does that afterwards.
  auto* rect = item->GetComponent<tw::RectTransform>();
  tw::Tweens::To([rect] { return rect->AnchoredPosition().x; },
                 [rect](float x) {
                   rect->SetAnchoredPosition({x, rect->AnchoredPosition().y});
                 },
                 -kSlide, 0.3f)
      .SetTarget(item)
      .SetEase(tw::Ease::InBack);
  // The waits are not tied to the tweens, they merely repeat their 0.3 s. Change a tween's length
  // and its wait must change with it, or the shrink starts early or the item is destroyed
  // mid-move.
  co_await tw::Wait(0.3f);
  tw::Tweens::Scale(item, 0.0f, 0.3f).SetEase(tw::Ease::Linear);
  co_await tw::Wait(0.3f);
}

}  // namespace

std::string EventItemView::NameOf(EventsType t) { return "Event_" + std::string(EventsTypeName(t)); }

EventItemView* EventItemView::Create(tw::GameObject& content, EventsType t) {
  // The view does not exist yet when the slide starts, so the callback looks it up on the item
  // once the slide is over.
  tw::GameObject* item = Row(content, NameOf(t), t, [](tw::GameObject& slidIn) {
    if (auto* view = slidIn.GetComponent<EventItemView>()) view->StartAttention();
  });
  auto* view = item->AddComponent<EventItemView>();
  view->type_ = t;
  item->AddComponent<tw::Button>()->OnClick().Add([t] {
    // The type is raised before the dialog is shown, so that the dialog has its texts and price
    // when it appears.
    if (NotificationManager* n = NotificationManager::Instance()) n->eventDialogAction.Raise(t);
    if (UiManager* ui = UiManager::Instance()) ui->ShowEventDialog();
  });
  return view;
}

void EventItemView::StartAttention() {
  // An icon can be answered during its 0.3 s slide in; the pulse must not start then, as it would
  // fight the shrink over the same scale.
  if (hiding_) return;
  tw::GameObject& item = GetGameObject();
  item.GetTransform().SetLocalScale(tw::Vector3::One());
  // Ends an earlier pulse first, so two endless loops never drive one icon. The new one goes from
  // 1 to 1.12 in 0.45 s and back in as long, 0.9 s a breath.
  attention_.Kill();
  // A gentle breath that keeps the eye on the offer until it is answered.
  attention_ = tw::Tweens::Scale(&item, kAttentionScale, kAttentionHalf)
                   .SetEase(tw::Ease::InOutSine)
                   .SetLoops(-1, tw::LoopType::Yoyo);
}

// The pulse is killed before the scale is reset; the other way round it could leave the icon at
// whatever size the loop had reached.
void EventItemView::StopAttention() {
  attention_.Kill();
  attention_ = {};
  GetGameObject().GetTransform().SetLocalScale(tw::Vector3::One());
}

// The pulse has no end of its own, so an icon destroyed before it is answered, for instance with
// its scene, has to stop it here.
void EventItemView::OnDestroy() { attention_.Kill(); }

void EventItemView::Start() {
  if (NotificationManager* n = NotificationManager::Instance()) {
    hideListener_ = n->evenHideAction.AddScoped([this](EventsType t) { HideEventItem(t); });
  }
}

// The hide is broadcast to all listening icons, so each one compares the type with its own. The
// hiding_ flag turns a repeated raise into nothing, which keeps a single routine clearing the
// event and destroying the icon.
void EventItemView::HideEventItem(EventsType t) {
  if (t != type_ || hiding_) return;
  hiding_ = true;
  // The pulse and the shrink at the end of SlideOut both set the scale, so the pulse has to be
  // over first.
  StopAttention();
  // Without this a tap during the 0.6 s way out would raise the offer again and reopen its dialog.
  if (auto* button = GetGameObject().GetComponent<tw::Button>()) button->SetInteractable(false);
  // The view is passed as a parameter, not captured: a coroutine copies its parameters into its
  // own frame, while captures live in the temporary lambda, which is gone after this statement.
  StartRoutine(
      [](EventItemView* self) -> tw::Routine {
        co_await SlideOut(&self->GetGameObject());
        // Order matters here: the view stops listening, then the manager is told that the offer is
        // over, and the object goes last because the lines before still use it.
        self->hideListener_.Reset();
        if (EventManager* events = EventManager::Instance()) events->ClearShowEvent();
        tw::Scene::Destroy(&self->GetGameObject());
      }(this),
      "HideEventItem");
}

// The prefix differs from the offer icon's, so an offer and a boost of the same type can be told
// apart by name under one holder.
std::string EventHoldItemView::NameOf(EventsType t) { return "Boost_" + std::string(EventsTypeName(t)); }

EventHoldItemView* EventHoldItemView::Create(tw::GameObject& content, EventsType t) {
  tw::GameObject* item = Row(content, NameOf(t), t);
  auto* view = item->AddComponent<EventHoldItemView>();
  view->type_ = t;
  view->label_ = AddText(Element(*content.GetScene(), item, "Time", {0.5f, 0}, {0, -20}, {200, 60}), 44,
                         tw::Color::White(), tw::TextAlign::Center, false);
  // Listening from the start, so the restore's time reaches a badge made in the same frame.
  if (NotificationManager* n = NotificationManager::Instance()) {
    // The lambda can hold the bare pointer because the subscription's handle is a member of that
    // same view and ends with it.
    view->addListener_ = n->eventHoldAddTimeAction.AddScoped([view](EventsType type, int64_t seconds) {
      if (type == view->type_) view->AddTime(seconds);
    });
  }
  return view;
}

// Fills the label even if no time has been added by then; otherwise it shows what AddTime has
// already put in.
void EventHoldItemView::Start() { ShowTime(); }

void EventHoldItemView::AddTime(int64_t seconds) {
  // Time that arrives while the badge is sliding out is refused: it would store a new end and
  // speed the avatar up for a badge that is about to be destroyed.
  if (seconds <= 0 || finishing_) return;
  if (type_ == EventsType::TheProtagonistAccelerates) {
    // The sum is capped, not the added part: if a whole boost were 100 s, 80 s left plus 30 s
    // would give 100, not 110.
    timer_ = std::min(timer_ + static_cast<float>(seconds), Config::eventSpeedUpTime);
    if (Player* player = Player::Instance()) player->SpeedUp(true);
  }
  if (DataManager* data = DataManager::Instance()) {
    // Stores the moment the boost ends rather than the seconds left: at time 1000 with 90 s to go
    // it writes 1090. That value stays right while the countdown runs, so the ticks need not write
    // it again.
    data->SaveEventTime(type_, BaseUtils::GetTimeStamp(true) + static_cast<int64_t>(timer_));
  }
  ShowTime();
  isCountDown_ = true;
}

void EventHoldItemView::ShowTime() {
  // Fractions are cut off, so 59.9 is shown as 59 seconds.
  if (label_) label_->SetText(BaseUtils::GetTime(static_cast<int64_t>(timer_)));
}

void EventHoldItemView::FixedUpdate() {
  if (!isCountDown_) return;
  minuteTimer_ += tw::Time::DeltaTime();
  // Fifty steps of 0.02 s add up to a hair under 1 in floats: keep the remainder, or each second
  // would take a step too many.
  if (minuteTimer_ < 1 - 1e-4f) return;
  // Reaching 0.99999 passes the test above and would leave -0.00001, which becomes 0; reaching
  // 1.01 leaves 0.01 towards the next second. One call takes off at most one second, and a larger
  // surplus waits for the following calls.
  minuteTimer_ = std::max(0.0f, minuteTimer_ - 1);
  timer_ -= 1;
  if (timer_ <= 0) {
    timer_ = 0;
    // Cleared before Finish, so later physics steps return at the top and Finish is not started a
    // second time.
    isCountDown_ = false;
    Finish();
  }
  ShowTime();
}

void EventHoldItemView::Finish() {
  // Set before the slide begins, since the badge stays subscribed until the slide is over and
  // AddTime relies on this flag to turn calls away.
  finishing_ = true;
  // The stored end goes at once: a clock set back afterwards must not find a boost to restore.
  if (DataManager* data = DataManager::Instance()) data->SaveEventTime(type_, 0);
  // The avatar keeps its speed during the 0.6 s slide out and slows down just before the badge is
  // destroyed.
  StartRoutine(
      [](EventHoldItemView* self) -> tw::Routine {
        co_await SlideOut(&self->GetGameObject());
        self->addListener_.Reset();
        if (EventManager* events = EventManager::Instance()) events->ClearCountDownEvent();
        if (Player* player = Player::Instance()) player->SpeedUp(false);
        tw::Scene::Destroy(&self->GetGameObject());
      }(this),
      "EventFinish");
}

// An offer raised before this has run does not reach the dialog.
void EventDialogView::Start() {
  if (NotificationManager* n = NotificationManager::Instance()) {
    dialogListener_ = n->eventDialogAction.AddScoped([this](EventsType t) { RefreshDialogView(t); });
  }
}

// The parts are looked up by path, and a missing one is skipped; type, price and open state are
// set regardless.
void EventDialogView::RefreshDialogView(EventsType t) {
  type_ = t;
  open_ = true;
  // The enum's number picks the text keys, so type number 2 reads EventTitle_2 and EventMessage_2.
  // Reordering the enum would attach texts to the wrong events.
  const int index = static_cast<int>(t);
  tw::GameObject& root = GetGameObject();
  if (auto* icon = root.FindChild(std::string(UiManager::kContent) + "/" + kIcon)) {
    if (auto* image = icon->GetComponent<tw::UiImage>()) image->SetSprite(SpriteOf(t));
  }
  if (auto* title = root.FindChild(std::string(UiManager::kContent) + "/" + kEventTitle)) {
    if (auto* term = title->GetComponent<LocalizedText>()) term->SetTerm("EventTitle_" + std::to_string(index));
  }
  auto* message = root.FindChild(std::string(UiManager::kContent) + "/" + kMessage);
  auto* term = message ? message->GetComponent<LocalizedText>() : nullptr;
  if (t == EventsType::Investor) {
    const EventManager* events = EventManager::Instance();
    // Drawn once per opening and kept, so that the sum in the message is the sum LookAdsGetEvent
    // later pays. Without an event manager it is 0.
    price_ = events ? events->DrawPrice() : 0;
    if (term) term->SetTerm("EventMessage_0", {{"price", std::to_string(price_)}});
  } else {
    price_ = 0;
    if (term) term->SetTerm("EventMessage_" + std::to_string(index));
  }
}

// Declining also removes the offer: the raise makes the icon of this type slide out, and no reward
// is given.
void EventDialogView::CloseEventDialog() {
  open_ = false;
  if (NotificationManager* n = NotificationManager::Instance()) n->evenHideAction.Raise(type_);
  if (UiManager* ui = UiManager::Instance()) ui->HideEventDialog();
}

void EventDialogView::LookAdsGetEvent() {
  AdsManager* ads = AdsManager::Instance();
  if (!ads) return;
  // Type and price are copied before the video starts, so the reward matches the offer that was
  // accepted even if the fields change while it plays.
  const EventsType t = type_;
  const int price = price_;
  // The video may close after this scene is gone: the reward then finds no dialog and pays nothing.
  tw::Ref<EventDialogView> self(this);
  ads->ShowRewardedAd([self, t, price] {
    EventDialogView* view = self.Get();
    if (!view) return;
    view->open_ = false;
    // The reward comes before the hide, which starts the icon's way out and, at its end,
    // ClearShowEvent.
    if (EventManager* events = EventManager::Instance()) events->GiveReward(t, price);
    if (NotificationManager* n = NotificationManager::Instance()) n->evenHideAction.Raise(t);
    if (UiManager* ui = UiManager::Instance()) ui->HideEventDialog();
  });
}

void BuildEventViews(tw::GameObject& canvas, tw::GameObject& eventDialog, EventManager& events) {
  tw::Scene& scene = *canvas.GetScene();
  tw::GameObject* holder = Element(scene, &canvas, "EventContent", {0, 1}, {100, -700}, {200, 600});
  // Handed over before the check below, so the manager has its holder even when the dialog frame
  // has no content.
  events.content = holder;
  tw::GameObject* content = eventDialog.FindChild(UiManager::kContent);
  if (!content) return;
  auto* view = eventDialog.AddComponent<EventDialogView>();
  // Captures by reference, which works because the helper is called only inside this function.
  auto term = [&](const char* name, const char* key, tw::Vector2 at, tw::Vector2 size, float font) {
    tw::UiText* text =
        AddText(Element(scene, content, name, {0.5f, 0.5f}, at, size), font, kInk, tw::TextAlign::Center);
    text->GetGameObject().AddComponent<LocalizedText>()->SetTerm(key);
    return text;
  };
  // The keys given here are placeholders until RefreshDialogView sets those of the tapped offer.
  // The element names must stay the ones it searches for, or the texts would not change.
  term(EventDialogView::kEventTitle, "EventTitle_0", {0, 330}, {760, 90}, 56);
  Element(scene, content, EventDialogView::kIcon, {0.5f, 0.5f}, {0, 120}, {260, 260})->AddComponent<tw::UiImage>();
  term(EventDialogView::kMessage, "EventMessage_1", {0, -120}, {760, 200}, 44);
  // The button handlers hold a Ref, so a tap after the view is gone does nothing.
  tw::Ref<EventDialogView> ref(view);
  BuildVideoButton(*content, EventDialogView::kLookAds, {0, -380}, [ref] {
    if (EventDialogView* v = ref.Get()) v->LookAdsGetEvent();
  });
  // The frame's close declines the offer.
  SetDialogClose(*content, [ref] {
    if (EventDialogView* v = ref.Get()) v->CloseEventDialog();
  });
}

void BuildVideoHarvestPanel(tw::GameObject& videoPanel) {
  tw::GameObject* content = videoPanel.FindChild(UiManager::kContent);
  if (!content) return;
  tw::Scene& scene = *content->GetScene();
  Element(scene, content, kIcon, {0.5f, 0.5f}, {0, 160}, {300, 300})->AddComponent<tw::UiImage>()->SetSprite("Video");
  AddText(Element(scene, content, "VideoMessage", {0.5f, 0.5f}, {0, -110}, {760, 220}), 44, kInk, tw::TextAlign::Center)
      ->GetGameObject()
      .AddComponent<LocalizedText>()
      ->SetTerm("Video_Message");
  // It pays with or without a video loaded, so it never waits on one.
  BuildVideoButton(
      *content, kLookVideoAds, {0, -380},
      [] {
        // Looked up at the tap, not while building, so the panel can be built before the manager
        // exists.
        if (AllAdsManager* ads = AllAdsManager::Instance()) ads->LookVideoAds();
      },
      /*needsVideo=*/false);
}

tw::GameObject* BuildVideoButton(tw::GameObject& content, const char* name, tw::Vector2 position,
                                 std::function<void()> onClick, bool needsVideo) {
  tw::Scene& scene = *content.GetScene();
  tw::GameObject* video = Element(scene, &content, name, {0.5f, 0.5f}, position, {360, 130});
  auto* plate = video->AddComponent<tw::UiImage>();
  plate->SetSprite("ButtonGreen");
  plate->SetSliced(true);
  video->AddComponent<tw::Button>()->OnClick().Add(std::move(onClick));
  Element(scene, video, "Icon", {0.5f, 0.5f}, {-110, 0}, {90, 90})->AddComponent<tw::UiImage>()->SetSprite("Video");
  tw::UiText* watch = AddText(Element(scene, video, "Label", {0.5f, 0.5f}, {40, 0}, {220, 90}), 44, tw::Color::White(),
                              tw::TextAlign::Center, false);
  watch->GetGameObject().AddComponent<LocalizedText>()->SetTerm("Event_Watch");
  // Such a button is complete here and gets neither the Loading label nor a LookAdsView to follow
  // the video's state.
  if (!needsVideo) return video;
  tw::GameObject* loading = Element(scene, video, LookAdsView::kLoading, {0.5f, 0.5f}, {0, -100}, {360, 60});
  AddText(loading, 36, kInk, tw::TextAlign::Center, false)
      ->GetGameObject()
      .AddComponent<LocalizedText>()
      ->SetTerm("Loading");
  video->AddComponent<LookAdsView>();
  return video;
}

void SetDialogClose(tw::GameObject& content, std::function<void()> onClose) {
  tw::GameObject* close = content.FindChild(UiManager::kClose);
  auto* button = close ? close->GetComponent<tw::Button>() : nullptr;
  // A frame without a close button is left as it is, and onClose is dropped.
  if (!button) return;
  // Clearing removes the frame's own hide as well, so onClose has to hide the dialog itself, as
  // the Close methods do through UiManager.
  button->OnClick().Clear();
  button->OnClick().Add(std::move(onClose));
}

}  // namespace tidewater
