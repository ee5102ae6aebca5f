/*
 * Checks that a camera effect stores named float parameters, answers a fallback for names that
 * were not set, and hands the renderer the same values in one object.
 */
#include "platform/camera/camera_effect.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace tw {
namespace {

TEST(CameraEffectTest, ParametersAreKeptByNameAndReplacedInPlace) {
  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  auto* effect = scene.CreateObject("Main Camera")->AddComponent<CameraEffect>();
  effect->SetKind(std::string(ScreenEffect::kDarkenOutsideCircle));
  EXPECT_FALSE(effect->HasFloat("_Radius"));
  EXPECT_FLOAT_EQ(effect->GetFloat("_Radius", 2.0f), 2.0f) << "unset answers the fallback";

  effect->SetFloat("_Radius", 0.3f);
  effect->SetFloat("_Center_X", 0.25f);
  effect->SetFloat("_Center_Y", 0.75f);
  effect->SetFloat("_Sharp", 10);
  // Sets a name that already has a value; the later one must win without adding a second entry.
  effect->SetFloat("_Radius", 0.05f);
  EXPECT_TRUE(effect->HasFloat("_Radius"));
  EXPECT_FLOAT_EQ(effect->GetFloat("_Radius"), 0.05f);
  EXPECT_FLOAT_EQ(effect->GetFloat("_Center_X"), 0.25f);
  EXPECT_FLOAT_EQ(effect->GetFloat("_Center_Y"), 0.75f);
  EXPECT_FLOAT_EQ(effect->GetFloat("_Sharp"), 10);
  // The lookup is case-sensitive, so the fallback comes back although "_Radius" is set.
  EXPECT_FLOAT_EQ(effect->GetFloat("_radius", -1), -1) << "names are exact";

  // What the renderer is handed is the same set, one entry per name.
  const ScreenEffect& handed = effect->Effect();
  EXPECT_EQ(handed.kind, ScreenEffect::kDarkenOutsideCircle);
  // Five calls set four different names. Lookups that answered with a fallback must not have left
  // entries behind either.
  EXPECT_EQ(handed.floats.size(), 4u);
  EXPECT_FLOAT_EQ(handed.Float("_Radius"), 0.05f);
}

}  // namespace
}  // namespace tw
