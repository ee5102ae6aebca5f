#pragma once
// Every sprite of the game in one RGBA texture: sprite descriptions (assets/sprites/*.json, see
// sprite_painter.h) are painted and packed; interface images then look sprites up by name (a
// description may list "aliases", more names for the same pixels). The texture's address stays
// fixed for the atlas's lifetime, so draw lists may keep it.
//
// Painting takes a while, so the build bakes the packed atlas (baked_file.h, "sprites.atlas") and
// LoadFolder reads that when it was made from the very descriptions in hand; the result is the
// same to the byte either way.
//
// The texture is releasable (image.h): a window's renderer frees its CPU pixels once it has them on
// the GPU. Extract, Bake and a later Build read them, so they serve tools and headless runs, which
// draw through no window: after the release Extract answers empty images.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vector.h"
#include "platform/render/image.h"
#include "platform/sprite/sprite_painter.h"

namespace tw {

class AssetSource;

/// 9-slice insets in pixels of the sprite: these edges keep their size when the sprite stretches.
struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool Any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
};

struct Sprite {
  std::string name;
  Vector2 uvMin;      // the top-left corner in the atlas (v = 0 at the top row, as UiDrawList takes it)
  Vector2 uvMax;      // the bottom-right corner
  Vector2 pixelSize;  // painted size in pixels
  SpriteBorder border;
};

class SpriteAtlas {
 public:
  /// The atlas is as wide as this (or as the widest sprite); it grows in height.
  static constexpr int kAtlasWidth = 1024;

  SpriteAtlas();
  SpriteAtlas(const SpriteAtlas&) = delete;
  SpriteAtlas& operator=(const SpriteAtlas&) = delete;

  /// Extension of a baked atlas: the one for folder "sprites" is "sprites.atlas".
  static constexpr std::string_view kBakedExtension = ".atlas";
  /// The kind and format version in a baked atlas's header (baked_file.h).
  static constexpr std::string_view kBakedKind = "atlas";
  static constexpr uint32_t kBakedVersion = 1;

  /// Builds the atlas of every *.json file in `folder` of `assets`, in name order: read from the
  /// baked atlas of that folder when this atlas is still empty and the baked file matches the
  /// files, else painted (one log line saying why the baked file was not used). Unreadable or
  /// malformed files log a line and are skipped; false when the folder holds none.
  [[nodiscard]] bool LoadFolder(const AssetSource& assets, std::string_view folder);
  /// As LoadFolder, but always paints: what the build bakes, and what a baked atlas must equal.
  [[nodiscard]] bool PaintFolder(const AssetSource& assets, std::string_view folder);
  /// The baked file of this atlas, stamped with the hash of the last folder loaded or painted.
  std::string Bake() const;
  /// Takes the whole atlas from `file`, a baked atlas of documents whose BakeSources hash is
  /// `sourceHash`. False when it does not match or is damaged: `problem` says why in a phrase and
  /// the atlas is as it was.
  bool LoadBaked(std::string_view file, uint64_t sourceHash, std::string& problem);
  /// Queues the groups and sprites of one JSON document (`source` names it in log lines); false
  /// (logged) when the text is not valid JSON. Takes effect at the next Build.
  bool AddDocument(std::string_view jsonText, std::string_view source = "inline");
  /// Queues a ready-made image under `name` (a later sprite of the same name replaces it).
  void AddImage(std::string name, Image image, SpriteBorder border = {});
  /// Paints every queued description and packs all sprites, old and new, into a fresh texture
  /// (version bumped).
  void Build();

  /// A sprite of this name, when the atlas has one, is drawn in place of missing names: a gap in
  /// the data shows as a visible mark instead of a blank square.
  static constexpr std::string_view kStandIn = "Missing";
  /// The sprite called `name`; a missing name logs once per name and answers the stand-in (the
  /// plain white sprite when there is none).
  const Sprite& Get(std::string_view name) const;
  bool Contains(std::string_view name) const { return sprites_.find(name) != sprites_.end(); }
  /// Sprite names in alphabetical order.
  std::vector<std::string> Names() const;
  /// The white sprite that stands in for missing names (also handy for plain colour quads).
  const Sprite& White() const { return white_; }

  const TextureSource& Texture() const { return *texture_; }
  /// The pixels of sprite `name` copied out of the atlas (empty when missing): for checks and tools.
  Image Extract(std::string_view name) const;

 private:
  struct Pending {
    std::string name;
    Image image;
    SpriteBorder border;
  };
  // An image packed into the texture (its pixels live only there).
  struct Placed {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    SpriteBorder border;
  };

  bool Load(const AssetSource& assets, std::string_view folder, bool takeBaked);
  // Parses the groups of a baked folder's documents, which a later document may draw.
  void TakeBakedGroups();
  // Fills sprites_ and white_ from placed_, aliases_ and the texture's size.
  void Publish();

  std::unique_ptr<TextureSource> texture_;
  SpriteGroups groups_;
  std::vector<std::pair<std::string, std::string>> bakedDocuments_;  // (path, text), groups not yet parsed
  std::vector<JsonValue> descriptions_;
  std::vector<Pending> images_;  // waiting for the next Build
  std::vector<Placed> placed_;
  uint64_t sourceHash_ = 0;
  std::map<std::string, std::string, std::less<>> aliases_;  // extra name -> sprite name
  std::map<std::string, Sprite, std::less<>> sprites_;
  Sprite white_;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace tw
