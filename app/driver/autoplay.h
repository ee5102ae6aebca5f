#pragma once
// A simple bot that plays like a person, for --autoplay, the end-to-end tests and the benchmark:
// it walks to a ripe pond and nets it, walks to a counter and sells, and walks onto the cheapest
// offered ground it can afford and pays; with nothing to do it waits by the quickest pond. With
// the cannery open it takes there the fish it does not need to pay for the next ground, and
// collects the cans that wait at the outlet; it stocks the booth with the cans it carries and
// collects the gold waiting there.
// It only ever holds the joystick, as a finger would.

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/driver/avatar_walker.h"
#include "platform/core/object.h"

namespace tidewater {
class FruitTree;
class GopherGameController;
class Ground;
class ShopController;
class WarehouseController;
class WholeFishPondController;
}  // namespace tidewater

namespace tidewater::app {

/// What the bot has done so far.
struct AutoplayTally {
  int groundsBought = 0;
  int harvests = 0;
  int sales = 0;
  int boothVisits = 0;     // visits that stocked the booth or collected its gold
  int canneryLoads = 0;    // visits to the cannery's intake
  int canCollections = 0;  // visits to its outlet
  int collections = 0;     // warehouses emptied into the bag
  int upgrades = 0;        // drones, drone speeds and warehouse storage bought
  int sceneEvents = 0;     // tourists helped: items given back and lost tourists led home
  int eventsTaken = 0;     // offers accepted by video
  int eventsDeclined = 0;
  int videoHarvests = 0;  // ponds ripened through the video panel
  int signIns = 0;        // sign-in days claimed
  int taskRewards = 0;    // daily-task rewards taken
  int gopherGames = 0;    // gopher games played
  int treesShaken = 0;    // fruit trees shaken bare
  int furniture = 0;      // furniture reveals confirmed
  int canneryBuys = 0;    // cannery speed and capacity bought
};

class AutoplayBot {
 public:
  /// Decides and steers for the coming frame; call it once before every frame.
  void Step();
  /// "minute 3: gold 120, plots 5, grounds bought 2, open 5, bag 6, doing harvest"; with the
  /// cannery open, "canned 40 (loads 3, collections 2)" comes before "doing", and once the bot
  /// has claimed or played any, "sign-ins 1, task rewards 4, gopher games 0, trees shaken 2".
  std::string ProgressLine(int minute) const;
  const AutoplayTally& Tally() const { return tally_; }
  /// Whether the whole game is done: every ground bought, every furniture piece found, every
  /// warehouse slot with a drone, and the cannery and the booth at work. Looked at once a second.
  bool Finished();
  /// "finished: game minute 312 (5.2 game hours), all 95 grounds, 15 pieces, ..." for the frame
  /// `frame` of the run.
  std::string FinishedLine(long long frame) const;

 private:
  // clang-format off
  enum class Task { None, Harvest, Sell, Buy, StepBack, Wait, Booth, LoadCannery, CollectCans, Collect, Upgrade,
                    SceneEvent, MiniGame, Furniture, CanneryUpgrade };
  // clang-format on

  void Choose();
  /// Picks a cannery task when one is worth the walk; false otherwise.
  bool ChooseCannery(long long goldNeeded);
  /// Picks a warehouse to empty or to buy in; false when none is worth the walk.
  bool ChooseWarehouse();
  /// Walks into the cannery's hall when its next speed or capacity is worth buying with `gold`
  /// while `saving` more for the next ground; false otherwise.
  bool ChooseCanneryUpgrade(long long gold, long long saving);
  bool ContinueCanneryUpgrade();
  bool Continue();
  bool ContinueWarehouse();
  /// Helps a tourist whose scene event runs: talks to it, fetches its item or leads it to the
  /// entrance; false when no event waits for the bot (autoplay_guide.cpp).
  bool ChooseSceneEvent();
  bool ContinueSceneEvent();
  /// Confirms a lost-property reveal once it has shown for a moment; true while one is up.
  bool ConfirmReveal();
  /// Answers event offers and watches the videos they ask for (autoplay_events.cpp); true while
  /// that holds the bot's attention this frame.
  bool PlayEvents();
  bool PlayVideoHarvest();
  /// Claims the sign-in and takes waiting task rewards through their dialogs (autoplay_daily.cpp);
  /// true while it holds this frame.
  bool TendDailyRewards();
  /// Picks the gopher field when it can be played, else a full fruit tree; false when neither.
  bool ChooseMiniGame();
  bool ContinueMiniGame();
  // The house (autoplay_house.cpp): confirms furniture reveals, waits out the house's upgrade,
  // leaves the house after a look round, and walks to the furniture boxes and the chicks with eggs.
  /// True while the house holds the avatar this frame.
  bool HandleHouse();
  bool ChooseFurnitureBox();
  /// Walks to the nearest chick with eggs within `reach` of the avatar.
  bool ChooseEggs(float reach);
  bool ContinueFurnitureBox();
  /// Whether `target` was walked to in vain a short while ago.
  bool Missed(const tw::GameObject* target);
  static const char* TaskName(Task task);

  Task task_ = Task::None;
  tw::Ref<WholeFishPondController> pond_;
  tw::Ref<ShopController> shop_;
  tw::Ref<Ground> ground_;
  tw::Ref<WarehouseController> warehouse_;
  tw::Ref<GopherGameController> gopherField_;
  tw::Ref<FruitTree> fruitTree_;
  tw::Ref<Ground> lastPaid_;            // the ground of the last payment, while it has not opened
  tw::Ref<ShopController> missedSale_;  // the counter of the last sale that did not start
  int missedSales_ = 0;                 // sales in a row that did not start
  int missedBooth_ = 0;                 // booth visits in a row that never got into its trigger
  int boothStepBacks_ = 0;              // tries in a row to step out of the booth's trigger
  int missedUpgrades_ = 0;              // visits in a row to a warehouse dialog that bought nothing
  long long sellValue_ = 0;             // what the counter would pay when the sale was chosen
  tw::Vector3 spot_;
  bool arrived_ = false;
  int framesAtSpot_ = 0;
  int readingFrames_ = 0;
  int revealFrames_ = 0;
  int eventFrames_ = 0;      // frames spent looking at an offer or its dialog
  int offersSeen_ = 0;       // every other offer is taken
  int videoOffersSeen_ = 0;  // every other harvest-by-video offer is opened
  bool videoOfferShown_ = false;
  int dailyFrames_ = 0;          // frames the open daily dialog has been read
  int houseFrames_ = 0;          // frames the current reveal or indoor visit has lasted
  tw::Ref<tw::GameObject> box_;  // the box or chick walked to
  long long houseClock_ = 0;     // frames the bot has stepped
  // Boxes and chicks walked to in vain (out of reach, or run off), with the frame of the miss:
  // left alone for a while so the bot does not walk to them for ever.
  std::vector<std::pair<tw::Ref<tw::GameObject>, long long>> houseMisses_;
  AvatarWalker walker_;
  AutoplayTally tally_;
  bool finished_ = false;
  long long finishClock_ = 0;  // frames Finished() has been asked about
};

}  // namespace tidewater::app
