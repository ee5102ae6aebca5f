#include "meta/dialogue_panel.h"

#include "meta/animated_dialog.h"
#include "meta/dialog_dim.h"
#include "meta/localized_text.h"
#include "meta/ui_builder.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "world/guide_manager.h"

namespace tidewater {

DialoguePanel BuildDialoguePanel(tw::Scene& scene, tw::GameObject* canvas) {
  DialoguePanel panel;
  panel.root = scene.CreateObject("Dialogue", canvas);
  panel.root->AddComponent<tw::RectTransform>()->SetStretch();
  panel.root->AddComponent<tw::UiImage>()->SetColor(tw::Color(0, 0, 0, 0));
  DialogBackdrop::On(panel.root);  // the dim layer shades the island behind it
  // The whole screen is the "next" button: a tap anywhere goes on. It is the size of the screen,
  // so it shows no press.
  auto* next = panel.root->AddComponent<tw::Button>();
  next->SetPressedScale(1);
  next->SetPressedTint(tw::Color::White());
  next->OnClick().Add([] {
    if (GuideManager* guide = GuideManager::Instance()) guide->Next();
  });

  tw::GameObject* content = Element(scene, panel.root, "Content", {0.5f, 0}, {0, 330}, {960, 360});
  auto* box = content->AddComponent<tw::UiImage>();
  box->SetSprite("Panel");
  box->SetSliced(true);
  box->SetRaycastTarget(false);
  content->AddComponent<DialogSpring>();
  tw::GameObject* npc = Element(scene, content, "Npc", {0, 1}, {110, 10}, {150, 190});
  npc->AddComponent<tw::UiImage>()->SetSprite("Sailor");
  npc->GetComponent<tw::UiImage>()->SetRaycastTarget(false);

  tw::UiText* message =
      AddText(Element(scene, content, "Message", {0.5f, 0.5f}, {40, 10}, {780, 240}), 46, kInk, tw::TextAlign::Left);
  panel.message = message;
  // The guide types the lines in itself; the label keeps to the language's side.
  message->GetGameObject().AddComponent<LocalizedText>();

  auto* arrow = Element(scene, content, "Next", {1, 0}, {-90, 40}, {70, 70})->AddComponent<tw::UiImage>();
  arrow->SetSprite("Arrow");
  arrow->SetRaycastTarget(false);
  return panel;
}

}  // namespace tidewater
