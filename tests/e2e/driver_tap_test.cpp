#include <gtest/gtest.h>

#include <sstream>

#include "app/driver/headless_driver.h"
#include "app/driver/script.h"
#include "platform/backend/headless/headless_host.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"

namespace tidewater::app {
namespace {

TEST(DriverTap, TapClicksTheElementAtThePathAndNamesWhatIsWrongOtherwise) {
  tw::Engine engine;
  tw::HeadlessHost host(engine);
  tw::SimulatedUtcClock clock;
  tw::Scene& scene = engine.Scenes().CreateRunningScene("Test");
  tw::GameObject* canvas = scene.CreateObject("Canvas");
  canvas->AddComponent<tw::CanvasScaler>();
  canvas->AddComponent<tw::Canvas>();
  auto makeButton = [&](const char* name, tw::Vector2 at) {
    tw::GameObject* go = scene.CreateObject(name, canvas);
    auto* rect = go->AddComponent<tw::RectTransform>();
    rect->SetSizeDelta({200, 120});
    rect->SetAnchoredPosition(at);
    go->AddComponent<tw::UiImage>();
    return go->AddComponent<tw::Button>();
  };
  int signIn = 0, other = 0;
  makeButton("SignIn", {-300, 600})->OnClick().Add([&] { ++signIn; });
  makeButton("Other", {300, -600})->OnClick().Add([&] { ++other; });
  makeButton("Hidden", {0, 0})->GetGameObject().SetActive(false);
  scene.CreateObject("Island");
  host.Step();

  std::ostringstream out;
  HeadlessDriver driver(engine, host, clock, DriverHooks{}, out);
  const ParsedScript script = ParseScript("tap Canvas/SignIn\ntap Canvas/Nope\ntap Canvas/Hidden\ntap Island\n");
  ASSERT_TRUE(script.error.empty()) << script.error;
  driver.Run(script);
  EXPECT_EQ(signIn, 1);
  EXPECT_EQ(other, 0);
  const std::string text = out.str();
  EXPECT_NE(text.find("line 2: tap Canvas/Nope: no element at that path"), std::string::npos) << text;
  EXPECT_NE(text.find("line 3: tap Canvas/Hidden: the element is hidden"), std::string::npos) << text;
  EXPECT_NE(text.find("line 4: tap Island: not an interface element"), std::string::npos) << text;
}

}  // namespace
}  // namespace tidewater::app
