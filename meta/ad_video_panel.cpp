#include "meta/ad_video_panel.h"

#include <cmath>
#include <string>

#include "meta/localized_text.h"
#include "meta/ui_builder.h"
#include "meta/ui_manager.h"
#include "platform/ads/ad_service.h"
#include "platform/ads/stand_in_ad_network.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"

namespace tidewater {
namespace {

tw::StandInAdNetwork* StandIn() {
  tw::AdService* service = tw::Engine::Current().FindService<tw::AdService>();
  return service ? service->StandIn() : nullptr;
}

}  // namespace

void AdVideoPanel::Update() {
  tw::AdService* service = tw::Engine::Current().FindService<tw::AdService>();
  const float bannerHeight = service && service->Network() ? service->Network()->BannerHeight() : 0;
  // shownBanner starts at -1, so the first Update gets in here even at height 0; later ones do
  // only when the height changes.
  if (bannerHeight != shownBanner) {
    shownBanner = bannerHeight;
    // Another network's banner still moves the HUD, but this drawn one stays off.
    if (banner) banner->SetActive(bannerHeight > 0 && StandIn());
    const UiManager* ui = UiManager::Instance();
    if (auto* rect = ui && ui->ui ? ui->ui->GetComponent<tw::RectTransform>() : nullptr) {
      // On a stretched rect with a centred pivot, a height of 100 takes 100 off the size and lifts
      // the centre by 50: the bottom edge rises by 100 and the top edge stays put.
      rect->SetSizeDelta({0, -bannerHeight});
      rect->SetAnchoredPosition({0, bannerHeight / 2});
    }
  }
  const tw::StandInAdNetwork* network = StandIn();
  const tw::StandInAdNetwork::Showing show = network ? network->CurrentShow() : tw::StandInAdNetwork::Showing{};
  if (panel && panel->ActiveSelf() != show.active) panel->SetActive(show.active);
  if (!show.active) return;
  // Rounded up, so 4.2 seconds left reads 5 and 0 appears only once no time is left.
  if (countdown) countdown->SetText(std::to_string(static_cast<int>(std::ceil(show.secondsLeft))));
  if (close && close->ActiveSelf() != show.closable) close->SetActive(show.closable);
}

void BuildAdVideoPanel(tw::GameObject& canvas) {
  tw::Scene& scene = *canvas.GetScene();
  tw::GameObject* holder = scene.CreateObject("AdVideo", &canvas);
  holder->AddComponent<tw::RectTransform>()->SetStretch();
  // Sits on the holder, which stays active while the root below it is switched on and off.
  auto* view = holder->AddComponent<AdVideoPanel>();
  tw::GameObject* root = scene.CreateObject(AdVideoPanel::kName, holder);
  root->AddComponent<tw::RectTransform>()->SetStretch();
  auto* shade = root->AddComponent<tw::UiImage>();
  shade->SetColor(tw::Color(0.05f, 0.05f, 0.08f, 0.96f));
  shade->SetRaycastTarget(true);  // the video takes every touch
  tw::UiText* title = AddText(Element(scene, root, "Title", {0.5f, 0.5f}, {0, 200}, {900, 120}), 64, tw::Color::White(),
                              tw::TextAlign::Center);
  title->GetGameObject().AddComponent<LocalizedText>()->SetTerm("Ad_Playing");
  view->countdown = AddText(Element(scene, root, "Countdown", {0.5f, 0.5f}, {0, 0}, {400, 200}), 160,
                            tw::Color::White(), tw::TextAlign::Center, false);
  tw::GameObject* close = Element(scene, root, AdVideoPanel::kClose, {1, 1}, {-100, -100}, {120, 120});
  close->AddComponent<tw::UiImage>()->SetSprite("Close");
  close->AddComponent<tw::Button>()->OnClick().Add([] {
    if (tw::StandInAdNetwork* network = StandIn()) network->Close();
  });
  close->SetActive(false);
  // The stand-in's banner, under the video.
  tw::GameObject* banner = Element(scene, holder, "Banner", {0.5f, 0}, {0, tw::StandInAdNetwork::kBannerHeight / 2},
                                   {1080, tw::StandInAdNetwork::kBannerHeight});
  banner->AddComponent<tw::UiImage>()->SetColor(tw::Color(0.12f, 0.12f, 0.16f, 1));
  AddText(Element(scene, banner, "Text", {0.5f, 0.5f}, {}, {900, 100}), 44, tw::Color::White(), tw::TextAlign::Center)
      ->GetGameObject()
      .AddComponent<LocalizedText>()
      ->SetTerm("Ad_Playing");
  banner->SetActive(false);
  // Created after the video's root, the banner has to move ahead of it among the siblings to be
  // drawn beneath it.
  banner->SetSiblingIndex(0);
  view->banner = banner;
  view->panel = root;
  view->close = close;
  root->SetActive(false);
}

}  // namespace tidewater
