#include "world/occluder_fader.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "world/player.h"

namespace tidewater {
namespace {

// Where the camera looks for the islander: the chest, and a little around it for the body.
constexpr float kChestHeight = 1.0f;
constexpr float kBodyMargin = 0.35f;
// Land tiles, the sea and ponds are larger than this and never stand in front of anyone.
constexpr float kLargestOccluder = 3.0f;

}  // namespace

void OccluderFader::LateUpdate() {
  const Player* player = Player::Instance();
  tw::RenderSystem& render = tw::RenderSystem::Current();
  if (!player || !render.DrawnLately()) {
    Restore({});
    return;
  }
  const tw::GameObject& avatar = player->GetGameObject();
  const tw::Vector3 eye = GetTransform().Position();
  const tw::Vector3 feet = avatar.GetTransform().Position();
  const tw::Vector3 chest = feet + tw::Vector3{0, kChestHeight, 0};
  const tw::Vector3 sight = chest - eye;
  const float chestDepth = tw::Vector3::Dot(sight, sight);
  std::vector<tw::MeshRenderer*> between;
  for (tw::MeshRenderer* r : render.RenderersAlong(eye, chest, kBodyMargin, kLargestOccluder)) {
    const tw::GameObject& object = r->GetGameObject();
    if (&object == &avatar || object.IsChildOf(avatar)) continue;
    const tw::Vector3 at = object.GetTransform().Position();
    // Only what rises above the islander's feet on the camera's side of the islander: not the
    // counter behind it, nor the water it stands by.
    if (at.y < feet.y - 0.05f || tw::Vector3::Dot(at - eye, sight) > chestDepth * 0.97f) continue;
    between.push_back(r);
  }
  Restore(between);
  for (tw::MeshRenderer* r : between) {
    const bool known = std::any_of(faded_.begin(), faded_.end(), [r](const Faded& f) { return f.renderer.Get() == r; });
    if (known) continue;
    faded_.push_back({tw::Ref<tw::MeshRenderer>(r), r->GetColor(), r->Transparent()});
    tw::Color see = r->GetColor();
    see.a *= kAlpha;
    r->SetColor(see);
    r->SetTransparent(true);
  }
}

void OccluderFader::OnDisable() { Restore({}); }

void OccluderFader::Restore(const std::vector<tw::MeshRenderer*>& keep) {
  std::erase_if(faded_, [&keep](const Faded& f) {
    tw::MeshRenderer* r = f.renderer.Get();
    if (!r) return true;
    if (std::find(keep.begin(), keep.end(), r) != keep.end()) return false;
    r->SetColor(f.color);
    r->SetTransparent(f.transparent);
    return true;
  });
}

}  // namespace tidewater
