/*
 * Stores the element's starting x and works out its place from it at the start and after each
 * language change.
 */
#include "meta/rtl_mirror.h"

#include "platform/core/game_object.h"
#include "platform/l10n/localization.h"
#include "platform/ui/rect_transform.h"

namespace tidewater {

void RtlMirror::Start() {
  if (const auto* rect = GetComponent<tw::RectTransform>()) x_ = rect->AnchoredPosition().x;
  languageListener_ = tw::Localization::Instance().LanguageChanged().AddScoped([this] { Apply(); });
  Apply();
}

void RtlMirror::Apply() {
  auto* rect = GetComponent<tw::RectTransform>();
  if (!rect) return;
  // Taken from the stored x and not the current one, so repeated calls do not flip it back: 120
  // gives -120 each time.
  const float x = tw::Localization::Instance().IsRightToLeft() ? -x_ : x_;
  rect->SetAnchoredPosition({x, rect->AnchoredPosition().y});
}

}  // namespace tidewater
