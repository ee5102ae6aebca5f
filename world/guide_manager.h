#pragma once
// The tutorial's dialogue panel: a conversation shown line by line over a dimmed screen, each
// line the text of "GuideDialogue_" + its index; a tap anywhere goes on, and after the last line
// the panel closes and the conversation's action runs. The avatar stays still while it is open. The scripted
// conversations themselves (portraits, typing, milestones) grow on this.

#include <functional>
#include <vector>

#include "foundation/singleton.h"

namespace tw {
class UiText;
}

namespace tidewater {

enum class DialogueType { Null = 0, RichMan = 1, Tourist = 2, Player = 3 };

struct DialogueData {
  int index = 0;
  DialogueType dialogueType = DialogueType::Null;
};

class GuideManager : public Singleton<GuideManager> {
 public:
  // Set by the scene builder: the panel (its own image dims the screen) and its message label.
  tw::GameObject* dialoguePanel = nullptr;
  tw::UiText* messageText = nullptr;
  /// The conversation of the very first start.
  std::vector<DialogueData> openingSceneDialogue;

  /// Opens the panel on the first line of `dialogue`; `callback` runs once it has closed.
  void ShowDialoguePanel(const std::vector<DialogueData>& dialogue, std::function<void()> callback = {});
  /// The tap: the next line, or closing after the last.
  void Next();
  bool IsShowing() const { return showing_; }

 protected:
  void OnAwake() override;

 private:
  void ShowLine();

  std::vector<DialogueData> nowDialogue;
  std::size_t dialogueIndex = 0;
  std::function<void()> callback;
  bool showing_ = false;
};

}  // namespace tidewater
