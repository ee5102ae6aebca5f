#pragma once
// The one dim layer behind the screen's dialogs. Every dialog root carries a DialogBackdrop: its
// full-screen image catches the touches around the dialog's panel but draws nothing, so two open
// dialogs never darken the island twice. The canvas's DialogDim draws the shade instead, placed
// just under the topmost dialog that wants it and fading in and out at one pace for all of them.

#include <functional>

#include "platform/core/component.h"
#include "platform/ui/pointer_handlers.h"

namespace tw {
class UiImage;
}

namespace tidewater {

/// Marks a dialog's root; its image (added if missing) is the dialog's touch-catching backdrop.
class DialogBackdrop final : public tw::Component, public tw::PointerClickHandler {
 public:
  /// The backdrop of `root`, made on the first call: its image stops drawing at once, and the
  /// canvas above `root` gets its DialogDim if it has none.
  static DialogBackdrop* On(tw::GameObject* root);

  /// How a dialog tells whether it is up: animated dialogs say so themselves; a panel shown and
  /// hidden whole is up while it is active and its backdrop catches touches.
  void SetOpenFlag(bool open) {
    driven_ = true;
    open_ = open;
  }
  /// Whether the dialog wants the dim under it now.
  bool WantsDim() const;
  /// What a tap on the backdrop itself (not on the panel) does; none by default, so the tap only
  /// stops there.
  void SetOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }

  void OnPointerClick(const tw::PointerEventData& event) override;

 private:
  tw::UiImage* image_ = nullptr;
  bool driven_ = false;
  bool open_ = false;
  std::function<void()> onTap_;
};

/// Lives on the object that holds the dialogs as direct children (the overlay canvas) and keeps
/// its own full-screen shade among them. Touches pass through the shade: the backdrops catch them.
class DialogDim final : public tw::Component {
 public:
  /// The shade's alpha while any dialog is up, and the seconds a fade from nothing takes.
  static constexpr float kAlpha = 0.3f;
  static constexpr float kFadeTime = 0.3f;
  static constexpr const char* kName = "DialogDim";

  /// The shade's alpha now (0 when nothing is up and the fade is over).
  float Level() const { return level_; }
  tw::GameObject* Shade() const { return shade_; }

 protected:
  void Awake() override;
  /// After the frame's tweens: steps the fade and moves the shade under the topmost dialog up.
  void LateUpdate() override;

 private:
  tw::GameObject* shade_ = nullptr;
  tw::UiImage* shadeImage_ = nullptr;
  float level_ = 0;
};

}  // namespace tidewater
