// Shadows as a player sees them: the islander standing on a patch of grass, drawn offscreen
// through the real renderer at the High and the Low look, with and without the islander.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/backend/sdl/sdl_offscreen_gl.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/gl_sky.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "world/avatar_builder.h"

namespace {

constexpr int kWidth = 270, kHeight = 480;
const tw::Color kGrass = tw::Color::FromBytes(120, 190, 90);

// Both dialects: the shadow sampler is declared for GLES's precision rules too.
class SceneShadow : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    context_ = tw::SdlOffscreenGlFactory(GetParam()).CreateOffscreen(error_);
    if (!context_) GTEST_SKIP() << "no offscreen GL here: " << error_;
    tw::GlRenderer::Options options;
    options.dialect = context_->Dialect();
    options.offscreen = true;
    renderer_ = tw::GlRenderer::Create(context_->Loader(), options, error_);
    ASSERT_TRUE(renderer_) << error_;

    tw::GameObject* ground = scene_.CreateObject("Ground");
    auto* tile = ground->AddComponent<tw::MeshRenderer>();
    tile->SetShape(tw::MeshShape::Tile({30, 30}, 0.5f));
    tile->SetColor(kGrass);
    islander_ = tidewater::BuildFigure(scene_, nullptr, "Islander", tidewater::IslanderLook(), nullptr);
    tw::GameObject* eye = scene_.CreateObject("Camera");
    camera_ = eye->AddComponent<tw::Camera>();
    camera_->SetFieldOfView(42);
    eye->GetTransform().SetPosition({0, 5.5f, -5});
    eye->GetTransform().LookAt({0, 0.4f, 0.3f});
    engine_.Frame();
  }
  void TearDown() override {
    if (context_) context_->MakeCurrent();
    renderer_.reset();
  }

  tw::Image Frame(tw::RenderQuality quality) {
    tw::RenderSystem::Current().Lighting().quality = quality;
    const tw::CameraView view = camera_->View();
    tw::SceneDrawList list;
    tw::RenderSystem::Current().Gather(view, list);
    list.time = CloudlessTime();
    renderer_->BeginFrame(kWidth, kHeight, view.clearColor);
    renderer_->DrawScene(list, view);
    renderer_->EndFrame();
    tw::Image image;
    EXPECT_TRUE(renderer_->ReadPixels(image));
    return image;
  }

  // A moment when no cloud's shadow comes near the islander, so only the islander's shows.
  static float CloudlessTime() {
    const tw::Vector3 sun = tw::RenderSystem::Current().Lighting().sunDirection.Normalized();
    for (float t = 0;; t += 5) {
      bool clear = true;
      for (const tw::DrawInstance& puff : tw::SkyClouds::Puffs(t, {0, 0, 20})) {
        const tw::Vector3 p = puff.model.GetPosition();
        const tw::Vector3 onGround = p + sun * (p.y / -sun.y);
        clear = clear && std::hypot(onGround.x, onGround.z) > puff.model.Column3(0).Magnitude() + 6;
      }
      if (clear) return t;
    }
  }

  // The brightness of the pixel where `world` shows on screen.
  int Brightness(const tw::Image& image, tw::Vector3 world) const {
    const tw::Vector3 ndc = camera_->View().viewProjection.MultiplyPoint(world);
    const int x = static_cast<int>((ndc.x * 0.5f + 0.5f) * kWidth);
    const int y = static_cast<int>((1 - (ndc.y * 0.5f + 0.5f)) * kHeight);
    const uint8_t* p = image.Pixel(x, y);
    return p[0] + p[1] + p[2];
  }

  // Where the sun's ray past the islander's head meets the ground (beside its body, in view).
  tw::Vector3 HeadShadow() const {
    const tw::Vector3 sun = tw::RenderSystem::Current().Lighting().sunDirection.Normalized();
    const tw::Vector3 head{0, 1.1f, 0};
    return head + sun * (head.y / -sun.y);
  }

  std::string error_;
  std::unique_ptr<tw::GlContext> context_;
  std::unique_ptr<tw::GlRenderer> renderer_;
  tw::Engine engine_;
  tw::Scene& scene_ = engine_.Scenes().CreateRunningScene("Test");
  tw::GameObject* islander_ = nullptr;
  tw::Camera* camera_ = nullptr;
};

TEST_P(SceneShadow, TheSunsShadowDarkensTheGroundBesideTheIslanderOnlyAtTheHighLook) {
  const tw::Vector3 spot = HeadShadow();
  const tw::Vector3 open{-2.5f, 0, -1.5f};  // in the sun, away from everything
  const tw::Image high = Frame(tw::RenderQuality::High);
  const int shadowDraws = renderer_->Draws().shadow;
  const tw::Image low = Frame(tw::RenderQuality::Low);
  islander_->SetActive(false);
  const tw::Image empty = Frame(tw::RenderQuality::High);

  EXPECT_LT(Brightness(high, spot), Brightness(low, spot) * 85 / 100) << "no shadow where the head's falls";
  EXPECT_NEAR(Brightness(empty, spot), Brightness(low, spot), 12) << "without the islander the ground is lit";
  EXPECT_NEAR(Brightness(high, open), Brightness(low, open), 12) << "the open ground is lit alike in both looks";
  EXPECT_GT(shadowDraws, 0);
}

// The sun's map keeps what stood still from frame to frame: a caster that moves after standing
// still takes its shadow along, in the frame it moves and once it stands still again.
TEST_P(SceneShadow, TheSunsShadowFollowsTheIslanderThatMovesAfterStandingStill) {
  const tw::Vector3 spot = HeadShadow();
  const tw::Vector3 step{-1.2f, 0, 0};
  for (int i = 0; i < 3; ++i) Frame(tw::RenderQuality::High);
  islander_->GetTransform().SetPosition(step);
  engine_.Frame();
  const tw::Image moved = Frame(tw::RenderQuality::High);
  const tw::Image settled = Frame(tw::RenderQuality::High);
  const tw::Image low = Frame(tw::RenderQuality::Low);
  for (const tw::Image* frame : {&moved, &settled}) {
    SCOPED_TRACE(frame == &moved ? "the frame it moves" : "standing still again");
    EXPECT_NEAR(Brightness(*frame, spot), Brightness(low, spot), 12) << "the old shadow stayed behind";
    EXPECT_LT(Brightness(*frame, spot + step), Brightness(low, spot + step) * 85 / 100) << "no shadow where it went";
  }
}

TEST_P(SceneShadow, TheContactShadowDarkensTheGroundAtTheIslandersFeetInBothLooks) {
  const tw::Vector3 feet{0, 0, -0.22f};  // in front of the feet, within the disc
  for (const tw::RenderQuality quality : {tw::RenderQuality::Low, tw::RenderQuality::High}) {
    SCOPED_TRACE(quality == tw::RenderQuality::Low ? "low" : "high");
    islander_->SetActive(true);
    const tw::Image with = Frame(quality);
    islander_->GetComponent<tw::BlobShadow>()->SetEnabled(false);
    const tw::Image without = Frame(quality);
    islander_->GetComponent<tw::BlobShadow>()->SetEnabled(true);
    EXPECT_LT(Brightness(with, feet), Brightness(without, feet) * 90 / 100);
  }
}

INSTANTIATE_TEST_SUITE_P(Dialects, SceneShadow, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Gles30" : "Desktop33"; });

}  // namespace
