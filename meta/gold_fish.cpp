/*
 * Runs a gold fish from its hop to its payout: it leaps along an arc, waits to be touched by the
 * player, then opens a dialog that pays a price for a watched video. The fish draws that price,
 * passes it on through refreshGoldFishDialogAction and destroys itself, leaving the dialog to hold
 * it. The manager's gold fish flag outlives the fish: it is cleared when the fish times out
 * untouched or when the dialog closes. Spawn does not set it.
 */
#include "meta/gold_fish.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "economy/bag_manager.h"
#include "foundation/notification_manager.h"
#include "meta/event_manager.h"
#include "meta/event_views.h"
#include "meta/localized_text.h"
#include "meta/look_ads_view.h"
#include "meta/ui_builder.h"
#include "meta/ui_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/time/frame_clock.h"
#include "platform/ui/button.h"
#include "services/ads_manager.h"

namespace tidewater {
namespace {

void LetGo() {
  if (EventManager* events = EventManager::Instance()) events->SetIsHaveGoldFish(false);
}

}  // namespace

GoldFish* GoldFish::Spawn(tw::Scene& scene, tw::GameObject* parent, tw::Vector3 from, tw::Vector3 to) {
  tw::GameObject* object = scene.CreateObject(kName, parent);
  // It lands where it jumped from: the pond's surface (or the ground beside the avatar).
  to.y = from.y;
  object->GetTransform().SetPosition(from);
  const tw::Color gold = tw::Color::FromBytes(0xF5, 0xC2, 0x28);
  tw::GameObject* body = object->CreateChild("Body");
  auto* r = body->AddComponent<tw::MeshRenderer>();
  r->SetShape(tw::MeshShape::Sphere(0.35f, 8, 6));
  r->SetColor(gold);
  // Squeezed most in x and left full in z, the ball becomes a body lying along z with the tail at
  // its back. The scale sits on this child alone, so tail and trigger keep their shape.
  body->GetTransform().SetLocalScale({0.5f, 0.7f, 1.0f});
  tw::GameObject* tail = object->CreateChild("Tail");
  tail->GetTransform().SetLocalPosition({0, 0.1f, -0.35f});
  tail->GetTransform().SetLocalEulerAngles({-90, 0, 0});
  auto* t = tail->AddComponent<tw::MeshRenderer>();
  t->SetShape(tw::MeshShape::Cone(0.18f, 0.3f, 4));
  t->SetColor(gold);
  auto* trigger = object->AddComponent<tw::SphereCollider>(1.0f);
  trigger->SetIsTrigger(true);
  // Off during the hop, so a fish leaping up beside the avatar is not caught in the air; Update
  // switches it on at landing.
  trigger->SetEnabled(false);
  auto* fish = object->AddComponent<GoldFish>();
  fish->from_ = from;
  fish->to_ = to;
  // Both ends have the same height by now, so this is the distance along the ground; it is 0 when
  // they coincide.
  fish->hopLength_ = (to - from).Magnitude();
  return fish;
}

void GoldFish::Update() {
  // After a touch this also stops the lifetime, so the flag is not cleared while the dialog is up.
  if (gone_) return;
  const float dt = tw::Time::DeltaTime();
  // The lifetime starts at the spawn and includes the hop.
  life_ += dt;
  if (life_ >= kLife) {
    gone_ = true;
    LetGo();
    tw::Scene::Destroy(&GetGameObject());
    return;
  }
  if (canTouch_) return;
  // The floor of 0.1 s keeps the division below from being 0 / 0 when the hop has no length.
  const float duration = std::max(hopLength_ / kHopSpeed, 0.1f);
  hopTime_ = std::min(hopTime_ + dt, duration);
  const float s = hopTime_ / duration;
  tw::Vector3 at = from_ + (to_ - from_) * s;
  // A parabola over the straight path: s = 0.5 gives 4 * 0.25 = the full kHopHeight, s = 0.25
  // gives three quarters of it, and both ends give 0.
  at.y = from_.y + 4 * kHopHeight * s * (1 - s);
  GetTransform().SetPosition(at);
  // hopTime_ is clamped to duration, so the last step has s at exactly 1 and the fish lands on its
  // target.
  if (s >= 1) {
    canTouch_ = true;
    if (auto* trigger = GetGameObject().GetComponent<tw::SphereCollider>()) trigger->SetEnabled(true);
  }
}

void GoldFish::OnTriggerEnter(tw::Collider& other) {
  if (!canTouch_ || gone_ || !other.CompareTag("Player")) return;
  gone_ = true;
  const EventManager* events = EventManager::Instance();
  const int price = events ? events->DrawPrice() : 0;
  // Raised before the dialog is shown, so the message already carries the price when it appears.
  if (NotificationManager* n = NotificationManager::Instance()) n->refreshGoldFishDialogAction.Raise(price);
  if (UiManager* ui = UiManager::Instance()) ui->ShowGoldFishDialog();
  // The flag stays set until the dialog closes, so no second fish turns up meanwhile.
  tw::Scene::Destroy(&GetGameObject());
}

void GoldFishDialogView::Start() {
  if (NotificationManager* n = NotificationManager::Instance()) {
    listener_ = n->refreshGoldFishDialogAction.AddScoped([this](int price) { Refresh(price); });
  }
}

void GoldFishDialogView::Refresh(int price) {
  price_ = price;
  open_ = true;
  tw::GameObject* content = GetGameObject().FindChild(UiManager::kContent);
  tw::GameObject* message = content ? content->FindChild(kMessage) : nullptr;
  if (auto* term = message ? message->GetComponent<LocalizedText>() : nullptr) {
    term->SetTerm("GoldFishMessage", {{"price", std::to_string(price)}});
  }
}

// Serves both the close button and the paid video, so the flag is released either way.
void GoldFishDialogView::Close() {
  open_ = false;
  LetGo();
  if (UiManager* ui = UiManager::Instance()) ui->HideGoldFishDialog();
}

void GoldFishDialogView::LookAdsForGoldFish() {
  AdsManager* ads = AdsManager::Instance();
  if (!ads) return;
  tw::Ref<GoldFishDialogView> self(this);
  const int price = price_;
  ads->ShowRewardedAd([self, price] {
    GoldFishDialogView* view = self.Get();
    // A dialog closed while the video was playing pays nothing, and since Close clears open_, a
    // repeated callback does not pay twice.
    if (!view || !view->open_) return;
    // The whole price is stored at once, in one storage step; the counter rolls up to show it.
    if (BagManager* bag = BagManager::Instance()) bag->AddGoldCoinNumForChange(price);
    view->Close();
  });
}

void BuildGoldFishDialog(tw::GameObject& goldFishDialog) {
  tw::Scene& scene = *goldFishDialog.GetScene();
  tw::GameObject* content = goldFishDialog.FindChild(UiManager::kContent);
  if (!content) return;
  auto* view = goldFishDialog.AddComponent<GoldFishDialogView>();
  tw::UiText* message =
      AddText(Element(scene, content, GoldFishDialogView::kMessage, {0.5f, 0.5f}, {0, 80}, {760, 300}), 48, kInk,
              tw::TextAlign::Center);
  // The price is filled in by Refresh, which sets the same term again with the drawn number.
  message->GetGameObject().AddComponent<LocalizedText>()->SetTerm("GoldFishMessage", {{"price", ""}});
  tw::Ref<GoldFishDialogView> ref(view);
  BuildVideoButton(*content, GoldFishDialogView::kLookAds, {0, -300}, [ref] {
    if (GoldFishDialogView* v = ref.Get()) v->LookAdsForGoldFish();
  });
  // The frame's close lets the fish go.
  SetDialogClose(*content, [ref] {
    if (GoldFishDialogView* v = ref.Get()) v->Close();
  });
}

}  // namespace tidewater
