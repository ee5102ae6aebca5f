/*
 * Paints single sprites from JSON text and checks a few chosen pixels instead of whole images. The
 * Paint helper parses the text and hands the value, with any shared groups, to PaintSprite. Layer
 * coordinates in the JSON are in view units, while the tests read image pixels; the two match
 * where no view is given. Broken or extreme layers are followed by a good one, whose pixels show
 * that painting carried on.
 */
#include "platform/sprite/sprite_painter.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/log/log.h"

namespace tw {
namespace {

// A parse error is reported as a test failure with its message, so a typo in a test's JSON is not
// mistaken for a painting fault. The check does not stop the helper, which still paints what was
// parsed.
PaintedSprite Paint(const std::string& json, const SpriteGroups& groups = {}) {
  const JsonParseResult r = ParseJson(json);
  EXPECT_TRUE(r.Ok()) << r.error;
  return PaintSprite(r.value, groups);
}

// A view of 20 by 10 on 40 by 20 pixels doubles every coordinate, so the second rectangle, from
// view x = 10, covers pixels from x = 20 on.
TEST(SpritePainterTest, LayersPaintInOrderScaledFromViewToPixels) {
  const PaintedSprite s = Paint(R"({"name": "T", "size": [40, 20], "view": [20, 10], "layers": [
      {"shape": "rect", "min": [0, 0], "size": [20, 10], "fill": "#0000ff"},
      {"shape": "rect", "min": [10, 0], "size": [10, 10], "fill": "#ff000080"}]})");
  ASSERT_EQ(s.image.width, 40);
  ASSERT_EQ(s.image.height, 20);
  const uint8_t* left = s.image.Pixel(5, 10);
  EXPECT_EQ(left[2], 255);
  EXPECT_EQ(left[0], 0);
  const uint8_t* right = s.image.Pixel(30, 10);  // half-transparent red over blue
  // 0x80 is 128 of 255, about 0.502: red gives 255 * 0.502 = 128 and the blue below keeps 127. In
  // the opposite order the opaque blue would hide the red entirely.
  EXPECT_NEAR(right[0], 128, 2);
  EXPECT_NEAR(right[2], 127, 2);
  EXPECT_EQ(right[3], 255);
}

TEST(SpritePainterTest, GradientsRunAlongTheirAxisAndClipsStayInside) {
  const PaintedSprite s = Paint(R"({"name": "G", "size": [32, 32], "layers": [
      {"shape": "circle", "center": [16, 16], "radius": 10, "id": "disc",
       "fill": {"from": [0, 6], "to": [0, 26], "colors": ["#ffffff", "#000000"]}},
      {"shape": "rect", "min": [0, 0], "size": [32, 32], "fill": "#00ff00", "opacity": 0.5, "clip": "disc"}]})");
  // Rows 8 and 24 are 16 apart on a ramp 20 long, so the grey falls by 0.8 * 255 = 204. The
  // half-opaque green halves that to 102, just above the 100 asked for.
  const uint8_t* top = s.image.Pixel(16, 8);
  const uint8_t* bottom = s.image.Pixel(16, 24);
  EXPECT_GT(top[0], bottom[0] + 100);    // white fading to black, both tinted green
  EXPECT_EQ(s.image.Pixel(2, 2)[3], 0);  // the clipped green stays within the disc
  // Green adds about 127 to its own channel and nothing to red, so this shows that the clipped
  // layer did paint inside the disc.
  EXPECT_GT(top[1], top[0]);
}

TEST(SpritePainterTest, GroupsTakeThePaletteOfTheirSprite) {
  SpriteGroups groups;
  // The group names its fill as $body and holds no colour. Both sprites use the same group, so the
  // first sprite's red must not stick to it.
  groups["dot"] = ParseJson(R"([{"shape": "circle", "center": [8, 8], "radius": 6, "fill": "$body"}])").value;
  const PaintedSprite red =
      Paint(R"({"name": "R", "size": [16, 16], "palette": {"body": "#ff0000"}, "layers": [{"group": "dot"}]})", groups);
  const PaintedSprite blue =
      Paint(R"({"name": "B", "size": [16, 16], "palette": {"body": "#0000ff"}, "layers": [{"group": "dot"}]})", groups);
  EXPECT_EQ(red.image.Pixel(8, 8)[0], 255);
  EXPECT_EQ(blue.image.Pixel(8, 8)[2], 255);
}

TEST(SpritePainterTest, BadLayersLogAndTheRestStillPaints) {
  LogCapture log;
  const PaintedSprite s = Paint(R"({"name": "Broken", "size": [16, 16], "border": [4, 2, 4, 2], "layers": [
      {"shape": "hexagon", "fill": "#ff0000"},
      {"shape": "circle", "center": [8, 8], "radius": 6, "fill": "not a colour"},
      {"group": "nowhere"},
      {"shape": "rect", "min": [0, 0], "size": [16, 16], "fill": "#00ff00"}]})");
  // One line for each of the three bad layers: an unknown shape, an unreadable colour and a group
  // that does not exist.
  EXPECT_EQ(log.Lines().size(), 3u);
  EXPECT_TRUE(log.Contains("Broken"));
  EXPECT_EQ(s.image.Pixel(8, 8)[1], 255);
  EXPECT_EQ(s.borderLeft, 4);
  EXPECT_EQ(s.borderBottom, 2);
}

// A float ends near 3.4e38, so 5e110 and 1e39 do not fit at all. 3e38 does fit, but the distance
// from -3e38 to 3e38 is 6e38 and overflows, so checking the inputs alone would not be enough.
TEST(SpritePainterTest, NumbersPastWhatAFloatHoldsLeaveTheRestOfTheSpritePainted) {
  // Each layer once reached a cast of an infinity or a NaN to an int (undefined), or asked for
  // billions of points.
  const char* layers[] = {
      R"({"shape": "path", "d": "M 0 0 Q 5e110 5 10 10 Z", "fill": "#ff0000"})",
      R"({"shape": "path", "d": "M -3e38 0 L 3e38 16 L 0 16 Z", "fill": "#ff0000"})",
      R"({"shape": "rect", "min": [-3e38, -3e38], "size": [3e38, 3e38], "fill": "#ff0000"})",
      R"({"shape": "star", "center": [8, 8], "tips": 2000000000, "outer": 6, "inner": 3, "fill": "#ff0000"})",
      R"({"shape": "arc", "center": [8, 8], "radius": 6, "from": 0, "to": 1e39, "fill": "#ff0000"})",
      R"({"shape": "circle", "center": [8, 8], "radius": 1e39, "fill": "#ff0000"})",
      R"({"shape": "circle", "center": [8, 8], "radius": 4, "blur": 1e30, "fill": "#ff0000"})",
  };
  for (const char* layer : layers) {
    // The green square is opaque and painted last, so pixel (1, 1) must be green whatever the odd
    // layer drew or left out.
    const PaintedSprite s = Paint(std::string(R"({"name": "Far", "size": [16, 16], "layers": [)") + layer +
                                  R"(, {"shape": "rect", "min": [0, 0], "size": [4, 4], "fill": "#00ff00"}]})");
    ASSERT_EQ(s.image.width, 16) << layer;
    EXPECT_EQ(s.image.Pixel(1, 1)[1], 255) << layer;
  }
}

TEST(SpritePainterTest, TransparentPixelsTakeTheirNeighboursColour) {
  // Linear filtering mixes in the colour of clear texels; black there would darken every edge.
  const PaintedSprite s = Paint(R"({"name": "E", "size": [16, 16], "layers": [
      {"shape": "rect", "min": [4, 4], "size": [8, 8], "fill": "#ffcc00"}]})");
  // The square covers columns 4 to 11, so column 3 is the clear pixel right beside it: alpha stays
  // 0 while the colour is the square's.
  const uint8_t* outside = s.image.Pixel(3, 8);
  EXPECT_EQ(outside[3], 0);
  EXPECT_EQ(outside[0], 0xff);
  EXPECT_EQ(outside[1], 0xcc);
}

}  // namespace
}  // namespace tw
