/*
 * Builds the static layout of the warehouse dialog: a column of slot rows, then a storage row,
 * each with an upgrade button, plus a separate note on the canvas. Elements are created under
 * names from the layout struct, so other code can find them by name. Texts that depend on game
 * state start blank or with placeholders. One position formula serves both the building and the
 * later move of the storage row, which keeps them aligned.
 */
#include "meta/warehouse_dialog.h"

#include <string>

#include "meta/localized_text.h"
#include "meta/ui_builder.h"
#include "meta/ui_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace tidewater {
namespace {

using L = WarehouseDialogLayout;
using tw::Vector2;

constexpr float kRowWidth = 780;
constexpr float kRowHeight = 170;
// The pitch exceeds the row height by 14, which is the gap between neighbouring rows.
constexpr float kRowPitch = 184;
constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr float kFirstRowY = 330;

// Row centre relative to the list's centre: index 0 gives 330, index 1 gives 146, index 2 gives
// -38.
float RowY(int index) { return kFirstRowY - kRowPitch * static_cast<float>(index); }

tw::UiImage* Image(tw::Scene& scene, tw::GameObject* parent, const char* name, const char* sprite, Vector2 at,
                   Vector2 size) {
  auto* image = Element(scene, parent, name, kCentre, at, size)->AddComponent<tw::UiImage>();
  image->SetSprite(sprite);
  return image;
}

tw::UiText* Text(tw::Scene& scene, tw::GameObject* parent, const char* name, Vector2 at, Vector2 size, float fontSize,
                 tw::Color colour = kInk, tw::TextAlign align = tw::TextAlign::Center) {
  return AddText(Element(scene, parent, name, kCentre, at, size), fontSize, colour, align, false);
}

// The buy button with its level, label, price and "Max" mark.
void UpgradeButton(tw::Scene& scene, tw::GameObject* row) {
  tw::UiImage* button = Image(scene, row, L::kUpgrade, "ButtonGreen", {250, -10}, {220, 110});
  button->SetSliced(true);
  button->GetGameObject().AddComponent<tw::Button>();
  tw::GameObject* b = &button->GetGameObject();
  Text(scene, b, L::kLevel, {0, 70}, {220, 36}, 30);
  tw::UiText* label = Text(scene, b, L::kText, {0, 18}, {210, 50}, 38, tw::Color::White());
  label->SetText("");
  Text(scene, b, L::kCost, {0, -26}, {210, 44}, 34, tw::Color::White());
  // Centred on the button, this overlaps the label and the price, so it reads properly only while
  // those two are hidden or blank.
  tw::UiText* max = Text(scene, b, L::kMax, {0, 0}, {210, 60}, 48, tw::Color::White());
  max->GetGameObject().AddComponent<LocalizedText>()->SetTerm("Max");
}

tw::GameObject* Row(tw::Scene& scene, tw::GameObject* list, const std::string& name, int index) {
  tw::UiImage* row = Image(scene, list, name.c_str(), "PanelDark", {0, RowY(index)}, {kRowWidth, kRowHeight});
  row->SetSliced(true);
  // A light plate, as the cannery's rows: the ink reads on it.
  row->SetColor(tw::Color(1, 1, 1, 0.35f));
  Text(scene, &row->GetGameObject(), L::kTitle, {-150, 50}, {440, 56}, 40, kInk, tw::TextAlign::Left);
  return &row->GetGameObject();
}

}  // namespace

// Needs ui.warehouseDialog to be set beforehand. Without it or its content child the rows are
// skipped, but the note is still built and returned.
tw::GameObject* BuildWarehouseDialog(tw::Scene& scene, UiManager& ui, tw::GameObject* canvas) {
  tw::GameObject* content = ui.warehouseDialog ? ui.warehouseDialog->FindChild(UiManager::kContent) : nullptr;
  if (content) {
    tw::GameObject* list = Element(scene, content, L::kListContent, kCentre, {0, -40}, {kRowWidth, 920});
    for (int i = 0; i < L::kSlotRows; ++i) {
      tw::GameObject* row = Row(scene, list, L::kSlotRow + std::to_string(i), i);
      tw::GameObject* message = Element(scene, row, L::kMessage, kCentre, {-150, -25}, {440, 90});
      Image(scene, message, L::kIcon, "Clownfish", {-170, 0}, {80, 80});
      Text(scene, message, L::kSpeed, {-40, 0}, {160, 50}, 34, kInk, tw::TextAlign::Left);
      Text(scene, message, L::kSpeedValue, {110, 0}, {220, 50}, 34, kInk, tw::TextAlign::Left);
      // Spans x from -90 to 210, across both speed texts, so it is meant to replace them; the
      // icon, ending at -130, stays clear.
      tw::UiText* note = Text(scene, message, L::kUnlockNote, {60, 0}, {300, 50}, 30);
      note->GetGameObject().AddComponent<LocalizedText>()->SetTerm("Warehouse_PondClosed");
      UpgradeButton(scene, row);
      // Repeats the upgrade button's position and size so that it covers it exactly; change both
      // together.
      tw::UiImage* mask = Image(scene, row, L::kMask, "Panel", {250, -10}, {220, 110});
      mask->SetColor(tw::Color(0.3f, 0.3f, 0.3f, 0.6f));
    }
    tw::GameObject* storage = Row(scene, list, L::kStorageRow, L::kSlotRows);
    UpgradeButton(scene, storage);
    tw::GameObject* items = Element(scene, storage, L::kStorageContent, kCentre, {-150, -30}, {440, 80});
    for (int j = 0; j < L::kSlotRows; ++j) {
      // Cells are as wide as their step, so they touch: cell 0 is centred at -180, cell 1 at -60.
      tw::GameObject* item =
          Element(scene, items, ("Item_" + std::to_string(j)).c_str(), kCentre, {-180 + 120.0f * j, 0}, {120, 80});
      Image(scene, item, L::kIcon, "Clownfish", {0, 12}, {56, 56});
      Text(scene, item, L::kText, {0, -26}, {120, 34}, 22);
    }
  }
  tw::UiImage* note = Image(scene, canvas, "AwayNote", "Panel", {0, 520}, {840, 150});
  note->SetSliced(true);
  // Touches pass through the note to whatever lies beneath it.
  note->SetRaycastTarget(false);
  tw::UiText* words =
      AddText(Element(scene, &note->GetGameObject(), "Text", kCentre, {}, {780, 120}), 36, kInk, tw::TextAlign::Center);
  words->SetText("");
  note->GetGameObject().SetActive(false);
  return &note->GetGameObject();
}

// Closes the gap when fewer slot rows are in use: with 2 slots the storage row moves to -38, where
// slot row 2 was built. Rows from that index on are left as they are, so the caller must hide
// them.
void PlaceWarehouseStorageRow(tw::GameObject& list, int slots) {
  tw::GameObject* row = list.FindChild(L::kStorageRow);
  auto* rect = row ? row->GetComponent<tw::RectTransform>() : nullptr;
  if (rect) rect->SetAnchoredPosition({0, RowY(slots)});
}

}  // namespace tidewater
