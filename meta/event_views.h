#pragma once
// The HUD side of the timed events: the offer icon that slides in and opens the event dialog, the
// countdown badge of a running speed boost, and the event dialog's body.

#include <cstdint>
#include <functional>

#include "foundation/types/events_type.h"
#include "platform/core/callback_list.h"
#include "platform/core/component.h"
#include "platform/math/vector.h"
#include "platform/tween/tween.h"

namespace tw {
class GameObject;
class UiImage;
class UiText;
}  // namespace tw

namespace tidewater {

class EventManager;

/// An offer icon on the HUD; a tap opens the event dialog for its type.
class EventItemView : public tw::Component {
 public:
  /// The name of the icon of `t` under the holder: "Event_" + the type's name.
  static std::string NameOf(EventsType t);
  /// Builds an icon of `t` under `content` and slides it in.
  static EventItemView* Create(tw::GameObject& content, EventsType t);
  EventsType Type() const { return type_; }
  /// The icon's looping attention pulse, from the end of its slide in until it is answered.
  static constexpr float kAttentionScale = 1.12f, kAttentionHalf = 0.45f;
  bool IsAttentionOn() const { return attention_.IsActive(); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void HideEventItem(EventsType t);
  void StartAttention();
  /// Off, with the scale back at 1 (the hide's row fold starts from there).
  void StopAttention();
  EventsType type_ = EventsType::Investor;
  bool hiding_ = false;
  tw::Tween attention_;
  tw::ScopedCallback hideListener_;
};

/// The countdown badge of a running speed boost: mm:ss, counted in physics steps; while it runs
/// the avatar is faster and the end time is stored, so a restart resumes it.
class EventHoldItemView : public tw::Component {
 public:
  static std::string NameOf(EventsType t);
  static EventHoldItemView* Create(tw::GameObject& content, EventsType t);
  EventsType Type() const { return type_; }
  int SecondsLeft() const { return static_cast<int>(timer_); }
  /// Adds `seconds` (> 0) to the countdown, never beyond a whole boost; speeds the avatar up and
  /// stores the end time.
  void AddTime(int64_t seconds);

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  void ShowTime();
  void Finish();
  EventsType type_ = EventsType::TheProtagonistAccelerates;
  float timer_ = 0;
  float minuteTimer_ = 0;
  bool isCountDown_ = false;
  bool finishing_ = false;
  tw::UiText* label_ = nullptr;
  tw::ScopedCallback addListener_;
};

/// The event dialog's body: fills itself when an offer is tapped; its video button accepts, its
/// close button declines.
class EventDialogView : public tw::Component {
 public:
  static constexpr const char* kLookAds = "LookAdsBtn";
  static constexpr const char* kMessage = "EventMessage";
  static constexpr const char* kIcon = "Icon";
  static constexpr const char* kEventTitle = "EventTitle";

  void RefreshDialogView(EventsType t);
  void CloseEventDialog();
  void LookAdsGetEvent();
  EventsType Type() const { return type_; }
  int Price() const { return price_; }
  /// From the tap on an offer until its dialog is closed or rewarded.
  bool IsOpen() const { return open_; }

 protected:
  void Start() override;

 private:
  EventsType type_ = EventsType::Investor;
  int price_ = 0;
  bool open_ = false;
  tw::ScopedCallback dialogListener_;
};

/// A "Watch" video button called `name` under a dialog's `content`, centred at `position`, with
/// the "Loading" marker and a LookAdsView (with `needsVideo`); `onClick` runs on a tap, with
/// `needsVideo` only while a rewarded video is loaded.
tw::GameObject* BuildVideoButton(tw::GameObject& content, const char* name, tw::Vector2 position,
                                 std::function<void()> onClick, bool needsVideo = true);
/// Makes the frame's close button under `content` run `onClose` instead of a plain hide.
void SetDialogClose(tw::GameObject& content, std::function<void()> onClose);

/// Builds the harvest-by-video panel's body into `videoPanel`'s "Content": what the offer gives
/// and the "LookVideoAds" control, which ripens the pond with or without a video loaded.
void BuildVideoHarvestPanel(tw::GameObject& videoPanel);

/// Builds the offer holder on the HUD canvas and the event dialog's body into its frame, and gives
/// the event manager its holder; call while the island is built.
void BuildEventViews(tw::GameObject& canvas, tw::GameObject& eventDialog, EventManager& events);

}  // namespace tidewater
