#pragma once
// The tutorial's dialogue panel: a dimmed screen with a speech box at the bottom, a portrait on
// each side of it and a "Next" arrow; a tap anywhere goes on. Built hidden under the HUD canvas.

#include "platform/core/scene.h"

namespace tw {
class UiImage;
class UiText;
}  // namespace tw

namespace tidewater {

struct DialoguePanel {
  tw::GameObject* root = nullptr;
  tw::GameObject* content = nullptr;
  tw::UiText* message = nullptr;
  tw::UiImage* npc = nullptr;     // the character's portrait, on the left
  tw::UiImage* player = nullptr;  // the player's portrait, on the right
  tw::GameObject* next = nullptr;
};

DialoguePanel BuildDialoguePanel(tw::Scene& scene, tw::GameObject* canvas);

}  // namespace tidewater
