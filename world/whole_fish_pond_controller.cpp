/*
 * Runs a whole pond: its restock, its prompt panel and the edge pieces of its grounds. Entering
 * Null starts a countdown in ChangeStates that stocks the open sections halfway and ripens them at
 * the end; harvesting them leads back through PoolManager to SetStates, which starts the next one.
 * Start finds the children and centres the Content before the panel can appear, as Update shows it
 * only once isHavePool is set. Update handles nothing but the panel; the countdown runs on tweens.
 */
#include "world/whole_fish_pond_controller.h"

#include "foundation/config.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/physics/world_shape.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/world_matrix.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_image.h"
#include "services/camera_manager.h"
#include "world/data_manager.h"
#include "world/ground.h"
#include "world/player.h"
#include "world/pool_controller.h"
#include "world/pool_manager.h"

namespace tidewater {
namespace {

// Hides every piece on the ground's "Model" but `piece`.
void ShowPiece(tw::GameObject* ground, const char* piece) {
  if (!ground) {
    tw::Log::Warning("WholeFishPondController: an edge ground is missing; its piece '", piece, "' is not shown");
    return;
  }
  tw::GameObject* model = ground->FindChild(Ground::kModel);
  if (!model) {
    tw::Log::Warning("WholeFishPondController: ground '", ground->Name(), "' has no Model for its edge pieces");
    return;
  }
  bool found = false;
  for (int i = 0; i < model->ChildCount(); ++i) {
    tw::GameObject* child = model->Child(i);
    const bool shown = child->Name() == piece;
    found = found || shown;
    if (child->ActiveSelf() != shown) child->SetActive(shown);
  }
  if (!found) tw::Log::Warning("WholeFishPondController: ground '", ground->Name(), "' has no piece '", piece, "'");
}

// The world box of a section's "Mode" renderer, seen from `frame` (the pond's Content).
std::optional<tw::Aabb> ModeBounds(const tw::GameObject& section, const tw::Matrix4& toFrame) {
  tw::GameObject* mode = section.FindChild(WholeFishPondController::kSectionMode);
  auto* renderer = mode ? mode->GetComponent<tw::MeshRenderer>() : nullptr;
  if (!renderer) return std::nullopt;
  const tw::MeshData* mesh = tw::RenderSystem::Current().Mesh(renderer->ResolveMesh());
  if (!mesh) return std::nullopt;
  const tw::Matrix4 toContent = toFrame * tw::LocalToWorldMatrix(mode->GetTransform());
  std::optional<tw::Aabb> box;
  // A turned box can have its extreme points at any corner, so all eight are carried over. The
  // bits of corner pick the side: 5 is binary 101, the maximum in x and z and the minimum in y.
  for (int corner = 0; corner < 8; ++corner) {
    const tw::Vector3 local{(corner & 1) ? mesh->boundsMax.x : mesh->boundsMin.x,
                            (corner & 2) ? mesh->boundsMax.y : mesh->boundsMin.y,
                            (corner & 4) ? mesh->boundsMax.z : mesh->boundsMin.z};
    const tw::Vector3 p = toContent.MultiplyPoint3x4(local);
    // Starts from the first corner and not from an empty box at zero, which would pull the origin
    // into the bounds.
    box = box ? box->Merged({p, p}) : tw::Aabb{p, p};
  }
  return box;
}

}  // namespace

float WholeFishPondController::RestockTime() const {
  return type == ResourceType::Clownfish ? Config::FishPoolResetTime1 : Config::FishPoolResetTime2;
}

void WholeFishPondController::FindChildren() {
  tw::GameObject& self = GetGameObject();
  content = self.FindChild(kContent);
  canvas = self.FindChild(kCanvas);
  remind = canvas ? canvas->FindChild(kRemind) : nullptr;
  tw::GameObject* progress = remind ? remind->FindChild(kProgress) : nullptr;
  progressIv = progress ? progress->GetComponent<tw::UiImage>() : nullptr;
}

void WholeFishPondController::Awake() { FindChildren(); }

void WholeFishPondController::Start() {
  FindChildren();
  if (!content) tw::Log::Warning("WholeFishPondController: pond ", id, " has no Content; it has no sections");
  if (canvas) {
    const CameraManager* cameras = CameraManager::Instance();
    if (const tw::GameObject* camera = cameras ? cameras->MainCamera() : nullptr) {
      canvas->GetTransform().SetRotation(camera->GetTransform().Rotation());
    }
    tw::GameObject* icon = canvas->FindChild({kRemind, kIcon});
    if (auto* image = icon ? icon->GetComponent<tw::UiImage>() : nullptr) image->SetSprite(ResourceTypeName(type));
  }
  SelectEdgePieces();
  CalculatePromptCenterPoint();
  switch (states) {
    case PoolStates::Collect:
      if (progressIv) progressIv->SetFillAmount(1);
      break;
    case PoolStates::Fry:
      if (progressIv) progressIv->SetFillAmount(0.5f);
      break;
    case PoolStates::Null:
      if (progressIv) progressIv->SetFillAmount(0);
      // Started directly, as SetStates would return at once for a pond that is already Null.
      ChangeStates({});
      break;
  }
  NotifyPoolStatesChangeNotify(states);
}

void WholeFishPondController::SetStates(PoolStates s) {
  if (s == states) return;
  if (Player* player = Player::Instance()) player->StopBehavior();
  states = s;
  // The state is read when the callback runs, at the end of the countdown, so observers hear what
  // the pond has become by then and not the Null that began it.
  ChangeStates([this] { NotifyPoolStatesChangeNotify(states); });
}

void WholeFishPondController::SetPoolGroundNum(int num) {
  poolGroundNum = num;
  SelectEdgePieces();
}

// Only an empty pond has a countdown; in other states the callback is dropped. With a restock time
// of 10 seconds the sections are stocked at 5 and ripen at 10.
void WholeFishPondController::ChangeStates(std::function<void()> callback) {
  // One countdown at a time: a second one (a reveal during a restock) would ripen the pond again
  // after the player had emptied it, and two fills would fight over the ring.
  if (states != PoolStates::Null || (countingDown && countDownSequece.IsActive())) return;
  countingDown = true;
  const float d = RestockTime();
  // The pond must be ripe before its sections ripen, so that the callback tells the observers
  // Collect: the fill is made first, and the timeline's end completes it should it lag a frame.
  tw::Tween fill;
  if (progressIv) {
    progressIv->SetFillAmount(0);
    fill = tw::Tweens::Fill(progressIv, 1, d);
  } else {
    fill = tw::Tweens::Timer(d).SetTarget(this);
  }
  // A pond with nothing stocked has nothing to harvest, so it is not ripe: with no open section
  // it waits for the reveal of its first one, and sections revealed after the stocking start the
  // next countdown at this one's end.
  fill.SetEase(tw::Ease::Linear).OnComplete([this] {
    if (AnySectionStocked()) SetStates(PoolStates::Collect);
  });

  tw::GameObject* self = &GetGameObject();
  countDownSequece = tw::Tweens::Sequence();
  // Scaling to 1.0 shows nothing on a pond of that scale, so the two tweens act as waits of d / 2
  // each.
  countDownSequece.SetTarget(this)
      .Append(tw::Tweens::Scale(self, 1.0f, d / 2).SetEase(tw::Ease::Linear))
      .AppendCallback([this] {
        for (PoolController* pool : ActiveSections()) pool->ChangeStates(PoolStates::Null);
      })
      .Append(tw::Tweens::Scale(self, 1.0f, d / 2).SetEase(tw::Ease::Linear))
      .AppendCallback([this, fill, callback = std::move(callback)] {
        // Cleared before the restart below, which the guard at the top would otherwise turn back
        // while this sequence is still active.
        countingDown = false;
        if (fill.IsActive()) tw::Tween(fill).Complete();
        for (PoolController* pool : ActiveSections()) {
          pool->ChangeStates(PoolStates::Fry);
          if (callback) callback();
        }
        // A section revealed at 7 seconds of a 10 second restock has missed the stocking. If it is
        // the only one, the pond is still Null here, and the new countdown stocks it at 15 and
        // ripens it at 20.
        if (states == PoolStates::Null && !ActiveSections().empty()) ChangeStates({});
      });
}

std::vector<PoolController*> WholeFishPondController::ActiveSections() const {
  std::vector<PoolController*> sections;
  if (!content) return sections;
  for (int i = 0; i < content->ChildCount(); ++i) {
    tw::GameObject* section = content->Child(i);
    if (!section->ActiveSelf()) continue;
    if (auto* pool = section->GetComponent<PoolController>()) sections.push_back(pool);
  }
  return sections;
}

bool WholeFishPondController::AnySectionStocked() const {
  for (const PoolController* pool : ActiveSections()) {
    if (pool->States() != PoolStates::Null) return true;
  }
  return false;
}

// Puts Content in the middle of its open sections without moving any section in the world. With
// equal sections at x 0 and 4 the centre is 2: the children go to -2 and 2 and an unscaled Content
// moves by 2. A second call finds the centre at 0 and changes nothing, so it can be repeated
// whenever a section opens.
std::optional<tw::Vector3> WholeFishPondController::CentreContent() {
  if (!content) return std::nullopt;
  const std::vector<PoolController*> sections = ActiveSections();
  if (sections.empty()) return std::nullopt;

  // Boxes are taken in Content's own frame: the same as placing Content at the origin unrotated
  // and unscaled, without moving anything.
  tw::Transform& frame = content->GetTransform();
  const tw::Matrix4 toFrame = tw::LocalToWorldMatrix(frame).Inverse();
  std::optional<tw::Aabb> all;
  for (const PoolController* pool : sections) {
    std::optional<tw::Aabb> box = ModeBounds(pool->GetGameObject(), toFrame);
    if (!box) {
      // A section drawn by nothing still counts where it stands.
      const tw::Vector3 p = pool->GetTransform().LocalPosition();
      box = tw::Aabb{p, p};
    }
    all = all ? all->Merged(*box) : *box;
  }
  const tw::Vector3 centre = all->Center();
  // Closed sections are shifted too; left out, they would be carried along with Content and open
  // in another place.
  for (int i = 0; i < content->ChildCount(); ++i) {
    tw::Transform& child = content->Child(i)->GetTransform();
    child.SetLocalPosition(child.LocalPosition() - centre);
  }
  // Moved by the centre as Content itself sees it, so every section keeps its world place even
  // under a turned or scaled Content.
  frame.SetLocalPosition(frame.LocalPosition() +
                         frame.LocalRotation() * tw::Vector3::Scale(frame.LocalScale(), centre));
  return frame.Position();
}

void WholeFishPondController::CalculatePromptCenterPoint() {
  const std::optional<tw::Vector3> centre = CentreContent();
  if (!centre) {
    isHavePool = false;
    return;
  }
  isHavePool = true;
  if (!canvas) return;
  if (!canvas->ActiveSelf()) canvas->SetActive(true);
  tw::Transform& panel = canvas->GetTransform();
  panel.SetPosition(*centre);
  tw::Vector3 local = panel.LocalPosition();
  local.y = Config::FishPoolCanvasHeight;
  panel.SetLocalPosition(local);
}

// Moves Content just as the other method does, but leaves the panel and isHavePool alone. Zero
// stands for a pond without open sections.
tw::Vector3 WholeFishPondController::CalculatePromptCenterPoint2() {
  return CentreContent().value_or(tw::Vector3::Zero());
}

// One null entry or one without a Ground makes the whole count unknown, so that the caller falls
// back on its own number instead of a count that is too low.
std::optional<int> WholeFishPondController::BoughtGroundCount() const {
  if (poolContainGrounds.empty()) return std::nullopt;
  int bought = 0;
  for (const tw::GameObject* g : poolContainGrounds) {
    const Ground* ground = g ? g->GetComponent<Ground>() : nullptr;
    if (!ground) return std::nullopt;
    if (ground->Type() == GroundType::Show) ++bought;
  }
  return bought;
}

// The count comes from the grounds themselves, so calling this twice for one purchase gives the
// same number; only the fallback adds one on each call.
void WholeFishPondController::InitGround() {
  SetPoolGroundNum(BoughtGroundCount().value_or(poolGroundNum + 1));
  if (PoolManager* pools = PoolManager::Instance()) pools->PoolUnlock(id);
  if (DataManager* data = DataManager::Instance()) data->SavePoolData();
}

// Takes no catch: it makes the open sections ripe, and the pond's own state follows at the next
// CheckFishPoolStates.
void WholeFishPondController::HarvestFishPond() {
  if (Player* player = Player::Instance()) player->playerStates = PlayerStates::Idle;
  for (PoolController* pool : ActiveSections()) pool->Fry();
}

// The first n grounds in the list are taken as the open ones. With four listed, n = 1 shows a
// loop, n = 2 a left and a right end, and n = 4 left, middle, middle and right. Grounds past n
// keep the pieces they have.
void WholeFishPondController::SelectEdgePieces() {
  const int g = static_cast<int>(poolContainGrounds.size());
  int n = poolGroundNum;
  if (n < 0) {
    tw::Log::Warning("WholeFishPondController: pond ", id, " has a negative open-ground count ", n,
                     "; no edge piece is shown");
    return;
  }
  if (g == 0) return;
  if (n > g) {
    tw::Log::Warning("WholeFishPondController: pond ", id, " has ", n, " open grounds but lists ", g,
                     "; showing them all");
    n = g;
  }
  const auto ground = [this](int i) { return poolContainGrounds[static_cast<std::size_t>(i)]; };
  if (g == 1) {
    ShowPiece(ground(0), kPieceLoop);
    return;
  }
  if (n == 0) return;
  if (n == 1) {
    ShowPiece(ground(0), kPieceLoop);
    return;
  }
  ShowPiece(ground(0), kPieceLeft);
  for (int i = 1; i <= n - 2; ++i) ShowPiece(ground(i), kPieceMiddle);
  ShowPiece(ground(n - 1), kPieceRight);
}

void WholeFishPondController::AddPoolObserver(PoolObserver* o) { poolObservers.Add(o); }

void WholeFishPondController::RemovePoolObserver(PoolObserver* o) { poolObservers.Remove(o); }

void WholeFishPondController::NotifyPoolStatesChangeNotify(PoolStates s) {
  poolObservers.Notify([s](PoolObserver& o) { o.PoolStatesChangeNotify(s); });
}

void WholeFishPondController::Update() {
  if (!canvas) return;
  const CameraManager* cameras = CameraManager::Instance();
  const Player* player = Player::Instance();
  const bool special = cameras && cameras->IsShowNoMainCamera();
  const bool panelShown = !special && isHavePool && !(player && player->IsGame());
  if (canvas->ActiveSelf() != panelShown) canvas->SetActive(panelShown);
  if (!remind) return;

  const tw::GameObject* under = player ? player->DownHitGo() : nullptr;
  const bool hide = isHaveDrone || (under && under->IsChildOf(GetGameObject()));
  // isShowCanvas remembers the last choice, so a tween starts only on a change. The older tween on
  // the prompt is killed first, or the two would pull its scale both ways.
  if (hide && isShowCanvas) {
    isShowCanvas = false;
    tw::Tweens::Kill(remind);
    tw::Tweens::Scale(remind, 0.0f, 0.2f).SetEase(tw::Ease::InOutBack);
  } else if (!hide && !isShowCanvas && !special) {
    // A special camera holds back the return of the prompt but not its hiding.
    isShowCanvas = true;
    tw::Tweens::Kill(remind);
    tw::Tweens::Scale(remind, 1.0f, 0.2f).SetEase(tw::Ease::OutBack);
  }
}

}  // namespace tidewater
