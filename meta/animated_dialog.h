#pragma once
// The open and close animation every screen dialog shares: the backdrop fades to 0.3 black while
// the "Content" child springs up from nothing, and the reverse. Built on the first show and kept;
// a show or hide plays from wherever the animation stands, so a dialog shown while it is closing
// turns round without a jump. A closed dialog stays active but is invisible and lets touches through.

#include <functional>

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

  /// `root` carries the full-screen backdrop image and a child named "Content".
  explicit AnimatedDialog(tw::GameObject* root);

  /// Blocks touches and plays towards open (building the animation the first time).
  void Show();
  /// Plays towards closed; before the first show it changes nothing on screen.
  void Hide();
  /// Runs every time the closed end is reached by playing backwards.
  void SetOnClosed(std::function<void()> onClosed) { onClosed_ = std::move(onClosed); }

  bool IsBuilt() const { return built_; }
  tw::GameObject* Root() const { return root_; }

 private:
  void Build();

  tw::GameObject* root_;
  tw::UiImage* backdrop_ = nullptr;
  tw::GameObject* content_ = nullptr;
  tw::Sequence sequence_{0};
  bool built_ = false;
  std::function<void()> onClosed_;
};

}  // namespace tidewater
