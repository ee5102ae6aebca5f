#pragma once
// The open and close animation every screen dialog shares: the backdrop fades to 0.3 black while
// the "Content" child springs up from nothing (overshooting, then settling); closing fades back
// and shrinks the panel away in half the time. The backdrop only catches touches: the canvas's
// one dim layer (dialog_dim.h) draws the shade.
// Built on the first show and kept; a show or hide plays from wherever the animation stands, so a
// dialog shown while it is closing turns round without a jump. A closed dialog stays active but
// is invisible and lets touches through. A dialog given a lock holder holds the avatar's movement
// lock under that name from a show to the next hide, so dialogs open at the same time never free
// the avatar for each other.

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/tween/sequence.h"

namespace tw {
class GameObject;
class UiImage;
}  // namespace tw

namespace tidewater {

class AnimatedDialog {
 public:
  static constexpr float kShowTime = 0.3f;
  static constexpr float kFadeValue = 0.3f;
  /// How long the panel takes to shrink away (the fade and the closed end keep kShowTime).
  static constexpr float kCloseTime = 0.15f;
  /// The child of a dialog's root that holds its panel.
  static constexpr const char* kContent = "Content";

  /// `root` carries the full-screen backdrop image and a child named "Content"; `lockHolder`
  /// names the movement lock it holds while open (empty: the avatar may walk meanwhile).
  explicit AnimatedDialog(tw::GameObject* root, std::string lockHolder = {});

  /// Blocks touches, takes the lock and plays towards open (building the animation the first time).
  void Show();
  /// Gives the lock back and plays towards closed; before the first show it changes nothing on
  /// screen.
  void Hide();
  /// Runs every time the closed end is reached by playing backwards.
  void SetOnClosed(std::function<void()> onClosed) { onClosed_ = std::move(onClosed); }

  bool IsBuilt() const { return built_; }
  /// Between a Show and the next Hide (while opening, too).
  bool IsOpen() const { return open_; }
  tw::GameObject* Root() const { return root_; }
  const std::string& LockHolder() const { return lockHolder_; }

 private:
  void Build();

  void SetLock(bool hold) const;
  // Tweens the panel's scale to `to` from where it stands.
  void Spring(float to, float seconds, tw::Ease ease);

  tw::GameObject* root_;
  std::string lockHolder_;
  tw::UiImage* backdrop_ = nullptr;
  tw::GameObject* content_ = nullptr;
  tw::Sequence sequence_{0};
  tw::Tween scale_;
  bool built_ = false;
  bool open_ = false;
  std::function<void()> onClosed_;
};

/// The same spring for a panel that is shown by activating it (the map, the video offer, the
/// tutorial's speech box, the save notice): each time its object becomes active it grows from
/// nothing with the dialogs' overshoot. Hiding stays instant, as the callers deactivate it whole.
class DialogSpring final : public tw::Component {
 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  tw::Tween spring_;
};

}  // namespace tidewater
