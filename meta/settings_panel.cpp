/*
 * Builds the settings dialog as a tree of widgets placed by offsets from the content's centre.
 * Texts are given as terms and follow the language through LocalizedText, while RtlMirror swaps
 * the sides of the label and control rows. Presses reach the managers through Call, which looks
 * the manager up at the press, so the dialog can be built before the managers exist. Only the
 * parts that change with the settings are returned.
 */
#include "meta/settings_panel.h"

#include "meta/dialog_dim.h"
#include "meta/localized_text.h"
#include "meta/rtl_mirror.h"
#include "meta/ui_builder.h"
#include "meta/ui_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "services/setting_manager.h"

namespace tidewater {
namespace {

// Returns the text component so that the caller can reach its object, for example to add an
// RtlMirror.
tw::UiText* Label(tw::Scene& scene, tw::GameObject* parent, const char* name, const char* term, tw::Vector2 at,
                  tw::Vector2 size, float fontSize, tw::TextAlign align) {
  tw::GameObject* object = Element(scene, parent, name, {0.5f, 0.5f}, at, size);
  tw::UiText* label = AddText(object, fontSize, kInk, align);
  object->AddComponent<LocalizedText>()->SetTerm(term);
  return label;
}

// A button that calls `onClick` on the live settings or interface manager when pressed.
tw::UiImage* ImageButton(tw::Scene& scene, tw::GameObject* parent, const char* name, const char* sprite, tw::Vector2 at,
                         tw::Vector2 size, std::function<void()> onClick) {
  tw::GameObject* object = Element(scene, parent, name, {0.5f, 0.5f}, at, size);
  auto* image = object->AddComponent<tw::UiImage>();
  image->SetSprite(sprite);
  object->AddComponent<tw::Button>()->OnClick().Add(std::move(onClick));
  return image;
}

// Keeps only the method and asks for the instance at each press. A press while there is no such
// manager does nothing, and no pointer to an old one is kept.
template <class Manager>
std::function<void()> Call(void (Manager::*operation)()) {
  return [operation] {
    if (Manager* manager = Manager::Instance()) (manager->*operation)();
  };
}

}  // namespace

SettingsPanel BuildSettingsPanel(tw::Scene& scene, tw::GameObject* canvas) {
  SettingsPanel panel;
  panel.root = scene.CreateObject("SettingDialog", canvas);
  panel.root->AddComponent<tw::RectTransform>()->SetStretch();
  auto* backdrop = panel.root->AddComponent<tw::UiImage>();
  backdrop->SetColor(tw::Color(0, 0, 0, 0));
  // The root covers the whole canvas and stays active, so an image that took presses here would
  // block everything beneath it while the dialog is closed.
  backdrop->SetRaycastTarget(false);
  // A tap on the shade around the panel closes it, as its close button does.
  DialogBackdrop::On(panel.root)->SetOnTap(Call(&UiManager::HideSettingDialog));

  tw::GameObject* content = Element(scene, panel.root, UiManager::kContent, {0.5f, 0.5f}, {0, 80}, {820, 1060});
  // Zero scale is the closed state: the content exists and is active but has no size until it is
  // scaled up.
  content->GetTransform().SetLocalScale(tw::Vector3::Zero());
  auto* frame = content->AddComponent<tw::UiImage>();
  frame->SetSprite("Panel");
  frame->SetSliced(true);
  Label(scene, content, "Title", "Setting_Title", {0, 430}, {700, 90}, 64, tw::TextAlign::Center);

  // One entry per toggle, 140 units apart. The order matters, because the results are handed out
  // by index after the loop. A further row also needs a larger `toggles`, a higher loop bound and
  // a field in SettingsPanel.
  const struct {
    const char* name;
    const char* term;
    const char* sprite;
    void (SettingManager::*click)();
    float y;
  } rows[] = {
      {"Music", "Setting_Music", "MusicOn", &SettingManager::ClickMusic, 200},
      {"Sound", "Setting_Sound", "SoundOn", &SettingManager::ClickSound, 60},
      {"Vibration", "Setting_Vibration", "VibrationOn", &SettingManager::ClickVibration, -80},
  };
  tw::UiImage* toggles[3] = {};
  for (int i = 0; i < 3; ++i) {
    const auto& row = rows[i];
    // Label then toggle, read from the right in a right-to-left language.
    tw::UiText* label = Label(scene, content, (std::string(row.name) + "Label").c_str(), row.term, {-120, row.y},
                              {420, 80}, 48, tw::TextAlign::Left);
    // Both halves of the row are mirrored, so they change sides together: the label goes from -120
    // to 120 and the toggle from 240 to -240.
    label->GetGameObject().AddComponent<RtlMirror>();
    toggles[i] = ImageButton(scene, content, row.name, row.sprite, {240, row.y}, {120, 120}, Call(row.click));
    toggles[i]->GetGameObject().AddComponent<RtlMirror>();
  }
  // These indexes follow the order of `rows`.
  panel.music = toggles[0];
  panel.sound = toggles[1];
  panel.vibration = toggles[2];

  // The language texts sit at x 0, where mirroring would change nothing, so they carry no
  // RtlMirror.
  Label(scene, content, "LanguageLabel", "Setting_Language", {0, -200}, {700, 70}, 44, tw::TextAlign::Center);
  // The language's name is itself a term, so it changes with the language and needs no pointer in
  // the result.
  Label(scene, content, "LanguageName", "LanguageName", {0, -290}, {440, 80}, 48, tw::TextAlign::Center);
  tw::UiImage* left =
      ImageButton(scene, content, "Left", "Arrow", {-290, -290}, {90, 90}, Call(&SettingManager::LanguageLeft));
  // Both arrows share one sprite, turned a quarter turn in opposite directions. They are not
  // mirrored, so the left arrow stays on the left in every language.
  left->GetTransform().SetLocalEulerAngles({0, 0, -90});
  tw::UiImage* right =
      ImageButton(scene, content, "Right", "Arrow", {290, -290}, {90, 90}, Call(&SettingManager::LanguageRight));
  right->GetTransform().SetLocalEulerAngles({0, 0, 90});
  // The look quality: its name on a button that switches it.
  tw::UiText* qualityLabel =
      Label(scene, content, "QualityLabel", "Setting_Quality", {-120, -410}, {420, 80}, 48, tw::TextAlign::Left);
  qualityLabel->GetGameObject().AddComponent<RtlMirror>();
  tw::UiImage* quality = ImageButton(scene, content, "Quality", "ButtonGreen", {240, -410}, {220, 100},
                                     Call(&SettingManager::ClickQuality));
  quality->GetGameObject().AddComponent<RtlMirror>();
  // A child of the button, so it moves along when the button is mirrored. High is only the
  // starting text; the object is returned so that the term can be changed.
  tw::UiText* qualityName =
      Label(scene, &quality->GetGameObject(), "QualityName", SettingManager::QualityTerm(tw::RenderQuality::High),
            {0, 0}, {200, 80}, 44, tw::TextAlign::Center);
  panel.quality = &qualityName->GetGameObject();
  // Not mirrored either: it keeps its corner in every language.
  ImageButton(scene, content, UiManager::kClose, "Close", {360, 480}, {110, 110}, Call(&UiManager::HideSettingDialog));
  return panel;
}

}  // namespace tidewater
