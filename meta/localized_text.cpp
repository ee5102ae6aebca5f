#include "meta/localized_text.h"

#include "platform/core/game_object.h"
#include "platform/l10n/localization.h"
#include "platform/ui/ui_text.h"

namespace tidewater {

void LocalizedText::SetTerm(std::string term, std::vector<std::pair<std::string, std::string>> parameters) {
  term_ = std::move(term);
  parameters_ = std::move(parameters);
  if (HasStarted()) Refresh();
}

void LocalizedText::Start() {
  languageListener_ = tw::Localization::Instance().LanguageChanged().AddScoped([this] { Refresh(); });
  Refresh();
}

void LocalizedText::Refresh() {
  if (term_.empty()) return;
  if (auto* label = GetComponent<tw::UiText>()) label->SetText(tw::Localization::Instance().Get(term_, parameters_));
}

}  // namespace tidewater
