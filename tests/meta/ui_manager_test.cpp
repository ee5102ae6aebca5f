/*
 * Builds a small canvas by hand, attaches a UiManager to it and checks what its calls do to texts,
 * fill amounts, sizes, colours and active flags. The fixture's constructor does the whole setup
 * anew for each test; the tests then move game time on through the engine and read the widgets
 * through pointers the fixture kept. The preferences store and the language are reached through
 * static calls, so the fixture binds its own store and puts the previous one back at the end. The
 * last test drives the counters through a BagManager instead of calling the manager.
 */
#include "meta/ui_manager.h"

#include <gtest/gtest.h>

#include "economy/bag_manager.h"
#include "platform/core/engine.h"
#include "platform/l10n/localization.h"
#include "platform/storage/prefs_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "tests/support/test_assets.h"

namespace tidewater {
namespace {

class UiManagerTest : public ::testing::Test {
 protected:
  UiManagerTest() : scene(engine.Scenes().CreateRunningScene("Game")) {
    previous = tw::PrefsStore::Bind(&store);
    EXPECT_TRUE(tw::Localization::Instance().LoadFolder(tw::test::SourceAssets(), "l10n"));
    tw::Localization::Instance().SetCurrentLanguage("English");
    canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<tw::CanvasScaler>();
    canvas->AddComponent<tw::Canvas>();
    hud = Element("Ui", canvas);
    tw::GameObject* gold = Element(UiManager::kGold, Element(UiManager::kLeftContent, hud));
    goldText = Element(UiManager::kNum, gold)->AddComponent<tw::UiText>();
    plot = Element("Plot", hud);
    plotText = Element(UiManager::kNum, plot)->AddComponent<tw::UiText>();
    Element(UiManager::kIcon, plot)->AddComponent<tw::UiImage>();
    bar = Element("UnlockBar", hud)->AddComponent<tw::UiImage>();
    barText = Element("Label", hud)->AddComponent<tw::UiText>();
    toggle = Element("BagListChange", hud);
    // Replaces the 100 by 40 that Element gives, because the price list test expects exactly this
    // size back after the second press and a width of 200 after the first.
    toggle->GetComponent<tw::RectTransform>()->SetSizeDelta({256, 72});
    Element(UiManager::kPriceList, toggle);
    Element(UiManager::kPriceListClose, toggle)->SetActive(false);
    black = Element("BlackPanel", canvas)->AddComponent<tw::UiImage>();
    black->SetColor(tw::Color(0, 0, 0, 0));
    guide = Element("Guide", hud);
    guide->SetActive(false);

    // The references are the scene builder's, set before the creation step makes the child lookups.
    tw::GameObject* managers = scene.CreateObject("Managers");
    // Adding the component to an inactive object puts its creation step off until SetActive(true)
    // below, by which time the fields are filled.
    managers->SetActive(false);
    manager = managers->AddComponent<UiManager>();
    manager->ui = hud;
    manager->plot = plot;
    manager->unlockProgressImage = bar;
    manager->unlockProgressText = barText;
    manager->bagListChange = toggle;
    manager->blackPanel = black;
    manager->guide = guide;
    managers->SetActive(true);
  }
  ~UiManagerTest() override { tw::PrefsStore::Bind(previous); }

  tw::GameObject* Element(const char* name, tw::GameObject* parent) {
    tw::GameObject* g = scene.CreateObject(name, parent);
    g->AddComponent<tw::RectTransform>()->SetSizeDelta({100, 40});
    return g;
  }

  // Members are destroyed in reverse order, so the store declared here outlives the engine. The
  // engine in turn must stay above the scene reference, which the constructor initialises from it.
  tw::PrefsStore store;
  tw::PrefsStore* previous = nullptr;
  tw::Engine engine;
  tw::Scene& scene;
  tw::GameObject *canvas, *hud, *plot, *toggle, *guide;
  tw::UiText *goldText, *plotText, *barText;
  tw::UiImage *bar, *black;
  UiManager* manager = nullptr;
};

TEST_F(UiManagerTest, ThePlotCounterHidesAtZeroPopsInAtOneAndStandsAbove) {
  manager->RefreshPlotNum(2);
  EXPECT_TRUE(plot->ActiveSelf());
  EXPECT_EQ(plot->GetTransform().LocalScale(), tw::Vector3::One());
  EXPECT_EQ(plotText->Text(), "2");
  manager->RefreshPlotNum(1);  // falling from 2 to 1 pops it again
  EXPECT_EQ(plot->GetTransform().LocalScale(), tw::Vector3::Zero());
  // The pop starts from scale zero and has to reach full size within 0.35 s of game time.
  engine.Advance(0.35);
  EXPECT_NEAR(plot->GetTransform().LocalScale().x, 1.0f, 1e-4);
  manager->RefreshPlotNum(0);
  EXPECT_FALSE(plot->ActiveSelf());
  EXPECT_EQ(plotText->Text(), "0");
}

TEST_F(UiManagerTest, TheLandBarShowsItsShareAndAPercentWithTwoDecimals) {
  // The fill is now / max and the label is the same share in percent: 3 of 12 gives 0.25 and
  // 25.00%, while 1 of 3 is cut to 33.33%.
  const struct {
    int now, max;
    float fill;
    const char* label;
  } cases[] = {{3, 12, 0.25f, "Island 25.00%"}, {12, 12, 1.0f, "Island 100.00%"}, {1, 3, 1.0f / 3, "Island 33.33%"}};
  for (const auto& c : cases) {
    manager->RefreshUnlockProgress(c.now, c.max);
    EXPECT_FLOAT_EQ(bar->FillAmount(), c.fill) << c.now << "/" << c.max;
    EXPECT_EQ(barText->Text(), c.label);
  }
  tw::Localization::Instance().SetCurrentLanguage("Chinese");
  manager->RefreshUnlockProgress(3, 12);
  EXPECT_EQ(barText->Text(), "岛屿 25.00%");
  // The language belongs to the shared Localization instance, not to this fixture, so it would
  // otherwise stay Chinese after the test.
  tw::Localization::Instance().SetCurrentLanguage("English");
}

TEST_F(UiManagerTest, TwoPressesOfThePriceListRestoreTheFirstState) {
  manager->ClickPriceList();
  engine.Advance(0.2);
  EXPECT_TRUE(manager->IsShowBagList());
  EXPECT_FALSE(toggle->FindChild(UiManager::kPriceList)->ActiveSelf());
  EXPECT_TRUE(toggle->FindChild(UiManager::kPriceListClose)->ActiveSelf());
  EXPECT_EQ(toggle->GetComponent<tw::RectTransform>()->SizeDelta(), tw::Vector2(200, 72));
  manager->ClickPriceList();
  engine.Advance(0.2);
  EXPECT_FALSE(manager->IsShowBagList());
  EXPECT_TRUE(toggle->FindChild(UiManager::kPriceList)->ActiveSelf());
  EXPECT_FALSE(toggle->FindChild(UiManager::kPriceListClose)->ActiveSelf());
  EXPECT_EQ(toggle->GetComponent<tw::RectTransform>()->SizeDelta(), tw::Vector2(256, 72));
}

TEST_F(UiManagerTest, TheFadePanelsRunTheirCallbacksWhenDone) {
  int darkened = 0, revealed = 0;
  manager->ShowBlackPanel([&] { ++darkened; });
  // The callback must still be waiting at 0.9 s and have run exactly once by 1.1 s.
  engine.Advance(0.9);
  EXPECT_EQ(darkened, 0);
  engine.Advance(0.2);
  EXPECT_EQ(darkened, 1);
  EXPECT_NEAR(black->GetColor().a, 1.0f, 1e-4) << "it stays black";

  manager->ShowBlackPanel2([&] { ++revealed; });
  // The second fade starts from full black in the call itself, before a frame has run, and then
  // clears to alpha 0 within 0.85 s.
  EXPECT_EQ(black->GetColor().a, 1.0f);
  engine.Advance(0.85);
  EXPECT_EQ(revealed, 1);
  EXPECT_NEAR(black->GetColor().a, 0.0f, 1e-4);
}

TEST_F(UiManagerTest, TheHintShowsForFiveSeconds) {
  manager->ShowGuide();
  EXPECT_TRUE(guide->ActiveSelf());
  engine.Advance(4.9);
  EXPECT_TRUE(guide->ActiveSelf());
  engine.Advance(0.2);
  EXPECT_FALSE(guide->ActiveSelf());
}

TEST_F(UiManagerTest, TheBagKeepsTheCountersCurrent) {
  BagManager* bag = scene.CreateObject("Bag")->AddComponent<BagManager>();
  engine.Frame();
  // The bag itself refreshes the text, and 1500 is shown in the short form with one decimal.
  bag->AddGoldCoinNum(1500, true);
  EXPECT_EQ(goldText->Text(), "1.5K");
  bag->AddPlotNum(1);
  EXPECT_TRUE(plot->ActiveSelf());
  EXPECT_EQ(plotText->Text(), "1");
}

}  // namespace
}  // namespace tidewater
