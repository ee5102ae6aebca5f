/*
 * Builds a small scene inside the test process and runs tap scripts on it through the headless
 * driver, counting clicks with button callbacks. A tap that succeeds leaves the driver's error
 * empty; one that fails ends the run with kCommandFailed and an error giving the script line, the
 * command and the reason. One driver serves the good script and then the failing ones, so the
 * click counts carry over between runs.
 */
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

TEST(DriverTap, TapClicksTheElementAtThePathAndOtherwiseStopsTheScriptNamingWhatIsWrong) {
  tw::Engine engine;
  tw::HeadlessHost host(engine);
  tw::SimulatedUtcClock clock;
  tw::Scene& scene = engine.Scenes().CreateRunningScene("Test");
  tw::GameObject* canvas = scene.CreateObject("Canvas");
  canvas->AddComponent<tw::CanvasScaler>();
  canvas->AddComponent<tw::Canvas>();
  // The three buttons are 200 by 120 and sit 600 apart vertically, so a tap on one cannot land on
  // another.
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
  ASSERT_EQ(driver.Run(ParseScript("tap Canvas/SignIn\n")), ExitCode::kOk);
  EXPECT_EQ(signIn, 1);
  EXPECT_EQ(driver.Error(), "");

  const struct {
    std::string path;
    std::string reason;
  } failures[] = {
      {"Canvas/Nope", "no element at that path"},
      {"Canvas/Hidden", "the element is hidden"},
      {"Island", "not an interface element"},
  };
  for (const auto& f : failures) {
    const ParsedScript script = ParseScript("wait 0\ntap " + f.path + "\ntap Canvas/SignIn\n");
    ASSERT_TRUE(script.error.empty()) << script.error;
    EXPECT_EQ(driver.Run(script), ExitCode::kCommandFailed);
    EXPECT_EQ(driver.Error(), "line 2: tap " + f.path + ": " + f.reason);
  }
  EXPECT_EQ(signIn, 1) << "a failed tap stops the script: the line after it never ran";
  EXPECT_EQ(other, 0);
  EXPECT_EQ(out.str(), "") << "the reason is the caller's to print, on standard error";
}

}  // namespace
}  // namespace tidewater::app
