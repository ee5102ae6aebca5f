#include "world/guide_manager.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/l10n/localization.h"
#include "platform/ui/ui_text.h"
#include "world/player.h"

namespace tidewater {

void GuideManager::OnAwake() {
  if (dialoguePanel) dialoguePanel->SetActive(false);
}

void GuideManager::ShowDialoguePanel(const std::vector<DialogueData>& dialogue, std::function<void()> onClosed) {
  nowDialogue = dialogue;
  dialogueIndex = 0;
  callback = std::move(onClosed);
  if (nowDialogue.empty()) {
    if (callback) callback();
    return;
  }
  showing_ = true;
  if (Player* player = Player::Instance()) player->SetMovementLock("dialogue", true);
  if (dialoguePanel) dialoguePanel->SetActive(true);
  ShowLine();
}

void GuideManager::ShowLine() {
  if (!messageText || dialogueIndex >= nowDialogue.size()) return;
  const std::string term = "GuideDialogue_" + std::to_string(nowDialogue[dialogueIndex].index);
  messageText->SetText(tw::Localization::Instance().Get(term));
}

void GuideManager::Next() {
  if (!showing_) return;
  if (++dialogueIndex < nowDialogue.size()) {
    ShowLine();
    return;
  }
  showing_ = false;
  if (Player* player = Player::Instance()) player->SetMovementLock("dialogue", false);
  if (dialoguePanel) dialoguePanel->SetActive(false);
  if (auto done = std::move(callback)) done();
}

}  // namespace tidewater
