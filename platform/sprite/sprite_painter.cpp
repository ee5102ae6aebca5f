/*
 * Turns a sprite's JSON description into an 8-bit image by composing its layers in order on a
 * float canvas. PaintSprite works out the view-to-pixel map and hands the layer list to
 * PaintLayers, which calls PaintLayer for each entry; a group layer recurses into PaintLayers with
 * a merged palette and a combined transform. A shape layer is flattened to an outline, mapped to
 * pixels, rasterised to a coverage mask and blended with its paint. Context travels through the
 * whole recursion, so masks stored under an id can clip later layers, inside groups or out. Layer
 * order therefore decides both what covers what and which clips can be found.
 */
#include "platform/sprite/sprite_painter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/log/log.h"
#include "platform/sprite/coverage_mask.h"

namespace tw {

namespace {

// Premultiplied float colour per pixel while layers are composed.
struct Canvas {
  int width, height;
  std::vector<float> rgba;
  Canvas(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0.0f) {}
};

// A solid paint uses `from` alone; `to`, `start` and `end` matter just when `gradient` is set.
struct Paint {
  Color from;
  Color to;
  bool gradient = false;
  Vector2 start, end;  // pixels
};

// State shared by one PaintSprite call. It holds `groups` by reference, so the caller's map must
// outlive the painting.
struct Context {
  const SpriteGroups& groups;
  std::string spriteName;
  // Finished coverage by layer id. Groups share this one map, so an id used again, even by a
  // second use of the same group, replaces the earlier mask.
  std::map<std::string, CoverageMask, std::less<>> masks;
  int width, height;
  // Current group nesting; PaintLayer raises it around the recursion and uses it to stop a group
  // that contains itself.
  int depth = 0;
};

// Accepts a pair or a single number used for both axes: [3, 4] gives (3, 4) and 2 gives (2, 2).
// Anything else is nullopt, which lets callers chain value_or for defaults.
std::optional<Vector2> ReadVector(const JsonValue& v) {
  if (v.IsArray() && v.Size() == 2 && v[0].IsNumber() && v[1].IsNumber())
    return Vector2{v[0].AsFloat(), v[1].AsFloat()};
  if (v.IsNumber()) return Vector2{v.AsFloat(), v.AsFloat()};
  return std::nullopt;
}

// The layer's own placement: scale and rotate about the pivot, then move.
Affine2 LayerTransform(const JsonValue& layer, Vector2 defaultPivot) {
  const Vector2 pivot = ReadVector(layer["pivot"]).value_or(defaultPivot);
  Affine2 m;
  // Each later step multiplies on the left, so it acts after the earlier ones. With pivot (50,
  // 50), scale 2, rotate 90 and translate [10, 0], the point (60, 50) goes to (70, 50), then (50,
  // 70), then (60, 70).
  if (auto s = ReadVector(layer["scale"]))
    m = Affine2::Translation(pivot) * Affine2::Scaling(s->x, s->y) * Affine2::Translation(-pivot);
  if (layer["rotate"].IsNumber()) m = Affine2::Rotation(layer["rotate"].AsFloat(), pivot) * m;
  if (auto t = ReadVector(layer["translate"])) m = Affine2::Translation(*t) * m;
  return m;
}

// Reads path data into a VectorPath in one pass. It only views the text, which must stay alive
// until Run returns, and Run moves the path out, so a parser serves once.
class PathParser {
 public:
  PathParser(std::string_view d, float tolerance) : d_(d), path_(tolerance) {}

  std::optional<VectorPath> Run() {
    char command = 0;
    Vector2 current, start;
    while (SkipSeparators(), pos_ < d_.size()) {
      // Without a new letter the previous command stays in force, so "L 1 1 2 2" draws two lines.
      // Numbers before the first letter make the path unusable.
      if (std::isalpha(static_cast<unsigned char>(d_[pos_])))
        command = d_[pos_++];
      else if (command == 0)
        return std::nullopt;
      const bool relative = std::islower(static_cast<unsigned char>(command));
      // A copy of the point where the segment starts. All points of a relative curve are offsets
      // from it, not from each other: from (20, 20), "q 5 5 10 0" has its control at (25, 25) and
      // its end at (30, 20).
      const Vector2 base = relative ? current : Vector2{};
      switch (std::toupper(static_cast<unsigned char>(command))) {
        case 'M': {
          Vector2 p;
          if (!Point(p)) return std::nullopt;
          current = start = base + p;
          path_.MoveTo(current);
          // "m 10 10 5 0" therefore moves to (10, 10) and draws a line to (15, 10).
          command = relative ? 'l' : 'L';  // further pairs are line segments
          break;
        }
        case 'L': {
          Vector2 p;
          if (!Point(p)) return std::nullopt;
          current = base + p;
          path_.LineTo(current);
          break;
        }
        case 'H': {
          float x;
          if (!Number(x)) return std::nullopt;
          current.x = (relative ? current.x : 0) + x;
          path_.LineTo(current);
          break;
        }
        case 'V': {
          float y;
          if (!Number(y)) return std::nullopt;
          current.y = (relative ? current.y : 0) + y;
          path_.LineTo(current);
          break;
        }
        case 'Q': {
          Vector2 c, p;
          if (!Point(c) || !Point(p)) return std::nullopt;
          path_.QuadTo(base + c, base + p);
          current = base + p;
          break;
        }
        case 'C': {
          Vector2 c1, c2, p;
          if (!Point(c1) || !Point(c2) || !Point(p)) return std::nullopt;
          path_.CubicTo(base + c1, base + c2, base + p);
          current = base + p;
          break;
        }
        case 'Z':
          path_.Close();
          current = start;
          // Z reads no numbers, so keeping it in force would loop forever on a digit after it.
          // Clearing it makes such input fail at the top of the loop.
          command = 0;
          break;
        default:
          return std::nullopt;
      }
    }
    // A member is not moved implicitly on return, so without std::move the contours would be
    // copied.
    return std::move(path_);
  }

 private:
  void SkipSeparators() {
    while (pos_ < d_.size() && (std::isspace(static_cast<unsigned char>(d_[pos_])) || d_[pos_] == ',')) ++pos_;
  }
  bool Number(float& out) {
    SkipSeparators();
    if (pos_ >= d_.size()) return false;
    // strtof needs a terminated string, which a view does not promise, so a short piece is copied.
    // Parsing stops where the number ends, so "10-5" reads as 10 and then -5 with no separator.
    const std::string rest(d_.substr(pos_, 32));
    char* end = nullptr;
    out = std::strtof(rest.c_str(), &end);
    if (end == rest.c_str()) return false;
    pos_ += static_cast<std::size_t>(end - rest.c_str());
    return true;
  }
  bool Point(Vector2& p) { return Number(p.x) && Number(p.y); }

  std::string_view d_;
  std::size_t pos_ = 0;
  VectorPath path_;
};

// The outline of a layer in view units; nullopt (logged by the caller) when the data is unusable.
std::optional<VectorPath> BuildShape(const JsonValue& layer, float tolerance) {
  // Each branch also tests the fields it cannot do without, so a known shape with a missing field
  // falls through to the final nullopt just like an unknown name. Optional fields take defaults: a
  // star with only a center gets 5 tips and radii 10 and 5.
  const std::string shape = layer["shape"].AsString();
  const auto center = ReadVector(layer["center"]);
  if (shape == "circle" && center && layer["radius"].IsNumber()) {
    return VectorPath::Circle(*center, layer["radius"].AsFloat(), tolerance);
  }
  if (shape == "ellipse" && center) {
    if (auto r = ReadVector(layer["radius"])) return VectorPath::Ellipse(*center, *r, tolerance);
  }
  if (shape == "rect") {
    const auto min = ReadVector(layer["min"]);
    const auto size = ReadVector(layer["size"]);
    if (min && size) return VectorPath::RoundedRect(*min, *size, layer["corner"].AsFloat(0), tolerance);
  }
  if (shape == "polygon" && layer["points"].Size() >= 3) {
    std::vector<Vector2> points;
    for (const JsonValue& p : layer["points"].Items()) {
      auto v = ReadVector(p);
      // One bad point rejects the whole polygon, since dropping it would silently change the
      // outline.
      if (!v) return std::nullopt;
      points.push_back(*v);
    }
    return VectorPath::Polygon(points);
  }
  if (shape == "star" && center) {
    return VectorPath::Star(*center, layer["tips"].AsInt(5), layer["outer"].AsFloat(10), layer["inner"].AsFloat(5),
                            layer["angle"].AsFloat(0));
  }
  if (shape == "ring" && center) {
    return VectorPath::Ring(*center, layer["outer"].AsFloat(10), layer["inner"].AsFloat(5), tolerance);
  }
  if (shape == "arc" && center) {
    if (auto r = ReadVector(layer["radius"])) {
      return VectorPath::Arc(*center, *r, layer["from"].AsFloat(0), layer["to"].AsFloat(360),
                             layer["pie"].AsBool(false), tolerance);
    }
  }
  // Any string returned by value here lives until the end of this full expression, so the parser's
  // view stays valid through Run.
  if (shape == "path" && layer["d"].IsString()) return PathParser(layer["d"].AsString(), tolerance).Run();
  return std::nullopt;
}

std::optional<Color> ResolveColor(const JsonValue& value, const JsonValue& palette) {
  std::string text = value.AsString();
  // A single lookup: a palette entry that is itself a "$" name is not followed further.
  if (!text.empty() && text[0] == '$') text = palette[std::string_view(text).substr(1)].AsString();
  return Color::FromHex(text);
}

std::optional<Paint> ResolvePaint(const JsonValue& value, const JsonValue& palette, const Affine2& toPixels) {
  Paint paint;
  if (value.IsObject()) {
    const auto from = ReadVector(value["from"]);
    const auto to = ReadVector(value["to"]);
    const auto c0 = ResolveColor(value["colors"][0], palette);
    const auto c1 = ResolveColor(value["colors"][1], palette);
    if (!from || !to || !c0 || !c1) return std::nullopt;
    paint.gradient = true;
    paint.from = *c0;
    paint.to = *c1;
    // Gradient ends go through `toPixels` but not the layer's own transform. Rotating or moving a
    // layer leaves its gradient where it was, while a group's transform, already part of
    // `toPixels`, carries it along.
    paint.start = toPixels.Apply(*from);
    paint.end = toPixels.Apply(*to);
    return paint;
  }
  const auto c = ResolveColor(value, palette);
  if (!c) return std::nullopt;
  paint.from = paint.to = *c;
  return paint;
}

// Source-over blending of one paint through one mask. Half-opaque red on an empty canvas stores
// (0.5, 0, 0, 0.5); half-opaque blue over that gives (0.25, 0, 0.5, 0.75).
void Composite(Canvas& canvas, const CoverageMask& mask, const Paint& paint, float opacity) {
  const Vector2 axis = paint.end - paint.start;
  // The floor avoids dividing by zero when both gradient ends coincide; t is then 0 and `from`
  // fills the shape.
  const float axisLength2 = std::max(axis.SqrMagnitude(), 1e-6f);
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      const float cover = mask.At(x, y);
      if (cover <= 0) continue;
      Color c = paint.from;
      if (paint.gradient) {
        const Vector2 p{x + 0.5f, y + 0.5f};
        // Projects the pixel centre onto the gradient axis. From (0, 0) to (100, 0), pixel x = 24
        // gives 2450 / 10000 = 0.245; pixels beyond either end keep that end's colour.
        const float t = std::clamp(Vector2::Dot(p - paint.start, axis) / axisLength2, 0.0f, 1.0f);
        c = Color::LerpUnclamped(paint.from, paint.to, t);
      }
      const float a = std::clamp(c.a * opacity * cover, 0.0f, 1.0f);
      float* dst = &canvas.rgba[(static_cast<std::size_t>(y) * canvas.width + x) * 4];
      dst[0] = c.r * a + dst[0] * (1 - a);
      dst[1] = c.g * a + dst[1] * (1 - a);
      dst[2] = c.b * a + dst[2] * (1 - a);
      dst[3] = a + dst[3] * (1 - a);
    }
  }
}

// Returns `base` with the entries of `over` replaced or added; `base` itself is untouched, so
// sibling layers still see the outer palette.
JsonValue MergePalette(const JsonValue& base, const JsonValue& over) {
  if (!over.IsObject()) return base;
  std::vector<JsonValue::Member> members = base.Members();
  // Not a structured binding: clang before 16 cannot capture one in the lambda below.
  for (const JsonValue::Member& member : over.Members()) {
    const std::string& key = member.first;
    const JsonValue& value = member.second;
    // A group's palette may name the sprite's colours ("$body"), so resolve against the base.
    JsonValue resolved = value;
    const std::string text = value.AsString();
    // Looking in `base`, not in the half-merged list, makes the result independent of entry order:
    // {"a": "$b", "b": "$a"} swaps the two colours.
    if (!text.empty() && text[0] == '$') resolved = base[std::string_view(text).substr(1)];
    auto it = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.first == key; });
    if (it != members.end())
      it->second = resolved;
    else
      members.emplace_back(key, resolved);
  }
  return JsonValue::MakeObject(std::move(members));
}

// Declared ahead because PaintLayer and PaintLayers call each other.
void PaintLayers(Canvas& canvas, const JsonValue& layers, const JsonValue& palette, const Affine2& toPixels,
                 Context& ctx);

void PaintLayer(Canvas& canvas, const JsonValue& layer, const JsonValue& palette, const Affine2& toPixels, Context& ctx,
                int index) {
  if (layer["group"].IsString()) {
    std::string name = layer["group"].AsString();
    // "$key" picks the group from the palette, so one shared drawing can vary its details.
    if (!name.empty() && name[0] == '$') name = palette[std::string_view(name).substr(1)].AsString();
    const auto it = ctx.groups.find(name);
    // The depth test ends endless recursion when a group draws itself, directly or through another
    // group.
    if (it == ctx.groups.end() || ctx.depth > 8) {
      Log::Warning("Sprite ", ctx.spriteName, ": layer ", index, " uses unknown group '", name, "'");
      return;
    }
    ++ctx.depth;
    // The group's transform is applied before `toPixels`, so its numbers are in the units of the
    // list that uses it. Its pivot defaults to the origin, as a group has no center.
    PaintLayers(canvas, it->second, MergePalette(palette, layer["palette"]), toPixels * LayerTransform(layer, {}), ctx);
    --ctx.depth;
    return;
  }

  // The floor keeps the tolerance finite when the view or a group is squashed to nothing. At 4
  // pixels per unit the tolerance becomes 0.0125 units, which is 0.05 pixels.
  const float lengthScale = std::max(toPixels.LengthScale(), 1e-3f);
  // Flatten finely enough for the final pixel size, whatever the view scale.
  const float tolerance = 0.05f / lengthScale;
  std::optional<VectorPath> shape = BuildShape(layer, tolerance);
  if (!shape) {
    Log::Warning("Sprite ", ctx.spriteName, ": layer ", index, " has no usable shape '", layer["shape"].AsString(),
                 "'");
    return;
  }
  // Scaling and rotation turn about the shape's center unless "pivot" is given; shapes without a
  // center use the origin.
  const Vector2 pivot = ReadVector(layer["center"]).value_or(Vector2{});
  const Affine2 m = toPixels * LayerTransform(layer, pivot);
  // "repeat": copies turned about "pivot" by "step" degrees each (gear teeth, petals, rays),
  // filled as one outline.
  const int copies = std::clamp(layer["repeat"].AsInt(1), 1, 64);
  const Vector2 repeatPivot = ReadVector(layer["pivot"]).value_or(pivot);
  const float step = layer["step"].AsFloat(360.0f / copies);
  VectorPath pixels = shape->Transformed(m);
  // The turn is applied before `m`, in the layer's own coordinates, so "translate" moves the whole
  // ring of copies. Eight copies default to steps of 45 degrees, and one mask and one Composite
  // serve them all.
  for (int i = 1; i < copies; ++i) pixels.Append(shape->Transformed(m * Affine2::Rotation(step * i, repeatPivot)));
  const float opacity = std::clamp(layer["opacity"].AsFloat(1), 0.0f, 1.0f);
  // Blur follows the view and group scale but not the layer's own "scale", whereas the stroke
  // width below uses `m` and follows both.
  const float blur = layer["blur"].AsFloat(0) * lengthScale;

  auto finish = [&](CoverageMask& mask) {
    // Blurring comes before clipping so that the softened edge cannot spill past the clip mask. An
    // unknown clip id leaves the mask unclipped and the layer is still painted.
    if (blur > 0) mask.Blur(blur);
    if (layer["clip"].IsString()) {
      const auto it = ctx.masks.find(layer["clip"].AsString());
      if (it != ctx.masks.end())
        mask.Intersect(it->second);
      else
        Log::Warning("Sprite ", ctx.spriteName, ": layer ", index, " clips to unknown id '", layer["clip"].AsString(),
                     "'");
    }
  };

  // Kept beyond the fill so that an "id" can reuse it instead of rasterising again.
  std::optional<CoverageMask> fillMask;
  if (!layer["fill"].IsNull()) {
    const auto paint = ResolvePaint(layer["fill"], palette, toPixels);
    if (!paint) {
      Log::Warning("Sprite ", ctx.spriteName, ": layer ", index, " has a bad fill");
    } else {
      fillMask = CoverageMask::Fill(pixels, ctx.width, ctx.height);
      finish(*fillMask);
      Composite(canvas, *fillMask, *paint, opacity);
    }
  }
  // Painted after the fill, so the stroke lies on top of it. Opacity is applied to each
  // separately, so a translucent stroke shows the fill beneath.
  if (!layer["stroke"].IsNull()) {
    const auto paint = ResolvePaint(layer["stroke"], palette, toPixels);
    const float width = layer["width"].AsFloat(2) * m.LengthScale();
    if (!paint) {
      Log::Warning("Sprite ", ctx.spriteName, ": layer ", index, " has a bad stroke");
    } else {
      CoverageMask strokeMask = CoverageMask::Stroke(pixels, width, ctx.width, ctx.height);
      finish(strokeMask);
      Composite(canvas, strokeMask, *paint, opacity);
    }
  }
  if (layer["id"].IsString()) {
    // A layer with an id but no usable fill still gets a mask, so it can serve purely as a clip
    // shape. The mask holds coverage after blur and clip, without opacity, colour or stroke.
    if (!fillMask) {
      fillMask = CoverageMask::Fill(pixels, ctx.width, ctx.height);
      finish(*fillMask);
    }
    // Stored last, so a layer can clip only to masks finished before it.
    ctx.masks.insert_or_assign(layer["id"].AsString(), std::move(*fillMask));
  }
}

void PaintLayers(Canvas& canvas, const JsonValue& layers, const JsonValue& palette, const Affine2& toPixels,
                 Context& ctx) {
  int index = 0;
  // The index restarts in every group, so a warning gives the position within the innermost list.
  for (const JsonValue& layer : layers.Items()) PaintLayer(canvas, layer, palette, toPixels, ctx, index++);
}

// Under linear filtering the colour of transparent texels bleeds into the edge; giving them
// the colour of their visible neighbours stops dark fringes around every icon.
void BleedColor(Image& image) {
  for (int pass = 0; pass < 2; ++pass) {
    // Reading from a copy limits the spread to one texel per pass; reading the image being written
    // would smear colour along the scan direction.
    const Image source = image;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        if (source.Pixel(x, y)[3] != 0) continue;
        int sum[3] = {0, 0, 0}, count = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height) continue;
            const uint8_t* n = source.Pixel(nx, ny);
            // Transparent black means no colour yet, so it is left out of the average. Transparent
            // texels coloured by the first pass do count, which carries the colour a second texel
            // outwards. Alpha is never changed.
            if (n[3] == 0 && (n[0] | n[1] | n[2]) == 0) continue;
            for (int k = 0; k < 3; ++k) sum[k] += n[k];
            ++count;
          }
        }
        if (count == 0) continue;
        uint8_t* p = image.Pixel(x, y);
        for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(sum[k] / count);
      }
    }
  }
}

// Rounds to nearest, so 0.5 becomes 128; truncating would darken the image slightly.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

PaintedSprite PaintSprite(const JsonValue& description, const SpriteGroups& groups) {
  PaintedSprite out;
  out.name = description["name"].AsString();
  const Vector2 size = ReadVector(description["size"]).value_or(Vector2{64, 64});
  const int width = std::clamp(static_cast<int>(std::lround(size.x)), 1, 2048);
  const int height = std::clamp(static_cast<int>(std::lround(size.y)), 1, 2048);
  // Falls back to the size as requested, not as clamped: a size of 4096 without a view paints at
  // 2048 with scale 0.5, so the drawing shrinks instead of being cut off.
  const Vector2 view = ReadVector(description["view"]).value_or(Vector2{size.x, size.y});
  const Vector2 scale{width / std::max(view.x, 1e-3f), height / std::max(view.y, 1e-3f)};
  const Affine2 toPixels = Affine2::Scaling(scale.x, scale.y);

  Canvas canvas(width, height);
  Context ctx{groups, out.name, {}, width, height};
  PaintLayers(canvas, description["layers"], description["palette"], toPixels, ctx);

  out.image = Image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float* src = &canvas.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      uint8_t* dst = out.image.Pixel(x, y);
      const float a = src[3];
      // Undoes the premultiplication: (0.25, 0, 0.5, 0.75) becomes bytes (85, 0, 170, 191).
      // Near-zero alpha yields plain black, which BleedColor then recognises as empty.
      const float inv = a > 1e-6f ? 1.0f / a : 0.0f;
      dst[0] = ToByte(src[0] * inv);
      dst[1] = ToByte(src[1] * inv);
      dst[2] = ToByte(src[2] * inv);
      dst[3] = ToByte(a);
    }
  }
  BleedColor(out.image);

  const JsonValue& border = description["border"];
  if (border.IsArray() && border.Size() == 4) {
    auto px = [&](std::size_t i, float s) {
      // Borders scale per axis from view units: 10 in a 100-unit view painted at 128 pixels gives
      // 12.8, rounded to 13. Negative values become 0.
      return std::max(0, static_cast<int>(std::lround(border[i].AsFloat(0) * s)));
    };
    out.borderLeft = px(0, scale.x);
    out.borderBottom = px(1, scale.y);
    out.borderRight = px(2, scale.x);
    out.borderTop = px(3, scale.y);
  }
  return out;
}

}  // namespace tw
