#pragma once
// The body of the scene-event reminder dialog: it keeps the tourist whose event started last, and
// its "Look" button shows that tourist from close by for a moment (the avatar held still), then
// hands the view back.

#include "platform/core/callback_list.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace tidewater {

class Tourist;

class SceneEventRemindDialog : public tw::Component {
 public:
  /// How long the view rests on the tourist, scaled seconds.
  static constexpr float kLookTime = 2.5f;
  /// The movement-lock holder while the view shows the tourist.
  static constexpr const char* kLockHolder = "reminderCamera";
  static constexpr const char* kLook = "Look";  // the button, under the dialog's "Content"

  /// The button: closes the dialog and shows the tourist; nothing while a look already runs or
  /// no tourist waits.
  void LookAtTourist();
  /// The end of the look: the view and the avatar are released.
  void Callback();
  Tourist* WaitingTourist() const { return tourist.Get(); }
  bool IsLooking() const { return looking_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  tw::Ref<Tourist> tourist;
  tw::ScopedCallback listener_;
  bool looking_ = false;
};

}  // namespace tidewater
