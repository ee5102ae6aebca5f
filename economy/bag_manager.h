#pragma once
// Owns the player's goods, gold and plots: loads and saves them, keeps the HUD's bag list in step
// with the counts, tells the shop counters and the grounds when they change, and runs the sale of
// bag rows at a shop counter.

#include <functional>
#include <string_view>
#include <vector>

#include "economy/bag_data.h"
#include "foundation/singleton.h"
#include "platform/core/callback_list.h"
#include "platform/core/routine.h"

namespace tw {
class UiText;
}  // namespace tw

namespace tidewater {

/// How a row of n goods flies to the shopkeeper: `tokens` tokens of `perToken` each, the last one
/// carrying `lastExtra` more, so that they carry n in all.
struct SaleTokens {
  int tokens = 0;
  int perToken = 0;
  int lastExtra = 0;
  bool operator==(const SaleTokens&) const = default;
};

class BagManager : public Singleton<BagManager> {
 public:
  static constexpr int StartupPriority = -99;
  static constexpr int kMaxTokensPerRow = 15;
  /// Seconds of real time a save request waits for more changes.
  static constexpr float kSaveDelay = 0.2f;
  // The children of each bag row the bag list builds and the bag fills, by name.
  static constexpr const char* kRowIcon = "Icon";
  static constexpr const char* kRowNum = "Num";                // the count, in the count view
  static constexpr const char* kRowMoney = "MoneyContent";     // the prices, in the price view
  static constexpr const char* kRowUnitPrice = "UnitPrice";    // under kRowMoney
  static constexpr const char* kRowTotalPrice = "TotalPrice";  // under kRowMoney

  int PlotNum() const { return plotNum; }
  int GoldCoinNum() const { return goldCoinNum; }
  const BagData& GetBagData() const { return bagData; }
  BagData& MutableBagData() { return bagData; }
  bool IsSell() const { return isSell; }
  /// Where flying gold arrives on the HUD (set by the scene builder; may be missing).
  tw::GameObject* goldTarget = nullptr;
  tw::GameObject* GoldTarget() const { return goldTarget; }
  /// The bag list on the HUD: child i shows bag position i, with "Num", "Icon" and "MoneyContent"
  /// holding "UnitPrice" and "TotalPrice" (set by the scene builder; may be missing).
  tw::GameObject* bagContent = nullptr;
  tw::GameObject* BagContent() const { return bagContent; }
  void SetIsSell(bool sell) { isSell = sell; }

  /// Plots += add, stored at once; the grounds are told.
  void AddPlotNum(int add);
  /// Gold += add, saturating at the limits of a 32-bit count; stored at once only with `isSave`.
  void AddGoldCoinNum(int add, bool isSave);
  /// Gold += add, stored at once; the display rolls from the old balance to the new one.
  void AddGoldCoinNumForChange(int add);
  /// Asks for a gold save kSaveDelay from now; a new request starts the wait again.
  void DelaySaveGoldNum();
  /// Asks for a bag save kSaveDelay from now; a new request starts the wait again.
  void DelaySaveBagData();
  /// Writes every pending save now (focus lost, paused, closing).
  void SavePending();
  /// Writes the goods, gold and plots together in one storage step (see the source).
  void SaveAll();
  /// Raised right after every gold save, so the other side of a transfer (a ground's lowered
  /// cost) can be written in the same step.
  tw::CallbackList<>& GoldSaved() { return goldSaved; }

  /// Adds `num` of `type` to its row (no bound either way), saving at once with `isSaveData`.
  /// Gold and plots have no row and are refused with a log line.
  void AddBagItemNum(ResourceType type, bool isSaveData, int num);
  /// Count and unit price of the first row of `type`; 0 when there is none.
  int GetResourceNum(ResourceType type) const;
  int GetResourceUnitPrice(ResourceType type) const;
  /// Every row's count becomes `num`; saved at once; the whole list is refreshed.
  void ResetBagData(int num);
  /// A coin of a sale has arrived: num × unitPrice more gold, saved a moment later.
  void ShopSellGetCoin(int num, int unitPrice, bool isFinish, int totalValue);
  /// Sells every listed type the bag holds: each row flies to `shopMan` as up to 15 tokens that
  /// come back as gold coins, while the row's count and total price count down. A token's goods
  /// leave the bag when its coin lands and pays, and both are saved together, so closing mid-sale
  /// neither loses goods unpaid nor pays twice; goods of the type that land during the sale stay
  /// in the bag, and goods whose coins are still flying are not sold again. Clears IsSell when
  /// the last token has left.
  void SellGoods(tw::GameObject* shopMan, const std::vector<ResourceType>& sellType);

  /// Where a good of `type` flying into the bag lands: the world position of GetResourceTarget
  /// (zero without a bag list).
  tw::Vector3 BagRowTarget(ResourceType type) const;
  /// The "Icon" of the HUD row that shows `type`; the list itself when no row shows it; null
  /// without a list.
  tw::GameObject* GetResourceTarget(ResourceType type) const;

  /// Brings row `position` of the HUD list up to date (shown with its count, icon and prices, or
  /// hidden at 0), first showing the price-list button exactly when the player is outdoors and
  /// some row is shown. Modules that lower a row's count themselves call it afterwards.
  void RefreshBagItem(int position);
  /// Refreshes every row, then shows the price-list button if any row is shown, indoors or not.
  void RefreshBagList();
  /// Switches every row between the count view ("Num") and the price view ("MoneyContent"); rows
  /// grow to 292 or shrink to 200 wide, 84 high, over 0.15 s.
  void ChangeBagListStates(bool isShowPriceList);
  /// What row `position` shows: its count less the goods already counted into a sale and not yet
  /// paid for, so a row that was sold reads 0 while its coins are still flying.
  int ShownNum(int position) const;

  /// Counts `text` from `oldMoney` by `addNum` in `change_speed` steps `time` apart, after 0.1 s,
  /// then calls `callback` at the last step. With change_speed 0 or less nothing is shown and the
  /// callback never runs. Start it on the component that owns the text; a text that goes away
  /// mid-count is left alone.
  static tw::Routine Change(int oldMoney, int addNum, int change_speed, tw::UiText* text, float time,
                            std::function<void()> callback = {});
  /// The sprite of `type`'s icon; gold's for a value outside the enumeration.
  static std::string_view GetResourceIcon(ResourceType type);

  static int GetResourcesForBagPosition(ResourceType type);
  static bool IsFish(ResourceType type);
  static bool IsCan(ResourceType type);
  static int GetCanIndex(ResourceType type);
  static ResourceType GetCanType(ResourceType type);
  /// The tokens a row of `count` goods flies as: up to 15, the remainder on the last.
  static SaleTokens SplitSale(int count);

 protected:
  void OnAwake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override { SavePending(); }
  void OnDestroying() override { SavePending(); }

 private:
  void SaveBagData();
  void SaveGoldNum();
  void WriteBagData();
  void WriteGoldNum();
  bool AnyRowShown() const;
  tw::UiText* RowText(int position, std::initializer_list<std::string_view> names) const;
  tw::Vector3 RowIconWorldPoint(std::size_t position, tw::Vector3 fallback) const;
  tw::Routine Sale(tw::Ref<tw::GameObject> shopMan, std::vector<ResourceType> types);
  void FlyToken(tw::GameObject* shopMan, std::size_t position, tw::Vector3 from, int carried, int unitPrice,
                bool isLast, int totalValue);
  /// A token's coin has paid: its goods leave the row (never below 0) and wait for the next save.
  void TakeSoldGoods(std::size_t position, int carried);

  int plotNum = 0;
  int goldCoinNum = 0;
  bool isSell = false;
  BagData bagData;
  bool isNeedSaveBagData = false;
  float delaySaveBagDataTime = 0;
  bool isNeedSaveGoldNum = false;
  float delaySaveGoldNumTime = 0;
  // Per bag position: goods counted into a sale whose coins have not landed yet.
  std::vector<int> selling;
  tw::CallbackList<> goldSaved;
  tw::ScopedCallback focusListener_;
  tw::ScopedCallback coinListener_;
};

}  // namespace tidewater
