#include "platform/sprite/sprite_atlas.h"

#include <algorithm>
#include <numeric>

#include "platform/assets/asset_source.h"
#include "platform/log/log.h"

namespace tw {

namespace {
constexpr int kPadding = 4;  // between sprites; the outer two pixels repeat the sprite's edge
constexpr int kExtrude = 2;
constexpr int kWhiteSize = 4;

int NextPowerOfTwo(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

// Copies `image` to (x, y) and repeats its outermost pixels into the padding, so filtering at a
// sprite's edge never picks up its neighbour.
void Blit(Image& atlas, const Image& image, int x0, int y0) {
  for (int y = -kExtrude; y < image.height + kExtrude; ++y) {
    const int sy = std::clamp(y, 0, image.height - 1);
    const int ty = y0 + y;
    if (ty < 0 || ty >= atlas.height) continue;
    for (int x = -kExtrude; x < image.width + kExtrude; ++x) {
      const int sx = std::clamp(x, 0, image.width - 1);
      const int tx = x0 + x;
      if (tx < 0 || tx >= atlas.width) continue;
      std::copy_n(image.Pixel(sx, sy), 4, atlas.Pixel(tx, ty));
    }
  }
}
}  // namespace

SpriteAtlas::SpriteAtlas() : texture_(std::make_unique<TextureSource>()) {
  white_.name = "white";
  Build();
}

bool SpriteAtlas::LoadFolder(const AssetSource& assets, std::string_view folder) {
  const std::size_t listed =
      assets.ForEachFile(folder, ".json", "SpriteAtlas",
                         [this](const std::string& file, std::string_view text) { AddDocument(text, file); });
  Build();
  return listed > 0;
}

bool SpriteAtlas::AddDocument(std::string_view jsonText, std::string_view source) {
  JsonParseResult parsed = ParseJson(jsonText);
  if (!parsed.Ok()) {
    Log::Warning("SpriteAtlas: ", source, ": ", parsed.error);
    return false;
  }
  for (const auto& [name, layers] : parsed.value["groups"].Members()) groups_.insert_or_assign(name, layers);
  for (const JsonValue& sprite : parsed.value["sprites"].Items()) {
    if (!sprite["name"].IsString() || sprite["name"].AsString().empty()) {
      Log::Warning("SpriteAtlas: ", source, ": a sprite without a name is skipped");
      continue;
    }
    descriptions_.push_back(sprite);
    for (const JsonValue& alias : sprite["aliases"].Items()) {
      if (alias.IsString()) aliases_.insert_or_assign(alias.AsString(), sprite["name"].AsString());
    }
  }
  return true;
}

void SpriteAtlas::AddImage(std::string name, Image image, SpriteBorder border) {
  std::erase_if(images_, [&](const Pending& p) { return p.name == name; });
  images_.push_back({std::move(name), std::move(image), border});
}

void SpriteAtlas::Build() {
  for (const JsonValue& description : descriptions_) {
    PaintedSprite painted = PaintSprite(description, groups_);
    const auto duplicate =
        std::find_if(images_.begin(), images_.end(), [&](const Pending& p) { return p.name == painted.name; });
    if (duplicate != images_.end())
      Log::Warning("SpriteAtlas: sprite ", painted.name, " is described twice; the later one is kept");
    SpriteBorder border{static_cast<float>(painted.borderLeft), static_cast<float>(painted.borderBottom),
                        static_cast<float>(painted.borderRight), static_cast<float>(painted.borderTop)};
    AddImage(painted.name, std::move(painted.image), border);
  }
  descriptions_.clear();

  // Shelf packing, tallest first: simple, and wastes little with icons of similar heights.
  std::vector<std::size_t> order(images_.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (images_[a].image.height != images_[b].image.height) return images_[a].image.height > images_[b].image.height;
    return images_[a].name < images_[b].name;
  });
  int width = kAtlasWidth;
  for (const Pending& p : images_) width = std::max(width, NextPowerOfTwo(p.image.width + 2 * kPadding));

  struct Place {
    int x, y;
  };
  std::vector<Place> places(images_.size());
  int shelfX = kPadding + kWhiteSize + kPadding, shelfY = kPadding, shelfHeight = kWhiteSize;
  for (std::size_t i : order) {
    const Image& img = images_[i].image;
    if (shelfX + img.width + kPadding > width) {
      shelfY += shelfHeight + kPadding;
      shelfX = kPadding;
      shelfHeight = 0;
    }
    places[i] = {shelfX, shelfY};
    shelfX += img.width + kPadding;
    shelfHeight = std::max(shelfHeight, img.height);
  }
  const int height = NextPowerOfTwo(shelfY + shelfHeight + kPadding);

  Image atlas(width, height);
  Image white(kWhiteSize, kWhiteSize);
  std::fill(white.rgba.begin(), white.rgba.end(), uint8_t{255});
  Blit(atlas, white, kPadding, kPadding);
  // The white sprite samples only the middle of its block, so filtering stays inside it.
  const Vector2 texel{1.0f / width, 1.0f / height};
  white_.uvMin = {(kPadding + 1.0f) * texel.x, (kPadding + 1.0f) * texel.y};
  white_.uvMax = {(kPadding + kWhiteSize - 1.0f) * texel.x, (kPadding + kWhiteSize - 1.0f) * texel.y};
  white_.pixelSize = {kWhiteSize - 2.0f, kWhiteSize - 2.0f};

  sprites_.clear();
  for (std::size_t i = 0; i < images_.size(); ++i) {
    const Pending& p = images_[i];
    if (p.image.Empty()) continue;
    Blit(atlas, p.image, places[i].x, places[i].y);
    Sprite s;
    s.name = p.name;
    s.uvMin = {places[i].x * texel.x, places[i].y * texel.y};
    s.uvMax = {(places[i].x + p.image.width) * texel.x, (places[i].y + p.image.height) * texel.y};
    s.pixelSize = {static_cast<float>(p.image.width), static_cast<float>(p.image.height)};
    s.border = p.border;
    sprites_.insert_or_assign(p.name, std::move(s));
  }
  for (const auto& [alias, target] : aliases_) {
    const auto it = sprites_.find(target);
    if (it == sprites_.end() || sprites_.count(alias)) continue;
    Sprite copy = it->second;
    copy.name = alias;
    sprites_.emplace(alias, std::move(copy));
  }
  texture_->image = std::move(atlas);
  ++texture_->version;
}

const Sprite& SpriteAtlas::Get(std::string_view name) const {
  const auto it = sprites_.find(name);
  if (it != sprites_.end()) return it->second;
  if (warned_.insert(std::string(name)).second)
    Log::Warning("SpriteAtlas: no sprite named '", name, "'; using plain white");
  return white_;
}

std::vector<std::string> SpriteAtlas::Names() const {
  std::vector<std::string> names;
  names.reserve(sprites_.size());
  for (const auto& entry : sprites_) names.push_back(entry.first);
  return names;
}

Image SpriteAtlas::Extract(std::string_view name) const {
  const auto it = sprites_.find(name);
  if (it == sprites_.end()) return {};
  const Sprite& s = it->second;
  const Image& atlas = texture_->image;
  const int x0 = static_cast<int>(std::lround(s.uvMin.x * atlas.width));
  const int y0 = static_cast<int>(std::lround(s.uvMin.y * atlas.height));
  Image out(static_cast<int>(s.pixelSize.x), static_cast<int>(s.pixelSize.y));
  for (int y = 0; y < out.height; ++y) std::copy_n(atlas.Pixel(x0, y0 + y), out.width * 4, out.Pixel(0, y));
  return out;
}

}  // namespace tw
