/*
 * Turns an existing dialog frame into the cannery's two upgrade rows and refreshes them from row
 * views. BuildCanneryDialog runs first: it moves the frame's parts, takes over the close button
 * and creates the rows under the names in cannery_dialog. FillCanneryDialog then finds the rows by
 * child index and their parts by name, so the two functions share no state except the object tree.
 * Each fill replaces the buy handlers, while the leave handler is set once at build.
 */
#include "meta/cannery_dialog.h"

#include <utility>

#include "meta/localized_text.h"
#include "meta/ui_builder.h"
#include "meta/ui_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace tidewater {
namespace {

using namespace cannery_dialog;

// With a `term`, a LocalizedText component supplies the wording; without one the label waits for
// Fill to write it.
tw::UiText* Text(tw::Scene& scene, tw::GameObject* parent, const char* name, tw::Vector2 at, tw::Vector2 size,
                 float fontSize, tw::Color colour, tw::TextAlign align, const char* term = nullptr) {
  tw::UiText* text = AddText(Element(scene, parent, name, {0.5f, 0.5f}, at, size), fontSize, colour, align, false);
  if (term) text->GetGameObject().AddComponent<LocalizedText>()->SetTerm(term);
  return text;
}

// `y` is the row's centre. The calls with 110 and -120 put 200-high rows at 10..210 and -220..-20,
// which leaves a gap of 30 inside the 480-high list.
void Row(tw::Scene& scene, tw::GameObject* list, const char* name, const char* term, float y) {
  tw::GameObject* row = Element(scene, list, name, {0.5f, 0.5f}, {0, y}, {780, 200});
  auto* plate = row->AddComponent<tw::UiImage>();
  plate->SetSprite("PanelDark");
  plate->SetSliced(true);
  plate->SetColor(tw::Color(1, 1, 1, 0.35f));
  Text(scene, row, "Name", {-150, 45}, {440, 70}, 46, kInk, tw::TextAlign::Left, term);
  // The value label sits one level down, under its own message element; Fill looks it up by that
  // two-step path.
  tw::GameObject* message = Element(scene, row, kMessage, {0.5f, 0.5f}, {-150, -40}, {440, 70});
  Text(scene, message, kValue, {}, {440, 70}, 44, kInk, tw::TextAlign::Left);
  tw::GameObject* upgrade = Element(scene, row, kUpgrade, {0.5f, 0.5f}, {230, -10}, {260, 150});
  auto* image = upgrade->AddComponent<tw::UiImage>();
  image->SetSprite("ButtonGreen");
  image->SetSliced(true);
  upgrade->AddComponent<tw::Button>();
  // Centred at 100 and 50 high, the level starts at 75, exactly the top edge of the 150-high
  // button, so it stands above the button although it is its child.
  Text(scene, upgrade, kLevel, {0, 100}, {260, 50}, 36, kInk, tw::TextAlign::Center);
  Text(scene, upgrade, kText, {0, 30}, {250, 60}, 42, tw::Color::White(), tw::TextAlign::Center, "Cannery_Upgrade");
  Text(scene, upgrade, kCost, {0, -32}, {250, 56}, 40, tw::Color::White(), tw::TextAlign::Center);
  // Shares the button's face with the caption and the cost. Fill shows either those two or this
  // one.
  Text(scene, upgrade, kMax, {}, {250, 80}, 52, tw::Color::White(), tw::TextAlign::Center, "Cannery_Max");
}

void SetText(tw::GameObject* at, const std::string& text) {
  if (!at) return;
  if (auto* label = at->GetComponent<tw::UiText>()) label->SetText(text);
}

// `view.open` picks the button's face: caption and cost while a level can still be bought, the
// "Max" label otherwise.
void Fill(tw::GameObject* row, const UpgradeRowView& view, std::function<void()> onBuy) {
  if (!row) return;
  tw::GameObject* upgrade = row->FindChild(kUpgrade);
  if (!upgrade) return;
  SetText(upgrade->FindChild(kLevel), view.level);
  if (tw::GameObject* text = upgrade->FindChild(kText)) text->SetActive(view.open);
  if (tw::GameObject* cost = upgrade->FindChild(kCost)) {
    cost->SetActive(view.open);
    SetText(cost, view.cost);
  }
  if (tw::GameObject* max = upgrade->FindChild(kMax)) max->SetActive(!view.open);
  if (auto* button = upgrade->GetComponent<tw::Button>()) {
    // Fill runs again on the same button, so without clearing, one press would call each handler
    // added so far.
    button->OnClick().Clear();
    button->OnClick().Add(std::move(onBuy));
    // Both flags are needed: a row that is not open stays disabled even if its view says buyable.
    button->SetInteractable(view.open && view.buyable);
  }
  SetText(row->FindChild({kMessage, kValue}), view.value);
}

}  // namespace

void BuildCanneryDialog(tw::Scene& scene, tw::GameObject& dialog, std::function<void()> onLeave) {
  tw::GameObject* content = dialog.FindChild(UiManager::kContent);
  if (!content) return;
  // Low on the screen, so the hall camera shows the machine at work above it.
  if (auto* rect = content->GetComponent<tw::RectTransform>()) {
    rect->SetAnchoredPosition({0, -540});
    rect->SetSizeDelta({860, 700});
  }
  if (tw::GameObject* title = content->FindChild("Title")) {
    if (auto* rect = title->GetComponent<tw::RectTransform>()) rect->SetAnchoredPosition({0, 270});
  }
  if (tw::GameObject* close = content->FindChild(UiManager::kClose)) {
    if (auto* rect = close->GetComponent<tw::RectTransform>()) rect->SetAnchoredPosition({380, 300});
    if (auto* button = close->GetComponent<tw::Button>()) {
      // Drops whatever handler the frame gave its close button, so that a press runs `onLeave`
      // alone.
      button->OnClick().Clear();
      button->OnClick().Add(std::move(onLeave));
    }
  }
  tw::GameObject* list = Element(scene, content, kListContent, {0.5f, 0.5f}, {0, -40}, {780, 480});
  // The order of these two calls is the contract with FillCanneryDialog, which takes child 0 as
  // speed and child 1 as storage.
  Row(scene, list, "Speed", "Cannery_Speed", 110);
  Row(scene, list, "Storage", "Cannery_Storage", -120);
}

void FillCanneryDialog(tw::GameObject& dialog, const UpgradeRowView& speed, const UpgradeRowView& storage,
                       std::function<void()> onSpeed, std::function<void()> onStorage) {
  tw::GameObject* list = dialog.FindChild({UiManager::kContent, kListContent});
  if (!list) return;
  // The count is checked before the index, and a missing row becomes null, which Fill ignores.
  Fill(list->ChildCount() > 0 ? list->Child(0) : nullptr, speed, std::move(onSpeed));
  Fill(list->ChildCount() > 1 ? list->Child(1) : nullptr, storage, std::move(onStorage));
}

}  // namespace tidewater
