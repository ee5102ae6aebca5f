/*
 * Packs painted sprites and ready-made images into one texture and answers lookups by name.
 * Documents and images are queued first; Build paints the descriptions, lays everything out
 * together with what was packed before, and replaces the pixels. Publish then derives the lookup
 * table from placed_, aliases_ and the texture's size, so it has to run after any change to those.
 * A baked file skips painting and packing: LoadBaked restores the same three things and calls
 * Publish itself.
 */
#include "platform/sprite/sprite_atlas.h"

#include <algorithm>
#include <numeric>

#include "platform/assets/asset_source.h"
#include "platform/assets/baked_file.h"
#include "platform/log/log.h"

namespace tw {

namespace {
constexpr int kPadding = 4;  // between sprites; the outer two pixels repeat the sprite's edge
// At most half of kPadding, so the repeated edges of two neighbours (2 + 2 pixels) meet without
// overlapping.
constexpr int kExtrude = 2;
constexpr int kWhiteSize = 4;

// Answers 1 for anything up to 1, and v itself when it is already a power of two.
int NextPowerOfTwo(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

// Copies `image` to (x, y) and repeats its outermost pixels into the padding, so filtering at a
// sprite's edge never picks up its neighbour.
void Blit(Image& atlas, const Image& image, int x0, int y0) {
  // Runs past the image on all sides; clamping the source makes target column x0 - 2 a copy of
  // column 0. The image must not be empty, or the clamp has no valid range.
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

// Builds at once, so the texture and the white sprite are usable before anything is loaded: an
// empty atlas is 1024 x 12 pixels, holding the white block and its padding.
SpriteAtlas::SpriteAtlas() : texture_(std::make_unique<TextureSource>()) {
  texture_->releasable = true;
  white_.name = "white";
  Build();
}

bool SpriteAtlas::LoadFolder(const AssetSource& assets, std::string_view folder) {
  return Load(assets, folder, /*takeBaked=*/true);
}

bool SpriteAtlas::PaintFolder(const AssetSource& assets, std::string_view folder) {
  return Load(assets, folder, /*takeBaked=*/false);
}

bool SpriteAtlas::Load(const AssetSource& assets, std::string_view folder, bool takeBaked) {
  BakeSources sources = BakeSources::Read(assets, folder, ".json", "SpriteAtlas");
  // Set before either path is taken: the baked file is checked against this hash, and Bake stamps
  // it into its output.
  sourceHash_ = sources.Hash();
  // Only a fresh atlas can take a baked one whole; anything queued or packed before needs a Build.
  const bool fresh = placed_.empty() && images_.empty() && descriptions_.empty();
  const auto load = [&](std::string_view file, std::string& problem) { return LoadBaked(file, sourceHash_, problem); };
  // When the baked file is refused, LoadBaked has left the atlas untouched, so painting below
  // starts from the same empty state.
  if (takeBaked && fresh && sources.listed > 0 &&
      LoadBakedFile(assets, std::string(folder) + std::string(kBakedExtension), "SpriteAtlas", "painting the sprites",
                    load)) {
    // The baked file holds no groups, so the texts are kept and parsed when a later AddDocument
    // may need them.
    bakedDocuments_ = std::move(sources.files);
    return true;
  }
  // A document that does not parse is logged and passed over; the result still tells whether the
  // folder listed files, not whether all of them were good.
  for (const auto& [path, text] : sources.files) AddDocument(text, path);
  Build();
  return sources.listed > 0;
}

bool SpriteAtlas::AddDocument(std::string_view jsonText, std::string_view source) {
  JsonParseResult parsed = ParseJson(jsonText);
  if (!parsed.Ok()) {
    Log::Warning("SpriteAtlas: ", source, ": ", parsed.error);
    return false;
  }
  // Has to come before this document's own groups are stored, so that on equal names the newer
  // group wins.
  TakeBakedGroups();
  for (const auto& [name, layers] : parsed.value["groups"].Members()) groups_.insert_or_assign(name, layers);
  for (const JsonValue& sprite : parsed.value["sprites"].Items()) {
    if (!sprite["name"].IsString() || sprite["name"].AsString().empty()) {
      Log::Warning("SpriteAtlas: ", source, ": a sprite without a name is skipped");
      continue;
    }
    // Painting waits for Build, so a sprite may use groups from a document added after its own.
    descriptions_.push_back(sprite);
    // Aliases are kept as names and resolved in Publish, so the target need not exist yet.
    for (const JsonValue& alias : sprite["aliases"].Items()) {
      if (alias.IsString()) aliases_.insert_or_assign(alias.AsString(), sprite["name"].AsString());
    }
  }
  return true;
}

void SpriteAtlas::TakeBakedGroups() {
  for (const auto& [path, text] : bakedDocuments_) {
    const JsonParseResult parsed = ParseJson(text);
    for (const auto& [name, layers] : parsed.value["groups"].Members()) groups_.insert_or_assign(name, layers);
  }
  bakedDocuments_.clear();
}

void SpriteAtlas::AddImage(std::string name, Image image, SpriteBorder border) {
  // Keeps at most one waiting image per name. A packed sprite of that name stays in use until
  // Build leaves it out.
  std::erase_if(images_, [&](const Pending& p) { return p.name == name; });
  images_.push_back({std::move(name), std::move(image), border});
}

void SpriteAtlas::Build() {
  for (const JsonValue& description : descriptions_) {
    PaintedSprite painted = PaintSprite(description, groups_);
    const auto samePending = [&](const Pending& p) { return p.name == painted.name; };
    const auto samePlaced = [&](const Placed& p) { return p.name == painted.name; };
    if (std::any_of(images_.begin(), images_.end(), samePending) ||
        std::any_of(placed_.begin(), placed_.end(), samePlaced))
      Log::Warning("SpriteAtlas: sprite ", painted.name, " is described twice; the later one is kept");
    SpriteBorder border{static_cast<float>(painted.borderLeft), static_cast<float>(painted.borderBottom),
                        static_cast<float>(painted.borderRight), static_cast<float>(painted.borderTop)};
    // AddImage removes a waiting image of the same name, which is how the later description wins.
    AddImage(painted.name, std::move(painted.image), border);
  }
  // Without this the next Build would paint them all again and warn about duplicates.
  descriptions_.clear();

  // The sprites packed before are packed again beside the new ones, unless one of those replaces them.
  std::vector<Pending> all;
  all.reserve(placed_.size() + images_.size());
  // The old pixels are read through this reference, so the copying below must finish before the
  // new atlas is moved in.
  const Image& old = texture_->image;
  if (texture_->Released() && !placed_.empty())
    Log::Warning("SpriteAtlas: built again after a window took its pixels; the earlier sprites are blank");
  for (const Placed& p : placed_) {
    // A waiting image of the same name replaces the packed one.
    if (std::any_of(images_.begin(), images_.end(), [&](const Pending& q) { return q.name == p.name; })) continue;
    Image image(p.width, p.height);
    for (int y = 0; y < p.height && p.width > 0 && !texture_->Released(); ++y)
      std::copy_n(old.Pixel(p.x, p.y + y), static_cast<std::size_t>(p.width) * 4, image.Pixel(0, y));
    all.push_back({p.name, std::move(image), p.border});
  }
  for (Pending& p : images_) all.push_back(std::move(p));
  images_.clear();

  // Shelf packing, tallest first: simple, and wastes little with icons of similar heights.
  std::vector<std::size_t> order(all.size());
  std::iota(order.begin(), order.end(), 0);
  // Sorts indices, leaving the images where they are. Equal heights fall back to the name, so the
  // layout does not depend on the order of queueing.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (all[a].image.height != all[b].image.height) return all[a].image.height > all[b].image.height;
    return all[a].name < all[b].name;
  });
  int width = kAtlasWidth;
  // A sprite 1020 pixels wide needs 1028 with padding, so the atlas becomes 2048 wide.
  for (const Pending& p : all) width = std::max(width, NextPowerOfTwo(p.image.width + 2 * kPadding));

  placed_.assign(all.size(), Placed{});
  // The first shelf starts at x = 12, to the right of the white block, and is at least as tall as
  // that block.
  int shelfX = kPadding + kWhiteSize + kPadding, shelfY = kPadding, shelfHeight = kWhiteSize;
  for (std::size_t i : order) {
    const Image& img = all[i].image;
    // In a 1024-wide atlas, sprites 500 wide land at x = 12 and 516; a third would need 1524, so
    // it opens a new shelf at x = 4.
    if (shelfX + img.width + kPadding > width) {
      shelfY += shelfHeight + kPadding;
      shelfX = kPadding;
      shelfHeight = 0;
    }
    // Stored under the index in `all`, not the packing order, so the copy loop below can pair the
    // two lists.
    placed_[i] = {all[i].name, shelfX, shelfY, img.width, img.height, all[i].border};
    shelfX += img.width + kPadding;
    shelfHeight = std::max(shelfHeight, img.height);
  }
  // As tall as its sprites and no taller: nothing samples past them (clamped, no mipmaps), and a
  // power of two would waste a third of the atlas's memory, on the GPU and in headless runs alike.
  const int height = shelfY + shelfHeight + kPadding;

  Image atlas(width, height);
  Image white(kWhiteSize, kWhiteSize);
  std::fill(white.rgba.begin(), white.rgba.end(), uint8_t{255});
  Blit(atlas, white, kPadding, kPadding);
  // An empty image keeps its place in the list but has no pixels to copy; Publish leaves it out of
  // the lookup.
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (!all[i].image.Empty()) Blit(atlas, all[i].image, placed_[i].x, placed_[i].y);
  }
  texture_->image = std::move(atlas);
  ++texture_->version;
  Publish();
}

void SpriteAtlas::Publish() {
  const int width = texture_->image.width, height = texture_->image.height;
  // The white sprite samples only the middle of its block, so filtering stays inside it.
  const Vector2 texel{1.0f / width, 1.0f / height};
  // Covers pixels 5 to 7 of a block that spans 4 to 8, leaving a white pixel on each side.
  white_.uvMin = {(kPadding + 1.0f) * texel.x, (kPadding + 1.0f) * texel.y};
  white_.uvMax = {(kPadding + kWhiteSize - 1.0f) * texel.x, (kPadding + kWhiteSize - 1.0f) * texel.y};
  white_.pixelSize = {kWhiteSize - 2.0f, kWhiteSize - 2.0f};

  // References handed out by Get point into this map, so they must not be kept across a Build or a
  // baked load.
  sprites_.clear();
  for (const Placed& p : placed_) {
    if (p.width == 0 || p.height == 0) continue;
    Sprite s;
    s.name = p.name;
    // The corners enclose the sprite alone, without its repeated edge: x = 12 and width 500 in a
    // 1024-wide atlas give u from 12/1024 to 0.5.
    s.uvMin = {p.x * texel.x, p.y * texel.y};
    s.uvMax = {(p.x + p.width) * texel.x, (p.y + p.height) * texel.y};
    s.pixelSize = {static_cast<float>(p.width), static_cast<float>(p.height)};
    s.border = p.border;
    sprites_.insert_or_assign(p.name, std::move(s));
  }
  for (const auto& [alias, target] : aliases_) {
    const auto it = sprites_.find(target);
    // A real sprite takes precedence over an alias of the same name. An alias without a target is
    // passed over but stays in aliases_, so a later Build can still resolve it.
    if (it == sprites_.end() || sprites_.count(alias)) continue;
    Sprite copy = it->second;
    copy.name = alias;
    sprites_.emplace(alias, std::move(copy));
  }
}

namespace {
// With both sides at most 16384, the pixel data is at most 2^30 bytes and every coordinate fits an
// int.
constexpr uint32_t kMaxBakedSide = 1 << 14;
}  // namespace

// Writes the fields in exactly the order LoadBaked reads them; a change to one needs the same
// change in the other and a new kBakedVersion. Descriptions and images still queued are not
// included, so Build comes first.
std::string SpriteAtlas::Bake() const {
  BakedWriter out;
  const Image& image = texture_->image;
  out.U32(static_cast<uint32_t>(image.width));
  out.U32(static_cast<uint32_t>(image.height));
  out.U32(static_cast<uint32_t>(placed_.size()));
  for (const Placed& p : placed_) {
    out.String(p.name);
    for (int v : {p.x, p.y, p.width, p.height}) out.U32(static_cast<uint32_t>(v));
    for (float v : {p.border.left, p.border.bottom, p.border.right, p.border.top}) out.F32(v);
  }
  out.U32(static_cast<uint32_t>(aliases_.size()));
  for (const auto& [alias, target] : aliases_) {
    out.String(alias);
    out.String(target);
  }
  out.Bytes(image.rgba.data(), image.rgba.size());
  return out.File(kBakedKind, kBakedVersion, sourceHash_);
}

// Reads everything into locals and touches the members after the last check, which is what leaves
// the atlas unchanged on failure.
bool SpriteAtlas::LoadBaked(std::string_view file, uint64_t sourceHash, std::string& problem) {
  BakedReader in(file, kBakedKind, kBakedVersion, sourceHash);
  uint32_t width = 0, height = 0, count = 0;
  in.U32(width) && in.U32(height) && in.U32(count);
  if (in.Ok() && (width == 0 || height == 0 || width > kMaxBakedSide || height > kMaxBakedSide))
    in.Fail("its size is out of range");
  std::vector<Placed> placed;
  // Stops at the first failed read, so a damaged count cannot keep the loop running.
  for (uint32_t i = 0; in.Ok() && i < count; ++i) {
    Placed p;
    // Holds x, y, width and height. The check below tests the size first, so width - box[2] cannot
    // wrap around: in a 1024-wide texture a sprite 500 wide may start at 524 at most.
    uint32_t box[4] = {};
    in.String(p.name) && in.U32(box[0]) && in.U32(box[1]) && in.U32(box[2]) && in.U32(box[3]) &&
        in.F32(p.border.left) && in.F32(p.border.bottom) && in.F32(p.border.right) && in.F32(p.border.top);
    // Every sprite lies inside the texture, so copying one out never reads past it.
    if (in.Ok() && (box[2] > width || box[3] > height || box[0] > width - box[2] || box[1] > height - box[3]))
      in.Fail("a sprite lies outside the texture");
    p.x = static_cast<int>(box[0]);
    p.y = static_cast<int>(box[1]);
    p.width = static_cast<int>(box[2]);
    p.height = static_cast<int>(box[3]);
    placed.push_back(std::move(p));
  }
  uint32_t aliasCount = 0;
  in.U32(aliasCount);
  std::map<std::string, std::string, std::less<>> aliases;
  for (uint32_t i = 0; in.Ok() && i < aliasCount; ++i) {
    std::string alias, target;
    if (in.String(alias) && in.String(target)) aliases.insert_or_assign(std::move(alias), std::move(target));
  }
  std::string_view pixels;
  // The pixel count follows from the size checked above and is not stored separately.
  in.Bytes(static_cast<std::size_t>(width) * height * 4, pixels);
  if (in.Ok() && !in.AtEnd()) in.Fail("it runs on past its pixels");
  if (!in.Ok()) {
    problem = in.Problem();
    return false;
  }
  Image& atlas = texture_->image;
  atlas.width = static_cast<int>(width);
  atlas.height = static_cast<int>(height);
  atlas.rgba.assign(pixels.begin(), pixels.end());
  ++texture_->version;
  placed_ = std::move(placed);
  aliases_ = std::move(aliases);
  Publish();
  return true;
}

const Sprite& SpriteAtlas::Get(std::string_view name) const {
  const auto it = sprites_.find(name);
  if (it != sprites_.end()) return it->second;
  const auto standIn = sprites_.find(kStandIn);
  // The insert succeeds once per name, which limits the warning to the first miss; warned_ is
  // mutable so that this const lookup can record it.
  if (warned_.insert(std::string(name)).second) {
    Log::Warning("SpriteAtlas: no sprite named '", name, "'; using ",
                 standIn != sprites_.end() ? "the stand-in" : "plain white");
  }
  return standIn != sprites_.end() ? standIn->second : white_;
}

std::vector<std::string> SpriteAtlas::Names() const {
  std::vector<std::string> names;
  names.reserve(sprites_.size());
  // Includes aliases, since Publish stores them as entries of their own; the map's order makes the
  // list sorted.
  for (const auto& entry : sprites_) names.push_back(entry.first);
  return names;
}

Image SpriteAtlas::Extract(std::string_view name) const {
  const auto it = sprites_.find(name);
  if (it == sprites_.end() || texture_->Released()) return {};
  const Sprite& s = it->second;
  const Image& atlas = texture_->image;
  // Undoes the division in Publish. Rounding matters: a product just under 12 would be cut to 11
  // by a plain cast and shift the copy by a pixel.
  const int x0 = static_cast<int>(std::lround(s.uvMin.x * atlas.width));
  const int y0 = static_cast<int>(std::lround(s.uvMin.y * atlas.height));
  Image out(static_cast<int>(s.pixelSize.x), static_cast<int>(s.pixelSize.y));
  for (int y = 0; y < out.height; ++y) std::copy_n(atlas.Pixel(x0, y0 + y), out.width * 4, out.Pixel(0, y));
  return out;
}

}  // namespace tw
