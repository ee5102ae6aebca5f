/*
 * Turns an image's sprite, aspect and fill settings into one mesh in the element's own space.
 * PopulateMesh finds the sprite in the UI system's atlas, fits the rect to its aspect, works out
 * which part a bar fill keeps, and then picks the helper that adds the triangles. Screen placement
 * and group alpha are left to UiRenderer::Draw, which clears the mesh before each call.
 */
#include "platform/ui/ui_image.h"

#include "platform/sprite/sprite_atlas.h"
#include "platform/ui/ui_system.h"

namespace tw {

void UiImage::SetFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }

void UiImage::PopulateMesh(UiMesh& mesh, const UiRect& rect) {
  const Color color = DrawColor();
  UvRect uv;
  const Sprite* sprite = nullptr;
  if (!spriteName_.empty()) {
    const UiSystem* system = UiSystem::Find();
    if (const SpriteAtlas* atlas = system ? system->Atlas() : nullptr) {
      sprite = &atlas->Get(spriteName_);
      mesh.texture = &atlas->Texture();
      uv = {sprite->uvMin, sprite->uvMax};
    }
  }

  UiRect area = rect;
  const bool slicing = sliced_ && sprite && sprite->border.Any();
  // The size checks guard both divisions. A 100x50 sprite (aspect 2) in a 300x100 rect (aspect 3)
  // gets width 200, so x moves in by 50.
  if (preserveAspect_ && !slicing && sprite && sprite->pixelSize.x > 0 && sprite->pixelSize.y > 0 && rect.width > 0 &&
      rect.height > 0) {
    const float spriteAspect = sprite->pixelSize.x / sprite->pixelSize.y;
    const Vector2 c = rect.Center();
    if (rect.width / rect.height > spriteAspect) {
      area.width = rect.height * spriteAspect;
    } else {
      area.height = rect.width / spriteAspect;
    }
    area.x = c.x - area.width * 0.5f;
    area.y = c.y - area.height * 0.5f;
  }

  std::optional<UiRect> keep;
  switch (fillMethod_) {
    case FillMethod::None:
      break;
    case FillMethod::Horizontal:
      // Cut from the fitted area, not the full rect, so half a fill shows half of the sprite as
      // drawn.
      keep = FillKeep(area, {true, fillOrigin_ == FillOrigin::Right, fillAmount_});
      break;
    case FillMethod::Vertical:
      keep = FillKeep(area, {false, fillOrigin_ == FillOrigin::Top, fillAmount_});
      break;
    case FillMethod::Radial360:
      AppendRadial360(mesh, area, uv, fillAmount_, fillClockwise_, color);
      // Returns before the slicing branch, so a radial fill ignores the borders.
      return;
  }

  if (slicing) {
    const SpriteBorder& b = sprite->border;
    AppendSliced(mesh, area, uv, sprite->pixelSize, b.left, b.bottom, b.right, b.top, color, keep);
  } else if (keep) {
    AppendClipped(mesh, area, uv, *keep, color);
  } else {
    AppendSimple(mesh, area, uv, color);
  }
}

}  // namespace tw
