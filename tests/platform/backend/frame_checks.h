#pragma once
// The interface the backend tests draw over the island (a coloured quad and a half-filled bar,
// placed relative to the screen) and the checks that find them, and the sky, in a read-back frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "platform/render/image.h"
#include "platform/render/palette.h"
#include "platform/render/ui_draw_list.h"

namespace tw::framecheck {

struct Layout {
  Color quad, barBack, barFill;
};

inline Layout Colours(const Palette& p) { return {p.Get("uiAccent"), p.Get("uiBarBack"), p.Get("uiBarFill")}; }

inline void AddRect(UiDrawList& list, float x0, float y0, float x1, float y1, Color c) {
  const Vector2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  list.AddQuad(nullptr, corners, {0, 0}, {1, 1}, c);
}

/// The quad near the top-left, the bar near the bottom, in screen pixels (origin bottom-left).
inline void BuildUi(UiDrawList& list, int w, int h, const Layout& colours) {
  const auto W = static_cast<float>(w), H = static_cast<float>(h);
  AddRect(list, 0.06f * W, 0.80f * H, 0.26f * W, 0.86f * H, colours.quad);
  AddRect(list, 0.10f * W, 0.06f * H, 0.90f * W, 0.10f * H, colours.barBack);
  AddRect(list, 0.10f * W, 0.06f * H, 0.50f * W, 0.10f * H, colours.barFill);
}

/// The pixel at screen fraction (fx, fy), measured from the bottom-left like the layout.
inline Color At(const Image& image, float fx, float fy) {
  const int x = static_cast<int>(fx * static_cast<float>(image.width));
  const int y = image.height - 1 - static_cast<int>(fy * static_cast<float>(image.height));
  const uint8_t* p = image.Pixel(x, y);
  return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

inline ::testing::AssertionResult Near(Color actual, Color expected, float tolerance = 4.0f / 255) {
  const float d =
      std::max({std::fabs(actual.r - expected.r), std::fabs(actual.g - expected.g), std::fabs(actual.b - expected.b)});
  if (d <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << actual.r * 255 << ", " << actual.g * 255 << ", " << actual.b * 255
                                       << ") expected (" << expected.r * 255 << ", " << expected.g * 255 << ", "
                                       << expected.b * 255 << ")";
}

/// Checks a frame of the island with the test interface: not blank, sky at the top, grass in the
/// middle, the quad and both halves of the bar where the layout put them.
inline void ExpectIslandFrame(const Image& image, const Palette& palette) {
  ASSERT_FALSE(image.Empty());
  std::set<uint32_t> colours;
  for (int y = 0; y < image.height; y += 7) {
    for (int x = 0; x < image.width; x += 7) {
      const uint8_t* p = image.Pixel(x, y);
      colours.insert(static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]);
    }
  }
  EXPECT_GT(colours.size(), 50u) << "the frame looks blank";
  const Layout c = Colours(palette);
  EXPECT_TRUE(Near(At(image, 0.5f, 0.99f), palette.Get("sky"), 6.0f / 255)) << "sky at the top";
  EXPECT_TRUE(Near(At(image, 0.16f, 0.83f), c.quad)) << "the quad";
  EXPECT_TRUE(Near(At(image, 0.30f, 0.08f), c.barFill)) << "the filled half of the bar";
  EXPECT_TRUE(Near(At(image, 0.70f, 0.08f), c.barBack)) << "the empty half of the bar";
  int grass = 0, samples = 0;
  for (float fy = 0.35f; fy <= 0.65f; fy += 0.05f) {
    for (float fx = 0.2f; fx <= 0.8f; fx += 0.05f, ++samples) {
      const Color c = At(image, fx, fy);
      grass += c.g > c.r + 0.1f && c.g > c.b + 0.1f;
    }
  }
  EXPECT_GT(grass, samples / 3) << "the island's grass should fill much of the middle of the screen";
}

}  // namespace tw::framecheck
