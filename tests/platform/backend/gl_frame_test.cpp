// The GL renderer's frame as a whole: the scene at a render scale below one, the interface drawn
// single-sampled at full size over it, a scene after the interface, interface buffers that are
// kept between frames but follow every change, the Low look drawn without multisampling,
// texture pixels freed once the GPU has them, and coverage textures read as white with alpha.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/backend/headless/frame_composer.h"
#include "platform/backend/sdl/sdl_offscreen_gl.h"
#include "platform/input/screen.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/render_system.h"
#include "tests/platform/backend/frame_checks.h"
#include "tests/support/toy_island.h"

namespace tw {
namespace {

constexpr int kWidth = 360, kHeight = 640;

// Both dialects: GLES 3.0 cannot stretch while it resolves, so its path differs most.
class GlFrame : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    context_ = SdlOffscreenGlFactory(GetParam()).CreateOffscreen(error_);
    if (!context_) GTEST_SKIP() << "no offscreen GL here: " << error_;
    Screen::SetSize(kWidth, kHeight);
    island_ = tidewater::fixtures::BuildIsland(engine_.Scenes().CreateRunningScene("Test"));
    engine_.Frame();
  }
  void TearDown() override {
    if (context_) context_->MakeCurrent();
    renderer_.reset();
  }
  GlRenderer& Renderer(float renderScale, int samples = 4, bool releasePixels = false) {
    GlRenderer::Options options;
    options.dialect = context_->Dialect();
    options.offscreen = true;
    options.renderScale = renderScale;
    options.samples = samples;
    options.releaseUploadedPixels = releasePixels;
    renderer_ = GlRenderer::Create(context_->Loader(), options, error_);
    EXPECT_TRUE(renderer_) << error_;
    return *renderer_;
  }
  Image Frame(const UiDrawList& ui) {
    composer_.Render(*renderer_, kWidth, kHeight, &ui);
    Image image;
    EXPECT_TRUE(renderer_->ReadPixels(image));
    return image;
  }

  std::string error_;
  std::unique_ptr<GlContext> context_;
  std::unique_ptr<GlRenderer> renderer_;
  Engine engine_;
  tidewater::fixtures::Island island_;
  FrameComposer composer_;
};

int PixelsApart(const Image& a, const Image& b, int tolerance) {
  int apart = 0;
  for (std::size_t i = 0; i < a.rgba.size(); ++i) apart += std::abs(a.rgba[i] - b.rgba[i]) > tolerance;
  return apart;
}

TEST_P(GlFrame, AReducedRenderScaleStretchesTheSceneAndKeepsTheInterfaceSharp) {
  UiDrawList ui;
  framecheck::BuildUi(ui, kWidth, kHeight, framecheck::Colours(island_.palette));
  Renderer(1);
  const Image full = Frame(ui);
  Renderer(0.5f);
  const Image half = Frame(ui);
  ASSERT_EQ(half.width, kWidth);
  ASSERT_EQ(half.height, kHeight);
  framecheck::ExpectIslandFrame(half, island_.palette);
  // The interface is drawn at full size either way: the same pixels, edges included.
  const framecheck::Layout colours = framecheck::Colours(island_.palette);
  // The quad spans pixels 21.6 to 93.6: the first and last pixel centres inside it are whole.
  for (float fx : {22.5f / kWidth, 0.1f, 93.2f / kWidth}) {
    EXPECT_TRUE(framecheck::Near(framecheck::At(half, fx, 0.83f), colours.quad, 1.0f / 255)) << fx;
  }
  // The scene is the same picture, only softer: few pixels far from the full-size frame's.
  EXPECT_LT(PixelsApart(full, half, 48), static_cast<int>(full.rgba.size() / 20));
  EXPECT_GT(PixelsApart(full, half, 0), 0) << "the scene was drawn at a quarter of the pixels";
}

TEST_P(GlFrame, ASceneAfterTheInterfaceIsDrawnOverIt) {
  GlRenderer& renderer = Renderer(1);
  const CameraView view = FrameComposer::MainView();
  SceneDrawList scene;
  RenderSystem::Current().Gather(view, scene);
  UiDrawList cover;
  framecheck::AddRect(cover, 0, 0, kWidth, kHeight, Color(1, 0, 1));
  renderer.BeginFrame(kWidth, kHeight, view.clearColor);
  renderer.DrawUi(cover);
  renderer.DrawScene(scene, view);
  renderer.EndFrame();
  Image image;
  ASSERT_TRUE(renderer.ReadPixels(image));
  // The island's grass, depth-tested against itself, covers the middle of the cover.
  int grass = 0, covered = 0;
  for (float fy = 0.3f; fy <= 0.45f; fy += 0.05f) {
    for (float fx = 0.3f; fx <= 0.7f; fx += 0.05f) {
      const Color c = framecheck::At(image, fx, fy);
      grass += c.g > c.r + 0.1f && c.g > c.b + 0.1f;
      covered += framecheck::Near(c, Color(1, 0, 1));
    }
  }
  EXPECT_GT(grass, 10);
  EXPECT_EQ(covered, 0);
}

TEST_P(GlFrame, KeptInterfaceBuffersFollowEveryChangeOfEachDraw) {
  Renderer(1);
  const Color sky = FrameComposer::MainView().clearColor;
  UiDrawList overlay;
  framecheck::AddRect(overlay, 0, kHeight - 20, 20, kHeight, Color(1, 0, 0));
  auto cornerColour = [&](const Image& image) { return framecheck::At(image, 0.01f, 0.99f); };
  const Image first = Frame(overlay);
  EXPECT_TRUE(framecheck::Near(cornerColour(first), Color(1, 0, 0)));
  EXPECT_EQ(Frame(overlay).rgba, first.rgba) << "the same interface again, from the kept buffers";

  overlay.vertices[0].color = overlay.vertices[1].color = overlay.vertices[2].color = overlay.vertices[3].color =
      Color(0, 0, 1);
  EXPECT_TRUE(framecheck::Near(cornerColour(Frame(overlay)), Color(0, 0, 1))) << "a new colour is uploaded";

  for (UiVertex& v : overlay.vertices) v.color.a = 0;
  EXPECT_TRUE(framecheck::Near(cornerColour(Frame(overlay)), sky)) << "faded out: nothing drawn";

  UiDrawList moved;
  framecheck::AddRect(moved, kWidth - 20, kHeight - 20, kWidth, kHeight, Color(0, 1, 0));
  const Image after = Frame(moved);
  EXPECT_TRUE(framecheck::Near(cornerColour(after), sky)) << "the old quad is gone";
  EXPECT_TRUE(framecheck::Near(framecheck::At(after, 0.99f, 0.99f), Color(0, 1, 0))) << "the new one is there";
}

TEST_P(GlFrame, TheLowLookDrawsTheSceneWithoutMultisampling) {
  const UiDrawList none;
  auto frame = [&](RenderQuality quality, int samples) {
    RenderSystem::Current().Lighting().quality = quality;
    Renderer(1, samples);
    Frame(none);  // a first frame at the other look leaves nothing behind either
    return Frame(none);
  };
  const Image lowSampled = frame(RenderQuality::Low, 4);
  EXPECT_EQ(lowSampled.rgba, frame(RenderQuality::Low, 1).rgba) << "Low asked for samples and took none";
  EXPECT_NE(frame(RenderQuality::High, 4).rgba, frame(RenderQuality::High, 1).rgba) << "High smooths its edges";
  // Switching looks from frame to frame of one renderer follows at once.
  RenderSystem::Current().Lighting().quality = RenderQuality::High;
  Renderer(1, 4);
  Frame(none);
  RenderSystem::Current().Lighting().quality = RenderQuality::Low;
  EXPECT_EQ(Frame(none).rgba, lowSampled.rgba);
}

TEST_P(GlFrame, AReleasableTextureGivesUpItsPixelsOnceUploadedAndStaysDrawable) {
  auto filled = [](Color c, bool releasable) {
    TextureSource t;
    t.image = Image(4, 4);
    for (std::size_t i = 0; i < t.image.rgba.size(); i += 4) {
      t.image.rgba[i] = static_cast<uint8_t>(c.r * 255);
      t.image.rgba[i + 1] = static_cast<uint8_t>(c.g * 255);
      t.image.rgba[i + 2] = static_cast<uint8_t>(c.b * 255);
      t.image.rgba[i + 3] = 255;
    }
    t.releasable = releasable;
    return t;
  };
  TextureSource red = filled(Color(1, 0, 0), true), blue = filled(Color(0, 0, 1), false);
  auto quads = [&] {
    UiDrawList ui;
    constexpr float top = kHeight, low = kHeight - 20, far = kWidth;
    const Vector2 left[4] = {{0, low}, {20, low}, {20, top}, {0, top}};
    const Vector2 right[4] = {{far - 20, low}, {far, low}, {far, top}, {far - 20, top}};
    ui.AddQuad(&red, left, {0, 0}, {1, 1}, Color(1, 1, 1));
    ui.AddQuad(&blue, right, {0, 0}, {1, 1}, Color(1, 1, 1));
    return ui;
  };
  auto expectDrawn = [&](const Image& image) {
    EXPECT_TRUE(framecheck::Near(framecheck::At(image, 0.01f, 0.99f), Color(1, 0, 0)));
    EXPECT_TRUE(framecheck::Near(framecheck::At(image, 0.99f, 0.99f), Color(0, 0, 1)));
  };

  Renderer(1, 1, /*releasePixels=*/false);
  expectDrawn(Frame(quads()));
  EXPECT_FALSE(red.Released()) << "only a renderer told to frees pixels";

  GlRenderer& renderer = Renderer(1, 1, /*releasePixels=*/true);
  expectDrawn(Frame(quads()));
  EXPECT_TRUE(red.Released());
  EXPECT_EQ(red.image.width, 4) << "the size stays";
  EXPECT_FALSE(blue.Released()) << "a texture not marked keeps its pixels";
  // Long unused textures leave the GPU; one whose pixels are gone could not come back, so it stays.
  for (int i = 0; i < 800; ++i) {
    renderer.BeginFrame(kWidth, kHeight, Color(0, 0, 0));
    renderer.EndFrame();
  }
  expectDrawn(Frame(quads()));
}

// The glyph atlas keeps coverage alone, a byte a texel: drawn, a texel is the vertex colour at that
// alpha, exactly as a white RGBA texel with that alpha would be, and an RGBA texture drawn after it
// still shows its own colours.
TEST_P(GlFrame, ACoverageTextureDrawsAsWhiteWithItsByteForAlpha) {
  TextureSource coverage;
  coverage.image = Image(3, 1, Image::kCoverage);
  coverage.image.rgba = {255, 128, 0};
  coverage.linearFilter = false;
  TextureSource white;
  white.image = Image(3, 1);
  for (int x = 0; x < 3; ++x) {
    uint8_t* p = white.image.Pixel(x, 0);
    p[0] = p[1] = p[2] = 255;
    p[3] = coverage.image.rgba[static_cast<std::size_t>(x)];
  }
  white.linearFilter = false;
  TextureSource green;
  green.image = Image(1, 1);
  green.image.rgba = {0, 255, 0, 255};
  const Color tint(1, 0.5f, 0, 1);
  auto band = [&](const TextureSource* texture, float y0, float y1, UiDrawList& ui) {
    const Vector2 back[4] = {{0, y0}, {kWidth, y0}, {kWidth, y1}, {0, y1}};
    ui.AddQuad(nullptr, back, {0, 0}, {1, 1}, Color(0, 0, 0));
    ui.AddQuad(texture, back, {0, 0}, {1, 1}, tint);
  };
  Renderer(1, 1);
  UiDrawList ui;
  band(&coverage, 0, 40, ui);
  band(&white, 40, 80, ui);
  const Vector2 corner[4] = {{0, kHeight - 20}, {20, kHeight - 20}, {20, kHeight}, {0, kHeight}};
  ui.AddQuad(&green, corner, {0, 0}, {1, 1}, Color(1, 1, 1));
  const Image image = Frame(ui);
  const float inCoverage = 20.0f / kHeight, inWhite = 60.0f / kHeight;
  const struct {
    float x;
    Color expected;
  } texels[] = {{1 / 6.0f, tint}, {3 / 6.0f, Color(128 / 255.0f, 64 / 255.0f, 0)}, {5 / 6.0f, Color(0, 0, 0)}};
  for (const auto& t : texels) {
    EXPECT_TRUE(framecheck::Near(framecheck::At(image, t.x, inCoverage), t.expected)) << "texel at " << t.x;
    EXPECT_TRUE(
        framecheck::Near(framecheck::At(image, t.x, inCoverage), framecheck::At(image, t.x, inWhite), 1.0f / 255))
        << "as the white texel at " << t.x;
  }
  EXPECT_TRUE(framecheck::Near(framecheck::At(image, 0.01f, 0.99f), Color(0, 1, 0))) << "an RGBA texture after it";
}

INSTANTIATE_TEST_SUITE_P(Dialects, GlFrame, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Gles30" : "Gl33"; });

}  // namespace
}  // namespace tw
