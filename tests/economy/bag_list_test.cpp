// The bag list on the HUD as the bag keeps it: rows shown and hidden with the counts, the
// price-list button, the two views, the targets of flying goods and the count-downs of a sale.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "economy/bag_manager.h"
#include "foundation/key.h"
#include "foundation/player_prefs_utils.h"
#include "meta/ui_manager.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/storage/prefs_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "tests/support/hud_scene.h"
#include "world/game_manager.h"
#include "world/player.h"

namespace tidewater {
namespace {

using B = BagManager;
using RT = ResourceType;

// Drives a real BagManager in a small hand-built scene and reads the outcome from row texts,
// active flags, row sizes and the bound prefs store. The constructor wires the HUD objects under
// managers that are still inactive; a test may then add flights or stored data before Start wakes
// them, and afterwards changes the bag and steps the engine. Sales run over many frames, so their
// tests watch intermediate texts as well as the final balance. A second fixture further down runs
// the count-down routine on a bare label, without any bag.
class BagListTest : public ::testing::Test {
 protected:
  BagListTest() : engine(11), scene(engine.Scenes().CreateRunningScene("Game")) {
    // The test's own store replaces the bound one before any manager exists, so whatever the bag
    // loads or saves stays within this test; the destructor binds the earlier store again.
    previous = tw::PrefsStore::Bind(&store);
    testing::AddIslandCamera(scene);
    tw::GameObject* canvas = nullptr;
    layer = testing::AddFlyingIconLayer(scene, canvas);
    goldIcon = scene.CreateObject("GoldIcon", canvas);
    goldIcon->AddComponent<tw::RectTransform>()->SetAnchoredPosition({-400, 880});
    list = scene.CreateObject("BagContent", canvas);
    list->AddComponent<tw::RectTransform>();
    // Thirteen rows, indexes 0 to 12, because the bag finds a row by its child index: Clownfish is
    // child 0 and RedFishCan child 12. Changing the number or order of the rows breaks that
    // mapping.
    for (int i = 0; i < 13; ++i) Row(i);
    toggle = scene.CreateObject("BagListChange", canvas);
    toggle->AddComponent<tw::RectTransform>()->SetSizeDelta({256, 72});
    scene.CreateObject(UiManager::kPriceList, toggle);
    scene.CreateObject(UiManager::kPriceListClose, toggle)->SetActive(false);
    // The whole button starts hidden, matching an empty bag, so a test that sees it active knows
    // the bag has shown it.
    toggle->SetActive(false);

    managers = scene.CreateObject("Managers");
    // Kept inactive while components are added, so their public fields can be filled in before
    // Start activates them all together.
    managers->SetActive(false);
    ui = managers->AddComponent<UiManager>();
    ui->uiContent = layer;
    ui->bagContent = list;
    ui->bagListChange = toggle;
    player = scene.CreateObject("Player")->AddComponent<Player>();
  }
  ~BagListTest() override { tw::PrefsStore::Bind(previous); }

  // Builds a row in the count view: the number is visible and the money group, which holds both
  // price texts, is hidden. The child names come from BagManager's constants, as the bag looks the
  // parts up by them.
  void Row(int i) {
    tw::GameObject* row = scene.CreateObject("Row" + std::to_string(i), list);
    row->AddComponent<tw::RectTransform>()->SetSizeDelta({200, 84});
    Text(row, B::kRowNum);
    tw::GameObject* icon = scene.CreateObject(B::kRowIcon, row);
    icon->AddComponent<tw::RectTransform>();
    icon->AddComponent<tw::UiImage>();
    tw::GameObject* money = scene.CreateObject(B::kRowMoney, row);
    Text(money, B::kRowUnitPrice);
    Text(money, B::kRowTotalPrice);
    money->SetActive(false);
  }
  void Text(tw::GameObject* parent, const char* name) {
    tw::GameObject* text = scene.CreateObject(name, parent);
    text->AddComponent<tw::RectTransform>();
    // The placeholder is no number the bag would write, so a text nobody has refreshed cannot pass
    // for a correct count or price.
    text->AddComponent<tw::UiText>()->SetText("?");
  }
  static std::unique_ptr<tw::GameObject> Icon(const char* name) { return testing::FlyingIconTemplate(name); }
  // With the flying icons, so coins take their time and arrive one by one.
  void WithFlights() {
    // Must run before Start: the GameManager has to sit on the managers, with its content and both
    // templates set, when they are activated.
    GameManager* game = managers->AddComponent<GameManager>();
    game->content = scene.CreateObject("Content");
    game->resourcePrefab = game->AdoptTemplate(Icon("Resource"));
    game->uiResourcePrefab = game->AdoptTemplate(Icon("UiResource"));
  }
  BagManager* Start() {
    bag = managers->AddComponent<BagManager>();
    bag->bagContent = list;
    bag->goldTarget = goldIcon;
    managers->SetActive(true);
    // One frame passes before the test goes on, so work that the components do on their first
    // frame is done by the time the bag is returned.
    engine.Frame();
    return bag;
  }
  tw::GameObject* RowAt(RT type) const { return list->Child(BagManager::GetResourcesForBagPosition(type)); }
  // The names form a path down from the row: the count is a direct child, while the prices need
  // the money group first, as in {kRowMoney, kRowUnitPrice}.
  std::string Shown(RT type, std::initializer_list<std::string_view> names) const {
    return RowAt(type)->FindChild(names)->GetComponent<tw::UiText>()->Text();
  }
  bool PriceListButton() const { return toggle->ActiveSelf(); }

  // Members are destroyed in reverse order, so the store, declared before the engine, outlives the
  // engine and its scene. The engine must likewise stay ahead of the scene reference, which is
  // initialised from it.
  tw::PrefsStore store;
  tw::PrefsStore* previous = nullptr;
  tw::Engine engine;
  tw::Scene& scene;
  tw::GameObject *layer, *goldIcon, *list, *toggle, *managers;
  UiManager* ui;
  Player* player;
  BagManager* bag = nullptr;
};

TEST_F(BagListTest, ARowShowsCountIconAndPricesWhileItHoldsGoodsAndHidesAtZero) {
  Start();
  for (int i = 0; i < 13; ++i) EXPECT_FALSE(list->Child(i)->ActiveSelf()) << "an empty bag shows no row " << i;

  bag->AddBagItemNum(RT::RedFishCan, false, 25);  // 54 a can: 1350 in all
  tw::GameObject* row = RowAt(RT::RedFishCan);
  ASSERT_EQ(row, list->Child(12));
  EXPECT_TRUE(row->ActiveSelf());
  EXPECT_EQ(Shown(RT::RedFishCan, {B::kRowNum}), "25");
  EXPECT_EQ(row->FindChild(B::kRowIcon)->GetComponent<tw::UiImage>()->SpriteName(), "RedFishCan");
  EXPECT_EQ(Shown(RT::RedFishCan, {B::kRowMoney, B::kRowUnitPrice}), "54");
  EXPECT_EQ(Shown(RT::RedFishCan, {B::kRowMoney, B::kRowTotalPrice}), "1.35K") << "in the gold notation";

  bag->AddBagItemNum(RT::RedFishCan, false, -25);
  EXPECT_FALSE(row->ActiveSelf());
  // A whole reset gives every kind the same count, so all thirteen rows appear at once, including
  // those that never held goods.
  bag->ResetBagData(3);
  for (int i = 0; i < 13; ++i) EXPECT_TRUE(list->Child(i)->ActiveSelf()) << i;
  EXPECT_EQ(Shown(RT::Gopher, {B::kRowNum}), "3");
}

TEST_F(BagListTest, AStoredBagShowsItsRowsAtStart) {
  BagData stored;
  stored.resourcesData.push_back({"Clownfish", RT::Clownfish, 5, 3});
  // Written before Start, because the bag has to find the record when it wakes.
  PlayerPrefsUtils::SetRecord(Key::bagData, stored);
  Start();
  EXPECT_TRUE(list->Child(0)->ActiveSelf());
  EXPECT_EQ(Shown(RT::Clownfish, {B::kRowNum}), "5");
  EXPECT_TRUE(PriceListButton());
}

TEST_F(BagListTest, ThePriceListButtonShowsOutdoorsWithGoodsAndAfterAWholeRefreshAnywhere) {
  const struct {
    const char* what;
    bool indoors;
    int count;
    bool wholeList;
    bool button;
  } cases[] = {
      {"outdoors with goods", false, 2, false, true},
      {"outdoors with an empty bag", false, 0, false, false},
      {"indoors with goods, one row refreshed", true, 2, false, false},
      {"indoors with goods, the whole list refreshed", true, 2, true, true},
      {"indoors with an empty bag, the whole list refreshed", true, 0, true, false},
  };
  Start();
  for (const auto& c : cases) {
    // Empties the bag first so that the button left over from the previous case cannot decide this
    // one. Without it the indoor single-row case would prove nothing about which refresh shows the
    // button.
    bag->ResetBagData(0);
    player->SetIsIndoor(c.indoors);
    if (c.wholeList) {
      bag->ResetBagData(c.count);
    } else {
      // A count of 0 is still passed on: the row is refreshed although nothing changes, and the
      // button has to stay hidden.
      bag->AddBagItemNum(RT::Apple, false, c.count);
    }
    EXPECT_EQ(PriceListButton(), c.button) << c.what;
  }
}

TEST_F(BagListTest, ThePriceViewSwapsCountForPricesAndResizesEveryRow) {
  Start();
  bag->AddBagItemNum(RT::Apple, false, 4);
  bag->ChangeBagListStates(true);
  for (int i = 0; i < 13; ++i) {
    tw::GameObject* row = list->Child(i);
    EXPECT_FALSE(row->FindChild(B::kRowNum)->ActiveSelf()) << i;
    EXPECT_TRUE(row->FindChild(B::kRowMoney)->ActiveSelf()) << "hidden rows too, for when they appear: " << i;
  }
  auto size = [&](RT type) { return RowAt(type)->GetComponent<tw::RectTransform>()->SizeDelta(); };
  // The width runs from 200 to 292, so 246 is the midpoint; reaching it after 0.075 s means 0.15 s
  // for the whole change. The further 0.1 s goes past the end, where the size must be exact. The
  // height stays at 84.
  engine.Advance(0.075);
  EXPECT_NEAR(size(RT::Apple).x, 246, 8) << "linear, halfway";
  engine.Advance(0.1);
  EXPECT_EQ(size(RT::Apple), (tw::Vector2{292, 84}));
  EXPECT_EQ(size(RT::Egg), (tw::Vector2{292, 84}));

  // The HUD's toggle drives it: pressed again, the counts come back.
  ui->ClickPriceList();  // flips to "showing prices"
  // The view was switched on the bag directly, so the HUD's own flag still said "counts" and the
  // first click only caught up with it. This second click is the one that really returns to the
  // counts.
  ui->ClickPriceList();
  engine.Advance(0.2);
  EXPECT_TRUE(RowAt(RT::Apple)->FindChild(B::kRowNum)->ActiveSelf());
  EXPECT_FALSE(RowAt(RT::Apple)->FindChild(B::kRowMoney)->ActiveSelf());
  EXPECT_EQ(size(RT::Apple), (tw::Vector2{200, 84}));
}

TEST_F(BagListTest, FlyingGoodsAimAtTheirRowsIconOrElseAtTheList) {
  Start();
  EXPECT_EQ(bag->GetResourceTarget(RT::PinkFish), list->Child(2)->FindChild(B::kRowIcon));
  EXPECT_EQ(bag->GetResourceTarget(RT::YellowFishCan), list->Child(11)->FindChild(B::kRowIcon));
  EXPECT_EQ(bag->GetResourceTarget(RT::GoldCoin), list) << "no row shows gold";
  EXPECT_EQ(bag->GetResourceTarget(RT::Plot), list);

  // A list with no children has no row to index, so the target falls back to the list itself; with
  // no list at all there is no target, and the position falls back to zero.
  tw::GameObject* empty = scene.CreateObject("EmptyList");
  bag->bagContent = empty;
  EXPECT_EQ(bag->GetResourceTarget(RT::Clownfish), empty) << "a list without rows";
  bag->bagContent = nullptr;
  EXPECT_EQ(bag->GetResourceTarget(RT::Clownfish), nullptr);
  EXPECT_EQ(bag->BagRowTarget(RT::Clownfish), tw::Vector3::Zero());
}

TEST_F(BagListTest, SellingSevenClownfishCountsTheRowDownInSevenStepsAndPaysInSevenArrivals) {
  WithFlights();
  Start();
  tw::GameObject* shop = scene.CreateObject("ShopMan");
  shop->GetTransform().SetPosition({3, 1, 2});
  bag->AddBagItemNum(RT::Clownfish, true, 7);  // price 3
  ASSERT_EQ(Shown(RT::Clownfish, {B::kRowMoney, B::kRowTotalPrice}), "21");
  std::vector<int> golds;  // the balance after each arriving coin has paid
  // The scoped handle must stay alive through the loop, since dropping it would end the listening
  // and leave golds empty.
  const auto listening = ui->OnGetCoinListener().AddScoped([&](int num, int unitPrice, bool, int totalValue) {
    EXPECT_EQ(num * unitPrice, 3);
    EXPECT_EQ(totalValue, 21);
    golds.push_back(bag->GoldCoinNum());
  });
  std::vector<std::string> nums, totals;
  bag->SetIsSell(true);
  bag->SellGoods(shop, {RT::Clownfish});
  // Stepped frame by frame, not in one advance, so that no intermediate text is missed. Only
  // changes are recorded, which makes the lists independent of how many frames each step lasts.
  for (int i = 0; i < 300; ++i) {
    engine.Frame();
    const std::string num = Shown(RT::Clownfish, {B::kRowNum});
    const std::string total = Shown(RT::Clownfish, {B::kRowMoney, B::kRowTotalPrice});
    if (nums.empty() || nums.back() != num) nums.push_back(num);
    if (totals.empty() || totals.back() != total) totals.push_back(total);
  }
  EXPECT_EQ(nums, (std::vector<std::string>{"7", "6", "5", "4", "3", "2", "1", "0"}));
  EXPECT_EQ(totals, (std::vector<std::string>{"21", "18", "15", "12", "9", "6", "3", "0"}));
  EXPECT_EQ(golds, (std::vector<int>{3, 6, 9, 12, 15, 18, 21}));
  EXPECT_FALSE(RowAt(RT::Clownfish)->ActiveSelf()) << "a row at 0 is hidden";
  EXPECT_FALSE(PriceListButton()) << "and with it the last row, the price-list button";
  EXPECT_EQ(bag->GetResourceNum(RT::Clownfish), 0);
  // The default of -1 tells a balance that was never saved from a saved one.
  EXPECT_EQ(store.GetInt(Key::goldCoinNum, -1), 21);
  // The sold kind keeps its entry in the saved bag, with a count of 0, so the record is not empty
  // after a sale.
  EXPECT_EQ(PlayerPrefsUtils::GetRecord(Key::bagData, BagData{}).resourcesData.at(0).num, 0);
}

TEST_F(BagListTest, GoodsThatLandAfterTheCountShowInTheRowAndStayInTheBag) {
  WithFlights();
  Start();
  tw::GameObject* shop = scene.CreateObject("ShopMan");
  bag->AddBagItemNum(RT::PurpleFish, true, 40);  // 15 tokens at 5 a fish
  bag->SetIsSell(true);
  bag->SellGoods(shop, {RT::PurpleFish});
  // Long enough for the count-down to end but too short for a coin to land. The 40 fish are then
  // sold but unpaid, the state in which newcomers must be kept apart from them.
  engine.Advance(0.5);  // counted down; the coins are still in the air
  ASSERT_EQ(bag->GoldCoinNum(), 0);
  EXPECT_FALSE(RowAt(RT::PurpleFish)->ActiveSelf()) << "sold goods no longer show while their coins fly";
  bag->AddBagItemNum(RT::PurpleFish, false, 2);
  EXPECT_TRUE(RowAt(RT::PurpleFish)->ActiveSelf());
  EXPECT_EQ(Shown(RT::PurpleFish, {B::kRowNum}), "2") << "only what is not being sold";

  // A counter entered again before the coins land sells only the newcomers.
  ASSERT_FALSE(bag->IsSell());
  bag->SetIsSell(true);
  bag->SellGoods(shop, {RT::PurpleFish});
  engine.Advance(0.5);
  bag->AddBagItemNum(RT::PurpleFish, false, 1);
  engine.Advance(4);
  // 40 fish bring 200 and the 2 newcomers 10, so 210 in all. Had the second sale taken the first
  // 40 again, the balance would be higher by another 200. The last fish arrived after that sale
  // was counted and stays in the bag.
  EXPECT_EQ(bag->GoldCoinNum(), 42 * 5) << "nothing is paid twice";
  EXPECT_EQ(bag->GetResourceNum(RT::PurpleFish), 1);
  EXPECT_EQ(Shown(RT::PurpleFish, {B::kRowNum}), "1");
}

// Shows each step of a count, and when the callback ran.
class CountTest : public ::testing::Test {
 protected:
  // The routine runs on a separate holder, not on the label, so that a test can destroy the label
  // without stopping the count.
  CountTest() : scene(engine.Scenes().CreateRunningScene("Game")) {
    label = scene.CreateObject("Label");
    label->AddComponent<tw::RectTransform>();
    text = label->AddComponent<tw::UiText>();
    text->SetText("start");
    holder = scene.CreateObject("Holder")->AddComponent<tw::RectTransform>();
  }
  // Runs the count to its end, noting the text whenever it changed.
  void Run(int oldMoney, int addNum, int speed) {
    holder->StartRoutine(BagManager::Change(oldMoney, addNum, speed, text, 0.02f, [this] {
      ++calls;
      if (!label->IsDestroyPending()) shownAtCall = text->Text();
    }));
    // Read after the routine has started, so only texts written during the following frames are
    // noted.
    std::string last = text->Text();
    for (int i = 0; i < 120; ++i) {
      engine.Frame();
      if (text->Text() != last) shown.push_back(last = text->Text());
    }
  }
  tw::Engine engine;
  tw::Scene& scene;
  tw::GameObject* label;
  tw::UiText* text;
  tw::Component* holder;
  std::vector<std::string> shown;
  int calls = 0;
  std::string shownAtCall;
};

// The speed is the number of steps, not a rate. Each step adds the total divided by it, rounded
// toward zero, and the last one lands on the exact sum: -7 in 3 steps is -2, -2 and then -3,
// giving 8, 6, 3 from 10.
TEST_F(CountTest, CountsInEvenStepsWithTheRemainderLastAndCallsBackOnce) {
  const struct {
    int from, add, speed;
    std::vector<std::string> shown;
  } cases[] = {
      {10, 25, 5, {"15", "20", "25", "30", "35"}},
      {10, -7, 3, {"8", "6", "3"}},
      {7, -7, 7, {"6", "5", "4", "3", "2", "1", "0"}},
  };
  for (const auto& c : cases) {
    shown.clear();
    // The fixture is shared by all cases, so the notes of the previous count are cleared; the
    // label keeps its old text, which differs from the first value of the next case.
    calls = 0;
    Run(c.from, c.add, c.speed);
    EXPECT_EQ(shown, c.shown) << c.from << " + " << c.add;
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(shownAtCall, c.shown.back()) << "called at the last step";
  }
}

// With no step to take, even the callback stays silent, so a caller cannot count on it to finish
// its work when the speed is zero or negative.
TEST_F(CountTest, NoStepsShowNothingAndCallNothing) {
  for (int speed : {0, -1}) {
    Run(10, 25, speed);
    EXPECT_TRUE(shown.empty()) << speed;
    EXPECT_EQ(calls, 0) << speed;
    EXPECT_EQ(text->Text(), "start");
  }
}

TEST_F(CountTest, ATextThatGoesAwayMidCountIsLeftAloneAndTheCountStillEnds) {
  holder->StartRoutine(BagManager::Change(100, -100, 10, text, 0.02f, [this] { ++calls; }));
  engine.Advance(0.2);
  tw::Scene::Destroy(label);
  engine.Advance(1.0);
  // The callback still has to come exactly once, because whatever waits for the end of a count
  // would otherwise hang when its row disappears.
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace tidewater
