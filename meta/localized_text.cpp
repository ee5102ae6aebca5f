/*
 * Writes the translated text of a term into the label beside it, once at start and again on each
 * language change or new term.
 */
#include "meta/localized_text.h"

#include "platform/core/game_object.h"
#include "platform/l10n/localization.h"
#include "platform/ui/ui_text.h"

namespace tidewater {

void LocalizedText::SetTerm(std::string term, std::vector<std::pair<std::string, std::string>> parameters) {
  term_ = std::move(term);
  parameters_ = std::move(parameters);
  // Before the start the term is only stored, and Start shows it.
  if (HasStarted()) Refresh();
}

void LocalizedText::Start() {
  languageListener_ = tw::Localization::Instance().LanguageChanged().AddScoped([this] { Refresh(); });
  Refresh();
}

void LocalizedText::Refresh() {
  // Comes before the empty-term return, so labels without a term are mirrored too.
  Mirror(tw::Localization::Instance().IsRightToLeft());
  if (term_.empty()) return;
  if (auto* label = GetComponent<tw::UiText>()) label->SetText(tw::Localization::Instance().Get(term_, parameters_));
}

void LocalizedText::Mirror(bool rightToLeft) {
  auto* label = GetComponent<tw::UiText>();
  if (!label) return;
  if (!designed_) {
    // The layout as built is the left-to-right one; each language is mirrored from it.
    designed_ = true;
    align_ = label->Style().align;
  }
  // Starts from the designed alignment, not the current one, so repeated refreshes cannot flip it
  // back and forth.
  tw::TextAlign align = align_;
  if (rightToLeft && align != tw::TextAlign::Center) {
    align = align == tw::TextAlign::Left ? tw::TextAlign::Right : tw::TextAlign::Left;
  }
  if (label->Style().align == align) return;
  tw::TextStyle style = label->Style();
  style.align = align;
  label->SetStyle(style);
}

}  // namespace tidewater
