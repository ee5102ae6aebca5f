/*
 * Holds the player's goods, gold and plots in memory and writes all three in one storage step,
 * either at once or after a short delay that Update counts down. A sale runs from SellGoods into
 * the Sale routine, which reserves the goods in `selling` and launches tokens through FlyToken.
 * When a token's coin lands, ShopSellGetCoin adds the gold and TakeSoldGoods removes the goods.
 * The rows on screen are the children of `bagContent` in bag order, and they show what is held
 * less what is reserved.
 */
#include "economy/bag_manager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "economy/gold_num.h"
#include "foundation/base_utils.h"
#include "foundation/config.h"
#include "foundation/designer_assets.h"
#include "foundation/key.h"
#include "foundation/object_pool.h"
#include "foundation/observer_manager.h"
#include "foundation/player_prefs_utils.h"
#include "meta/daily_task_manager.h"
#include "meta/ui_manager.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "platform/storage/json_record.h"
#include "platform/storage/storage_transaction.h"
#include "platform/time/frame_clock.h"
#include "platform/tween/tweens.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "services/audio_manager.h"
#include "services/camera_manager.h"
#include "world/game_manager.h"
#include "world/player.h"

namespace tidewater {
namespace {

// Gold is a 32-bit count the display scales up to "ZZ"; a sum past its limits stays at them
// instead of wrapping to a negative balance.
int SaturatingAdd(int a, int b) {
  // The sum is made in 64 bits, so the addition itself cannot overflow before it is compared with
  // the limits.
  const long long sum = static_cast<long long>(a) + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

// OnAwake passes the result as an argument, so the table is parsed on every load, even when a
// saved bag exists. An empty text gives a bag without rows and logs nothing; only a text that
// fails to parse is reported.
BagData DesignerBag() {
  BagData table;
  const std::string& text = DesignerAssets::Text(Key::bagData);
  if (!text.empty() && !tw::FromJson(text, table)) tw::Log::Error("The designer table 'BagData' does not parse");
  return table;
}

// No count in the bag goes below zero; a stored one that does was damaged outside the game.
int NotBelowZero(std::string_view what, int stored) {
  if (stored >= 0) return stored;
  tw::Log::Warning("The bag's ", what, " was stored as ", stored, "; it reads as 0");
  return 0;
}

}  // namespace

// Loaded in the creation step, so the grounds, which start earlier, already see the plots.
void BagManager::OnAwake() {
  bagData = PlayerPrefsUtils::GetRecord(Key::bagData, DesignerBag());
  RefreshBagList();
  plotNum = NotBelowZero("plots", PlayerPrefsUtils::GetInt(Key::plotNum, 0));
  goldCoinNum = NotBelowZero("gold", PlayerPrefsUtils::GetInt(Key::goldCoinNum, Config::normalGoldCoinNum));
  // The rows are mended in place, and the save inside AddPlotNum(0) below stores the mended
  // counts.
  for (ResourcesData& row : bagData.resourcesData) {
    row.num = NotBelowZero(ResourceTypeName(row.type), row.num);
  }
  // Both are read before either is written: every save writes goods, gold and plots together.
  AddPlotNum(0);
  // Adding 0 leaves the balance alone but sends the loaded amount to the UI.
  AddGoldCoinNum(0, true);
}

void BagManager::Start() {
  if (UiManager* ui = UiManager::Instance()) {
    // With a UI present, FlyToken leaves the paying to this listener; without one it calls
    // ShopSellGetCoin itself.
    coinListener_ = ui->OnGetCoinListener().AddScoped([this](int num, int unitPrice, bool isFinish, int totalValue) {
      ShopSellGetCoin(num, unitPrice, isFinish, totalValue);
    });
  }
  // Losing focus writes waiting saves at once instead of leaving them to later frames.
  focusListener_ = tw::Engine::Current().FocusChanged().AddScoped([this](bool focused) {
    if (!focused) SavePending();
  });
}

void BagManager::Update() {
  // Real time, so a save still lands while an advert holds the game at time scale 0.
  const float dt = tw::Time::UnscaledDeltaTime();
  // The countdown moves only while its flag is set. SaveAll clears both flags, so a goods save
  // here also settles a waiting gold save, and the next test then finds nothing to do.
  if (isNeedSaveBagData && (delaySaveBagDataTime -= dt) <= 0) SaveBagData();
  if (isNeedSaveGoldNum && (delaySaveGoldNumTime -= dt) <= 0) SaveGoldNum();
}

// A sale pays gold and takes goods out in the same step, and a payment takes gold for a ground:
// every save writes the goods, the gold and the plots together in one storage step, which the
// scene data store joins (it hears GoldSaved inside it), so no stored state holds one side of a
// transfer without the other.
void BagManager::SaveBagData() { SaveAll(); }

void BagManager::SaveGoldNum() { SaveAll(); }

// The transaction is opened before the first write, so the three writes and whatever the listeners
// store meanwhile belong to one step. The flags are cleared before the writes, so a delayed save
// requested by a listener during them is kept for later.
void BagManager::SaveAll() {
  tw::StorageTransaction step;
  isNeedSaveBagData = false;
  isNeedSaveGoldNum = false;
  WriteBagData();
  PlayerPrefsUtils::SetInt(Key::plotNum, plotNum);
  WriteGoldNum();
}

// Shop observers are told on every save, even one asked for by gold or plots alone, because
// SaveAll always comes through here.
void BagManager::WriteBagData() {
  PlayerPrefsUtils::SetRecord(Key::bagData, bagData);
  if (ObserverManager* observers = ObserverManager::Instance()) observers->NotifyShopChangeNotify();
}

// Runs last in SaveAll, so the goods and plots are already set when the gold listeners are called.
void BagManager::WriteGoldNum() {
  PlayerPrefsUtils::SetInt(Key::goldCoinNum, goldCoinNum);
  goldSaved.Raise();
}

// The first save clears both flags, so the second runs only when gold alone was waiting. With no
// flag set, nothing is written.
void BagManager::SavePending() {
  if (isNeedSaveBagData) SaveBagData();
  if (isNeedSaveGoldNum) SaveGoldNum();
}

void BagManager::AddPlotNum(int add) {
  plotNum = SaturatingAdd(plotNum, add);
  // With the goods and gold waiting to be written, so the plot and the state it came with commit
  // together.
  SaveAll();
  // Observers and the UI hear of the new plot count only after it has been saved.
  if (ObserverManager* observers = ObserverManager::Instance()) observers->NotifyPlotChangeNotify();
  if (UiManager* ui = UiManager::Instance()) ui->RefreshPlotNum(plotNum);
}

// With `isSave` false the new balance lives only in memory until some save runs, so the caller has
// to arrange one, as ShopSellGetCoin does with DelaySaveGoldNum.
void BagManager::AddGoldCoinNum(int add, bool isSave) {
  goldCoinNum = SaturatingAdd(goldCoinNum, add);
  if (isSave) SaveGoldNum();
  if (UiManager* ui = UiManager::Instance()) ui->RefreshGoldCoinNum(goldCoinNum);
}

void BagManager::AddGoldCoinNumForChange(int add) {
  const int old = goldCoinNum;
  goldCoinNum = SaturatingAdd(goldCoinNum, add);
  SaveGoldNum();
  // The UI gets the change that really took place, not `add`: a balance 10 below the limit that
  // receives 50 is shown as gaining 10.
  if (UiManager* ui = UiManager::Instance()) ui->RefreshGoldCoinNumForChange(old, goldCoinNum - old);
}

// Each call starts the delay afresh, so a run of coins landing close together is written once,
// after a pause of kSaveDelay, unless another save comes first and takes the gold with it.
void BagManager::DelaySaveGoldNum() {
  isNeedSaveGoldNum = true;
  delaySaveGoldNumTime = kSaveDelay;
}

// Works like DelaySaveGoldNum but with its own timer; whichever of the two runs out first saves
// goods and gold together.
void BagManager::DelaySaveBagData() {
  isNeedSaveBagData = true;
  delaySaveBagDataTime = kSaveDelay;
}

// Changes one row by `num`, which may be negative. With `isSaveData` false the change stays in
// memory until the next save of any kind. The row is redrawn in both cases.
void BagManager::AddBagItemNum(ResourceType type, bool isSaveData, int num) {
  // Gold and plots have to be turned away before the lookup, which would give them position 0, the
  // clownfish row.
  if (type == ResourceType::GoldCoin || type == ResourceType::Plot) {
    tw::Log::Error("AddBagItemNum: ", static_cast<int>(type), " has no bag row; use the gold or plot operations");
    return;
  }
  const auto position = static_cast<std::size_t>(GetResourcesForBagPosition(type));
  // The row is found by fixed position, so a stored bag with too few rows refuses the change: with
  // 8 rows, ClownfishCab at position 8 is logged and dropped.
  if (position >= bagData.resourcesData.size()) {
    tw::Log::Error("AddBagItemNum: the bag has no row ", position, " for type ", static_cast<int>(type));
    return;
  }
  ResourcesData& row = bagData.resourcesData[position];
  row.num = SaturatingAdd(row.num, num);
  // Collected goods count for the day's tasks; goods leaving the bag (a sale) go another way.
  if (DailyTaskManager* tasks = DailyTaskManager::Instance(); tasks && num > 0) {
    if (type == ResourceType::Apple) tasks->AddTaskProgress(DailyTaskType::CollectApple, num);
    if (type == ResourceType::Clownfish) tasks->AddTaskProgress(DailyTaskType::CollectClownfish, num);
    if (type == ResourceType::PurpleFish) tasks->AddTaskProgress(DailyTaskType::CollectLittlePurpleFish, num);
  }
  if (isSaveData) SaveBagData();
  RefreshBagItem(static_cast<int>(position));
}

// Counts goods reserved by a running sale as still held, because they leave the row only when
// their coin lands; ShownNum gives the count without them. A type that has no row gives 0.
int BagManager::GetResourceNum(ResourceType type) const {
  for (const ResourcesData& row : bagData.resourcesData) {
    if (row.type == type) return row.num;
  }
  return 0;
}

// Looks the row up by its stored type, not by position, and gives 0 when there is none.
int BagManager::GetResourceUnitPrice(ResourceType type) const {
  for (const ResourcesData& row : bagData.resourcesData) {
    if (row.type == type) return row.unitPrice;
  }
  return 0;
}

// Gives every row the same count and saves at once. Reservations in `selling` are left as they
// are, so coins already on their way still settle against the new counts.
void BagManager::ResetBagData(int num) {
  for (ResourcesData& row : bagData.resourcesData) row.num = num;
  SaveBagData();
  RefreshBagList();
}

void BagManager::ShopSellGetCoin(int num, int unitPrice, bool /*isFinish*/, int /*totalValue*/) {
  // The product is made in 64 bits and capped before the cast; AddGoldCoinNum then caps the
  // balance as well. Saving is left to the delay below, so that not every coin costs a storage
  // step.
  AddGoldCoinNum(
      static_cast<int>(std::min<long long>(static_cast<long long>(num) * unitPrice, std::numeric_limits<int>::max())),
      false);
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayGetCoinAudio(0.15f);
  DelaySaveGoldNum();
}

void BagManager::SellGoods(tw::GameObject* shopMan, const std::vector<ResourceType>& sellType) {
  StartRoutine(Sale(tw::Ref<tw::GameObject>(shopMan), sellType), "Sale");
}

// Finds where a row's icon lies in the world, so that tokens seem to leave the bag. If the row,
// its icon or the camera manager is missing, the caller's `fallback` is used; Sale passes the
// counter's position.
tw::Vector3 BagManager::RowIconWorldPoint(std::size_t position, tw::Vector3 fallback) const {
  tw::GameObject* row = bagContent ? bagContent->Child(static_cast<int>(position)) : nullptr;
  tw::GameObject* icon = row ? row->FindChild(kRowIcon) : nullptr;
  const auto* rect = icon ? icon->GetComponent<tw::RectTransform>() : nullptr;
  const CameraManager* cameras = CameraManager::Instance();
  if (!rect || !cameras) return fallback;
  return cameras->UiPosToWorld(rect->ScreenCenter());
}

// Gives the best target there is: the icon of the type's row, else the row, else the whole list,
// and null only without a list.
tw::GameObject* BagManager::GetResourceTarget(ResourceType type) const {
  if (!bagContent) return nullptr;
  // The smaller of the two counts bounds the loop, so neither the children nor the data are
  // indexed past their end.
  const int rows = std::min(bagContent->ChildCount(), static_cast<int>(bagData.resourcesData.size()));
  for (int i = 0; i < rows; ++i) {
    if (bagData.resourcesData[static_cast<std::size_t>(i)].type != type) continue;
    tw::GameObject* row = bagContent->Child(i);
    tw::GameObject* icon = row->FindChild(kRowIcon);
    return icon ? icon : row;
  }
  return bagContent;
}

tw::Vector3 BagManager::BagRowTarget(ResourceType type) const {
  const tw::GameObject* target = GetResourceTarget(type);
  return target ? target->GetTransform().Position() : tw::Vector3::Zero();
}

// With 20 held and 15 reserved, the row shows 5. The reservation never pushes the result below 0.
int BagManager::ShownNum(int position) const {
  if (position < 0 || static_cast<std::size_t>(position) >= bagData.resourcesData.size()) return 0;
  const auto p = static_cast<std::size_t>(position);
  const int num = bagData.resourcesData[p].num;
  // `selling` is sized by the first sale, so until then it may be shorter than the bag, and a
  // missing entry means nothing is reserved.
  const int inSale = p < selling.size() ? selling[p] : 0;
  return inSale > 0 ? std::max(0, num - inSale) : num;
}

// Reserved goods do not count, so a bag whose whole stock is on its way to the counter is treated
// as empty.
bool BagManager::AnyRowShown() const {
  for (std::size_t i = 0; i < bagData.resourcesData.size(); ++i) {
    if (ShownNum(static_cast<int>(i)) != 0) return true;
  }
  return false;
}

// Gives null when the list, the row, the child or its text component is missing, so callers test
// the result instead of each step.
tw::UiText* BagManager::RowText(int position, std::initializer_list<std::string_view> names) const {
  tw::GameObject* row = bagContent && position >= 0 ? bagContent->Child(position) : nullptr;
  tw::GameObject* text = row ? row->FindChild(names) : nullptr;
  return text ? text->GetComponent<tw::UiText>() : nullptr;
}

void BagManager::RefreshBagItem(int position) {
  // Done before the position is checked, because the button depends on the whole bag and not on
  // this row. It stays hidden while the player is indoors.
  if (UiManager* ui = UiManager::Instance()) {
    const Player* player = Player::Instance();
    ui->ShowPriceListBtn(!(player && player->IsIndoor()) && AnyRowShown());
  }
  if (!bagContent || position < 0 || position >= bagContent->ChildCount() ||
      static_cast<std::size_t>(position) >= bagData.resourcesData.size()) {
    return;
  }
  tw::GameObject* row = bagContent->Child(position);
  const ResourcesData& data = bagData.resourcesData[static_cast<std::size_t>(position)];
  const int shown = ShownNum(position);
  // An empty row is hidden, not removed, because a child's index has to stay equal to its bag
  // position.
  if (shown == 0) {
    if (row->ActiveSelf()) row->SetActive(false);
    return;
  }
  if (!row->ActiveSelf()) row->SetActive(true);
  if (tw::UiText* num = RowText(position, {kRowNum})) num->SetText(std::to_string(shown));
  if (tw::GameObject* icon = row->FindChild(kRowIcon)) {
    if (auto* image = icon->GetComponent<tw::UiImage>()) image->SetSprite(GetResourceIcon(data.type));
  }
  if (tw::UiText* unit = RowText(position, {kRowMoney, kRowUnitPrice})) unit->SetText(std::to_string(data.unitPrice));
  if (tw::UiText* total = RowText(position, {kRowMoney, kRowTotalPrice})) {
    // Multiplied in 64 bits, since a large count times its price may not fit an int. Only the
    // shown goods are valued, without the reserved ones.
    total->SetText(GoldNum(static_cast<int64_t>(data.unitPrice) * shown).GoldCountText());
  }
}

void BagManager::RefreshBagList() {
  for (std::size_t i = 0; i < bagData.resourcesData.size(); ++i) RefreshBagItem(static_cast<int>(i));
  if (UiManager* ui = UiManager::Instance(); ui && AnyRowShown()) ui->ShowPriceListBtn(true);
}

// Switches the rows between a narrow form with the count and a wide one with prices. Hidden rows
// are changed too, so a row that appears later already has the right form.
void BagManager::ChangeBagListStates(bool isShowPriceList) {
  if (!bagContent) return;
  const tw::Vector2 size{isShowPriceList ? 292.0f : 200.0f, 84.0f};
  for (int i = 0; i < bagContent->ChildCount(); ++i) {
    tw::GameObject* row = bagContent->Child(i);
    if (tw::GameObject* num = row->FindChild(kRowNum)) num->SetActive(!isShowPriceList);
    if (tw::GameObject* money = row->FindChild(kRowMoney)) money->SetActive(isShowPriceList);
    if (auto* rect = row->GetComponent<tw::RectTransform>()) {
      // A second press before the first has finished turns the row round from where it is.
      tw::Tweens::Kill(rect);
      tw::Tweens::SizeDelta(rect, size, 0.15f).SetEase(tw::Ease::Linear);
    }
  }
}

tw::Routine BagManager::Change(int oldMoney, int addNum, int change_speed, tw::UiText* text, float time,
                               std::function<void()> callback) {
  // Named locals, not temporaries inside the co_await: the compiler we build with can free such
  // temporaries while the awaited routine still runs.
  std::function<void(int)> show = [label = tw::Ref<tw::UiText>(text)](int value) {
    if (tw::UiText* t = label.Get()) t->SetText(std::to_string(value));
  };
  tw::Routine count = BaseUtils::CountUp(oldMoney, addNum, change_speed, time, std::move(show), std::move(callback));
  co_await std::move(count);
}

// The parameters are taken by value because the routine outlives the call that starts it, and
// references could dangle after the first wait. It ends once the last token is launched, so coins
// may still be in the air by then.
tw::Routine BagManager::Sale(tw::Ref<tw::GameObject> shopMan, std::vector<ResourceType> types) {
  constexpr float kStep = 0.01f;
  if (GameManager* game = GameManager::Instance()) game->ShowUiCheck(true);
  // Only ever grows, so reservations of an earlier sale that is still paying out are kept.
  if (selling.size() < bagData.resourcesData.size()) selling.resize(bagData.resourcesData.size(), 0);
  for (ResourceType type : types) {
    const auto position = static_cast<std::size_t>(GetResourcesForBagPosition(type));
    // The counter is tested here because its position is read further down, before the first wait.
    if (position >= bagData.resourcesData.size() || !shopMan) continue;
    // Goods of an earlier sale whose coins are still on their way are paid for already.
    const int n = ShownNum(static_cast<int>(position));
    if (n <= 0) continue;
    const int price = bagData.resourcesData[position].unitPrice;
    const SaleTokens tokens = SplitSale(n);
    const int totalValue =
        static_cast<int>(std::min<long long>(static_cast<long long>(n) * price, std::numeric_limits<int>::max()));
    // The whole amount is reserved before the first wait. If 20 are held and a second sale starts
    // now, ShownNum gives it 0 and the row is skipped, so nothing is sold twice.
    selling[position] += n;
    // The count-downs only animate; at their end the row shows what is really left.
    const int row = static_cast<int>(position);
    auto refresh = [this, row] { RefreshBagItem(row); };
    if (tw::UiText* num = RowText(row, {kRowNum})) StartRoutine(Change(n, -n, tokens.tokens, num, kStep, refresh));
    if (tw::UiText* total = RowText(row, {kRowMoney, kRowTotalPrice})) {
      StartRoutine(Change(totalValue, -totalValue, tokens.tokens, total, kStep, refresh));
    }
    // Taken once for the row, so all its tokens start from the same place even if the row is
    // hidden while they are being launched.
    const tw::Vector3 from = RowIconWorldPoint(position, shopMan->GetTransform().Position());
    for (int i = 0; i < tokens.tokens; ++i) {
      const bool last = i == tokens.tokens - 1;
      // The last token takes the remainder as well, so the carried amounts add up to `n`, the
      // amount reserved.
      const int carried = tokens.perToken + (last ? tokens.lastExtra : 0);
      if (tw::GameObject* man = shopMan.Get()) {
        FlyToken(man, position, from, carried, price, last, totalValue);
      } else {
        // The counter went away mid-row: the goods not yet launched stay in the bag.
        selling[position] -= carried;
        RefreshBagItem(row);
      }
      co_await tw::Wait(kStep);
    }
  }
  if (GameManager* game = GameManager::Instance()) game->ShowUiCheck(false);
  isSell = false;
}

// Settles one landed token by lowering the reservation and the held count together, so the shown
// number normally stays put: 20 held with 15 reserved shows 5, and after a token of 2 lands, 18
// with 13 still shows 5.
void BagManager::TakeSoldGoods(std::size_t position, int carried) {
  if (position >= bagData.resourcesData.size()) return;
  if (position < selling.size()) selling[position] = std::max(0, selling[position] - carried);
  // Not AddBagItemNum: a sale is no collection, so it must not count towards daily tasks. Goods
  // that another module took out meanwhile are not taken twice.
  ResourcesData& row = bagData.resourcesData[position];
  // Takes no more than is there: with 1 left and 3 carried, it takes 1.
  row.num -= std::min(carried, std::max(row.num, 0));
  DelaySaveBagData();
  RefreshBagItem(static_cast<int>(position));
}

// Sends one token from the bag to the counter, where it turns into a coin that pays for the goods
// carried. `isLast` and `totalValue` are only handed on with the coin.
void BagManager::FlyToken(tw::GameObject* shopMan, std::size_t position, tw::Vector3 from, int carried, int unitPrice,
                          bool isLast, int totalValue) {
  const ResourceType type = bagData.resourcesData[position].type;
  // The token's goods leave the bag when its coin lands and pays; both wait for the same save.
  auto paid = [this, position, carried] { TakeSoldGoods(position, carried); };
  // Captures by value because it usually runs when the flight ends, long after this method has
  // returned.
  auto dropCoin = [this, carried, unitPrice, isLast, totalValue, paid](tw::Vector3 at) {
    UiManager* ui = UiManager::Instance();
    if (!ui) {
      // Gold and goods change in the same call, with no frame between them, so no delayed save can
      // catch one without the other.
      ShopSellGetCoin(carried, unitPrice, isLast, totalValue);
      paid();
      return;
    }
    // Without a gold target the coin ends where it was dropped.
    const tw::Vector3 target = goldTarget ? goldTarget->GetTransform().Position() : at;
    ui->CreateDropResources(at, target, ResourceType::GoldCoin, paid, {}, carried, unitPrice, isLast, totalValue);
  };
  // The position is copied at launch, so the token still arrives there if the counter goes away
  // during the flight.
  const tw::Vector3 shop = shopMan->GetTransform().Position();
  const GameManager* game = GameManager::Instance();
  tw::GameObject* token = nullptr;
  if (game && game->ResourcePrefab()) {
    token = ObjectPool::Instance().Spawn(*game->ResourcePrefab(), game->ResourcePrefab()->Name(), game->Content());
  }
  // Without a token to show, the flight is skipped but the coin is still dropped, so the sale pays
  // all the same.
  if (!token) {
    dropCoin(shop);
    return;
  }
  if (tw::GameObject* icon = token->FindChild(GameManager::kTokenIcon)) {
    if (auto* image = icon->GetComponent<tw::UiImage>()) image->SetSprite(GetResourceIcon(type));
  }
  token->GetTransform().SetPosition(from);
  // The spawned scale is noted before the token is enlarged, and the tween shrinks it back to
  // that. Otherwise a pooled token could come back 1.3 times larger with every use.
  const tw::Vector3 scale = token->GetTransform().LocalScale();
  token->GetTransform().SetLocalScale(scale * 1.3f);
  const BaseUtils::BallPath arc =
      BaseUtils::CreateBallPath(from, shop, static_cast<float>(tw::Random::Range(-10, 10)), tw::Vector3::Left());
  tw::Tweens::Scale(token, scale, 0.7f).SetEase(tw::Ease::Linear);
  tw::Ref<tw::GameObject> tokenRef(token);
  tw::Tweens::Path(token, std::vector<tw::Vector3>(arc.begin(), arc.end()), 0.7f, tw::PathType::Linear, 10)
      .SetEase(tw::Ease::Linear)
      .OnComplete([tokenRef, shop, dropCoin] {
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayDropAudio(0.6f);
        // The token may be gone by now, so it is reached through a Ref; the coin is dropped either
        // way, since the payment hangs on it.
        if (tw::GameObject* t = tokenRef.Get()) ObjectPool::Instance().Unspawn(t);
        dropCoin(shop);
      });
}

std::string_view BagManager::GetResourceIcon(ResourceType type) {
  // The sprites carry the names of their types.
  const int v = static_cast<int>(type);
  // Values outside the range from 0 to RedFishCan get the gold coin's sprite.
  if (v < 0 || v > static_cast<int>(ResourceType::RedFishCan)) return ResourceTypeName(ResourceType::GoldCoin);
  return ResourceTypeName(type);
}

// The saved rows have to stand in this order, because AddBagItemNum and Sale index the bag with
// the result and do not compare the row's type. Types not listed give 0, the same as Clownfish.
int BagManager::GetResourcesForBagPosition(ResourceType type) {
  switch (type) {
    case ResourceType::Clownfish:
      return 0;
    case ResourceType::PurpleFish:
      return 1;
    case ResourceType::PinkFish:
      return 2;
    case ResourceType::Apple:
      return 3;
    case ResourceType::Egg:
      return 4;
    case ResourceType::Gopher:
      return 5;
    case ResourceType::YellowFish:
      return 6;
    case ResourceType::RedFish:
      return 7;
    case ResourceType::ClownfishCab:
      return 8;
    case ResourceType::PurpleFishCan:
      return 9;
    case ResourceType::PinkFishCan:
      return 10;
    case ResourceType::YellowFishCan:
      return 11;
    case ResourceType::RedFishCan:
      return 12;
    default:
      return 0;
  }
}

bool BagManager::IsFish(ResourceType type) {
  return type == ResourceType::Clownfish || type == ResourceType::PurpleFish || type == ResourceType::PinkFish ||
         type == ResourceType::YellowFish || type == ResourceType::RedFish;
}

// Relies on the can types having consecutive values: a type inserted between ClownfishCab and
// RedFishCan would count as a can too.
bool BagManager::IsCan(ResourceType type) {
  const int v = static_cast<int>(type);
  return v >= static_cast<int>(ResourceType::ClownfishCab) && v <= static_cast<int>(ResourceType::RedFishCan);
}

// The result indexes `kCans` in GetCanType, so the two orders have to agree. Clownfish and
// everything that is not a listed fish give 0.
int BagManager::GetCanIndex(ResourceType type) {
  switch (type) {
    case ResourceType::PurpleFish:
      return 1;
    case ResourceType::PinkFish:
      return 2;
    case ResourceType::YellowFish:
      return 3;
    case ResourceType::RedFish:
      return 4;
    default:
      return 0;
  }
}

// RedFish gives index 4 and so RedFishCan. A type that is not a fish, such as Apple, gives
// ClownfishCab, so use IsFish first where that matters.
ResourceType BagManager::GetCanType(ResourceType type) {
  static constexpr ResourceType kCans[] = {ResourceType::ClownfishCab, ResourceType::PurpleFishCan,
                                           ResourceType::PinkFishCan, ResourceType::YellowFishCan,
                                           ResourceType::RedFishCan};
  return kCans[GetCanIndex(type)];
}

// Below the cap every unit gets its own token. From the cap on, the number of tokens is fixed and
// the remainder is kept apart for the last one: twice the cap plus 3 gives 2 per token and an
// extra 3, so the last carries 5.
SaleTokens BagManager::SplitSale(int count) {
  if (count <= 0) return {};
  if (count < kMaxTokensPerRow) return {count, 1, 0};
  return {kMaxTokensPerRow, count / kMaxTokensPerRow, count % kMaxTokensPerRow};
}

}  // namespace tidewater
