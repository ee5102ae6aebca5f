/*
 * Software version of drawing text quads, blending each one into the target image in layout order.
 * For each target pixel whose centre lies in a quad, it maps the centre back to an atlas texel,
 * takes the nearest one without filtering, tints it with the quad's colour and blends it over what
 * is there. Layout coordinates have y up while image rows run down, so both the atlas lookup and
 * the target row are flipped.
 */
#include "platform/text/text_blit.h"

#include <algorithm>
#include <cmath>

namespace tw {

void BlitTextLayout(const TextLayout& layout, const TextureSource& atlas, Image& target, Vector2 origin) {
  const Image& source = atlas.image;
  if (source.Empty() || target.Empty()) return;
  const bool coverage = source.channels == Image::kCoverage;
  for (const GlyphQuad& q : layout.quads) {
    const float x0 = origin.x + q.min.x, x1 = origin.x + q.max.x;
    const float y0 = origin.y + q.min.y, y1 = origin.y + q.max.y;
    if (x1 <= x0 || y1 <= y0) continue;
    const int px0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int px1 = std::min(target.width, static_cast<int>(std::ceil(x1)));
    const int py0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int py1 = std::min(target.height, static_cast<int>(std::ceil(y1)));
    for (int py = py0; py < py1; ++py) {
      const float cy = py + 0.5f;
      // Only pixel centres count, and the range is half-open, so quads sharing an edge never both
      // paint a pixel. A span from 2.6 to 4.4 visits pixels 2 to 4 but paints only 3, whose centre
      // is 3.5.
      if (cy < y0 || cy >= y1) continue;
      // The quad's top edge meets uvMin.y: atlas rows run downwards while the rect runs up.
      const float v = q.uvMin.y + (y1 - cy) / (y1 - y0) * (q.uvMax.y - q.uvMin.y);
      const int sy = std::clamp(static_cast<int>(v * source.height), 0, source.height - 1);
      for (int px = px0; px < px1; ++px) {
        const float cx = px + 0.5f;
        if (cx < x0 || cx >= x1) continue;
        const float u = q.uvMin.x + (cx - x0) / (x1 - x0) * (q.uvMax.x - q.uvMin.x);
        const int sx = std::clamp(static_cast<int>(u * source.width), 0, source.width - 1);
        // A coverage texel is white with its byte as alpha, as the renderer reads it.
        const uint8_t* p = source.Pixel(sx, sy);
        const uint8_t texel[4] = {coverage ? uint8_t{255} : p[0], coverage ? uint8_t{255} : p[1],
                                  coverage ? uint8_t{255} : p[2], coverage ? p[0] : p[3]};
        const float alpha = texel[3] / 255.0f * q.color.a;
        if (alpha <= 0) continue;
        uint8_t* dst = target.Pixel(px, target.height - 1 - py);
        const float src[3] = {texel[0] / 255.0f * q.color.r, texel[1] / 255.0f * q.color.g,
                              texel[2] / 255.0f * q.color.b};
        for (int c = 0; c < 3; ++c) {
          // Colour is weighted by alpha here, not beforehand: white at alpha 0.2 over black gives
          // 51.
          dst[c] = static_cast<uint8_t>(std::lround(src[c] * 255 * alpha + dst[c] * (1 - alpha)));
        }
        dst[3] = static_cast<uint8_t>(std::lround(255 * alpha + dst[3] * (1 - alpha)));
      }
    }
  }
}

}  // namespace tw
