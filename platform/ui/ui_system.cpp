#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/text/text_engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_renderer.h"

namespace tw {

namespace {
bool Receives(const Component& c) { return c.IsActiveAndEnabled(); }

template <class Handler>
GameObject* FindReceiver(GameObject* from) {
  for (GameObject* g = from; g; g = g->Parent()) {
    for (const auto& c : g->Components()) {
      if (dynamic_cast<Handler*>(c.get()) && Receives(*c)) return g;
    }
  }
  return nullptr;
}

// Handlers may add, remove or destroy components while we call them, so the receivers are
// gathered first and each is checked for life before its call.
template <class Handler, class Call>
void Send(GameObject* object, Call&& call) {
  if (!object || !object->ActiveInHierarchy()) return;
  std::vector<Ref<Component>> receivers;
  for (const auto& c : object->Components()) {
    if (dynamic_cast<Handler*>(c.get()) && Receives(*c)) receivers.emplace_back(c.get());
  }
  for (Ref<Component>& r : receivers) {
    Component* c = r.Get();
    if (c && Receives(*c)) call(*dynamic_cast<Handler*>(c));
  }
}
}  // namespace

UiSystem* UiSystem::Find() {
  Engine* engine = Engine::TryCurrent();
  return engine ? &engine->System<UiSystem>() : nullptr;
}

void UiSystem::Register(Canvas* canvas) {
  for (const Entry& e : canvases_) {
    if (e.canvas == canvas) return;
  }
  canvases_.push_back({canvas, nextOrder_++});
}

void UiSystem::Unregister(Canvas* canvas) {
  std::erase_if(canvases_, [canvas](const Entry& e) { return e.canvas == canvas; });
}

std::vector<Canvas*> UiSystem::Canvases() const {
  std::vector<Entry> sorted;
  for (const Entry& e : canvases_) {
    if (e.canvas->IsActiveAndEnabled() && e.canvas->IsRoot()) sorted.push_back(e);
  }
  // World canvases (badges and labels over the scene) belong to the scene: every one of them
  // draws below every screen overlay, whatever their sort orders.
  std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
    const bool wa = a.canvas->RenderMode() == CanvasRenderMode::WorldSpace;
    const bool wb = b.canvas->RenderMode() == CanvasRenderMode::WorldSpace;
    if (wa != wb) return wa;
    const int sa = a.canvas->SortOrder();
    const int sb = b.canvas->SortOrder();
    return sa != sb ? sa < sb : a.order < b.order;
  });
  std::vector<Canvas*> out;
  out.reserve(sorted.size());
  for (const Entry& e : sorted) out.push_back(e.canvas);
  return out;
}

void UiSystem::Update() {
  // Overlays keep their Transform on the screen for whoever reads it. A world canvas's layout
  // moves no Transform, and its rect is fitted whenever it is read or drawn.
  for (const Entry& e : canvases_) {
    if (e.canvas->RenderMode() == CanvasRenderMode::ScreenOverlay && e.canvas->IsActiveAndEnabled()) {
      e.canvas->ApplyLayout();
    }
  }
  // Copied: a handler may push more events (the copy keeps this frame's as they were).
  const std::vector<PointerEvent> events = Input::PointerEvents();
  for (const PointerEvent& event : events) HandlePointer(event);
}

void UiSystem::LateUpdate() { drawListStale_ = true; }

void UiSystem::OnSceneUnloading(Scene&) {
  presses_.clear();
  drawList_.Clear();
  drawListStale_ = false;
}

const UiDrawList& UiSystem::DrawList() const {
  if (drawListStale_) Rebuild();
  return drawList_;
}

void UiSystem::BuildDrawList() { Rebuild(); }

void UiSystem::Rebuild() const {
  drawListStale_ = false;
  // A text laid out late in the build can grow the glyph atlas, which moves the glyphs of every
  // text drawn before it: build once more then, so no frame shows them at their old places (the
  // first frame after many new texts, a screenshot's only frame, would).
  for (int attempt = 0; attempt < 3; ++attempt) {
    const uint64_t generation = TextEngine::Instance().AtlasGeneration();
    drawList_.Clear();
    for (Canvas* canvas : Canvases()) UiRenderer::Draw(*canvas, drawList_);
    if (TextEngine::Instance().AtlasGeneration() == generation) break;
  }
}

GameObject* UiSystem::Raycast(Vector2 screen) const {
  const std::vector<Canvas*> canvases = Canvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    // What floats over the scene never takes a touch: a drag that starts on a badge still steers.
    if ((*it)->RenderMode() == CanvasRenderMode::WorldSpace) continue;
    GameObject* top = nullptr;
    UiRenderer::ForEachElement(**it, [&](const UiElementVisit& v) {
      if (!v.blocksRaycasts) return;
      if (v.clip && !v.clip->Contains(screen)) return;
      for (const Graphic* graphic : v.object.GetComponents<Graphic>()) {
        if (!graphic->Enabled() || !graphic->RaycastTarget()) continue;
        if (QuadContains(MapCorners(v.toScreen, v.rect.LaidOutRect()), screen)) {
          top = &v.object;  // later visits draw above earlier ones
          return;
        }
      }
    });
    if (top) return top;
  }
  return nullptr;
}

bool UiSystem::IsPointerCaptured(int pointerId) const {
  const auto it = presses_.find(pointerId);
  return it != presses_.end() && it->second.hit.Get() != nullptr;
}

PointerEventData UiSystem::EventData(int pointerId, const Press& press, Vector2 position, Vector2 delta) const {
  return {pointerId, position, delta, press.pressPosition, press.dragging, press.hit.Get()};
}

void UiSystem::HandlePointer(const PointerEvent& event) {
  switch (event.type) {
    case PointerEvent::Type::Down:
      Down(event);
      break;
    case PointerEvent::Type::Move:
      Move(event.pointerId, event.position);
      break;
    case PointerEvent::Type::Up:
      Up(event);
      break;
  }
}

void UiSystem::Down(const PointerEvent& event) {
  if (presses_.count(event.pointerId)) {
    // A lost release (focus change): finish the old press where it is.
    Up({PointerEvent::Type::Up, event.pointerId, presses_[event.pointerId].lastPosition});
  }
  Press press;
  press.pressPosition = press.lastPosition = event.position;
  GameObject* hit = Raycast(event.position);
  press.hit = hit;
  if (hit) {
    GameObject* receiver = FindReceiver<PointerDownHandler>(hit);
    press.clickReceiver = FindReceiver<PointerClickHandler>(hit);
    press.pressReceiver = receiver ? receiver : press.clickReceiver.Get();
    GameObject* dragger = FindReceiver<DragHandler>(hit);
    press.dragReceiver = dragger ? dragger : FindReceiver<BeginDragHandler>(hit);
  }
  presses_[event.pointerId] = press;
  const PointerEventData data = EventData(event.pointerId, press, event.position, {});
  Send<PointerDownHandler>(press.pressReceiver.Get(), [&](PointerDownHandler& h) { h.OnPointerDown(data); });
}

void UiSystem::Move(int pointerId, Vector2 position) {
  const auto it = presses_.find(pointerId);
  if (it == presses_.end()) return;
  Press& press = it->second;
  const Vector2 delta = position - press.lastPosition;
  press.lastPosition = position;
  bool began = false;
  if (!press.dragging && Vector2::Distance(position, press.pressPosition) >= dragThreshold_) {
    press.dragging = true;
    press.mayClick = false;
    began = true;
  }
  if (!press.dragging) return;
  // Copies: handlers may end this press (a Down of the same pointer) and so drop `press`.
  const Ref<GameObject> dragger = press.dragReceiver;
  const PointerEventData data = EventData(pointerId, press, position, delta);
  if (began) Send<BeginDragHandler>(dragger.Get(), [&](BeginDragHandler& h) { h.OnBeginDrag(data); });
  Send<DragHandler>(dragger.Get(), [&](DragHandler& h) { h.OnDrag(data); });
}

void UiSystem::Up(const PointerEvent& event) {
  auto it = presses_.find(event.pointerId);
  if (it == presses_.end()) return;
  if (it->second.lastPosition != event.position) {
    Move(event.pointerId, event.position);
    it = presses_.find(event.pointerId);
    if (it == presses_.end()) return;
  }
  const Press press = it->second;
  presses_.erase(it);
  const PointerEventData data = EventData(event.pointerId, press, event.position, {});
  Send<PointerUpHandler>(press.pressReceiver.Get(), [&](PointerUpHandler& h) { h.OnPointerUp(data); });
  if (press.mayClick && press.clickReceiver.Get()) {
    GameObject* over = Raycast(event.position);
    if (over && FindReceiver<PointerClickHandler>(over) == press.clickReceiver.Get()) {
      Send<PointerClickHandler>(press.clickReceiver.Get(), [&](PointerClickHandler& h) { h.OnPointerClick(data); });
    }
  }
  if (press.dragging) {
    Send<EndDragHandler>(press.dragReceiver.Get(), [&](EndDragHandler& h) { h.OnEndDrag(data); });
  }
}

}  // namespace tw
