#pragma once
// Paints one sprite from its data description: shape layers drawn in order, each filled and/or
// outlined with a colour or a linear gradient, at an opacity, optionally blurred or clipped to an
// earlier layer. Bad layers are skipped with a log line; the rest of the sprite still paints.
//
// A sprite (coordinates in "view" units, y down, scaled to "size" pixels):
//   {"name": "Coin", "size": [128, 128], "view": [100, 100], "border": [l, b, r, t],
//    "palette": {"body": "#ffc61a"}, "layers": [ LAYER, ... ]}
// A layer:
//   {"shape": "circle", "center": [50, 50], "radius": 40,
//    "fill": "#rrggbb[aa]" | "$body" | {"from": [x, y], "to": [x, y], "colors": [c0, c1]},
//    "stroke": COLOUR, "width": 4, "opacity": 0.5, "blur": 3, "id": "body", "clip": "body",
//    "translate": [x, y], "rotate": deg, "scale": s | [sx, sy], "pivot": [x, y],
//    "repeat": 8, "step": 45}   (copies turned about the pivot, filled as one shape)
// Shapes: circle (center, radius), ellipse (center, radius [rx, ry]), rect (min, size, corner),
// polygon (points), star (center, tips, outer, inner, angle), ring (center, outer, inner),
// arc (center, radius, from, to, pie), path (d: "M x y L x y Q cx cy x y C c1x c1y c2x c2y x y Z",
// lower case relative). A layer {"group": "fish", "palette": {...}, transform...} draws a shared
// group of layers; "$key" as a colour or group name is looked up in the palette.

#include <map>
#include <string>

#include "platform/data/json.h"
#include "platform/render/image.h"

namespace tw {

/// Shared layer lists that sprites draw with {"group": name}.
using SpriteGroups = std::map<std::string, JsonValue, std::less<>>;

struct PaintedSprite {
  std::string name;
  Image image;                                                           // straight (not premultiplied) alpha
  int borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;  // 9-slice, pixels
};

/// Paints the sprite described by `description`; `groups` resolves group layers.
PaintedSprite PaintSprite(const JsonValue& description, const SpriteGroups& groups);

}  // namespace tw
