#pragma once
// The interface's engine system: it knows the enabled root canvases, routes this frame's pointer
// events to the elements under them, and builds the frame's draw list when something asks to draw
// the frame (a renderer, a screenshot, a window), so frames nobody draws cost nothing.
// Get it with UiSystem::Find() (or Engine::Current().System<UiSystem>()).
//
// Drawing order: world-space canvases first (they belong to the scene), then the screen overlays;
// within each, by sort order, then in the order they were enabled.
//
// Routing: a press goes to the topmost element of an overlay that catches touches (higher canvas
// sort order first, then later siblings and children over earlier ones; world-space canvases
// never take touches) and, from there, up the hierarchy
// to the first object with a press handler; the drag and click receivers are found the same way.
// Drag, end of drag and release go to the receivers chosen at the press. A click needs the
// release over the same click receiver and no drag beyond the threshold in between.

#include <cstdint>
#include <map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/input/input.h"
#include "platform/render/ui_draw_list.h"
#include "platform/ui/pointer_handlers.h"

namespace tw {

class Canvas;
class GameObject;
class SpriteAtlas;

class UiSystem final : public EngineSystem {
 public:
  /// Movement in screen pixels after which a press becomes a drag and can no longer click.
  static constexpr float kDefaultDragThreshold = 10;

  /// The running engine's system (made on first use), or nullptr when no engine runs.
  static UiSystem* Find();

  int Order() const override { return 100; }
  /// Fits the overlay canvases to the screen, then routes this frame's pointer events.
  void Update() override;
  /// Marks the draw list out of date: the next DrawList() builds this frame's.
  void LateUpdate() override;
  /// Forgets presses in progress and the draw list (which may point at the scene's textures).
  void OnSceneUnloading(Scene& scene) override;

  // Canvases register while enabled.
  void Register(Canvas* canvas);
  void Unregister(Canvas* canvas);
  /// Enabled root canvases, bottom first: the world-space ones, then the overlays.
  std::vector<Canvas*> Canvases() const;

  /// Routes one pointer event at once (Update does this for Input::PointerEvents()).
  void HandlePointer(const PointerEvent& event);
  /// The topmost element of an overlay catching touches at `screen`, or nullptr.
  GameObject* Raycast(Vector2 screen) const;
  bool IsPointerOverUi(Vector2 screen) const { return Raycast(screen) != nullptr; }
  /// Whether pointer `pointerId` is held after a press that the interface took (world controls
  /// should then leave it alone).
  bool IsPointerCaptured(int pointerId = 0) const;

  float DragThreshold() const { return dragThreshold_; }
  void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }

  /// The atlas that images find their sprites in (not owned; must outlive its use).
  const SpriteAtlas* Atlas() const { return atlas_; }
  void SetSpriteAtlas(const SpriteAtlas* atlas) { atlas_ = atlas; }

  /// The draw list of the last frame (in screen pixels, drawing order), built on the first call
  /// after the frame's LateUpdate from the interface as it is then; it lays out the canvases it
  /// draws. Empty after a scene unloads until the next frame. Call between frames or from
  /// LateUpdate on; never from inside a Graphic's PopulateMesh.
  const UiDrawList& DrawList() const;
  /// Rebuilds the draw list now, from the interface as it is.
  void BuildDrawList();

 private:
  struct Entry {
    Canvas* canvas;
    uint64_t order;
  };
  struct Press {
    Ref<GameObject> hit;
    Ref<GameObject> pressReceiver;
    Ref<GameObject> clickReceiver;
    Ref<GameObject> dragReceiver;
    Vector2 pressPosition;
    Vector2 lastPosition;
    bool dragging = false;
    bool mayClick = true;
  };
  void Down(const PointerEvent& event);
  void Move(int pointerId, Vector2 position);
  void Up(const PointerEvent& event);
  PointerEventData EventData(int pointerId, const Press& press, Vector2 position, Vector2 delta) const;
  void Rebuild() const;

  std::vector<Entry> canvases_;
  uint64_t nextOrder_ = 1;
  std::map<int, Press> presses_;
  float dragThreshold_ = kDefaultDragThreshold;
  const SpriteAtlas* atlas_ = nullptr;
  // Built by the const DrawList() when first asked for after a frame, as rect transforms cache
  // their layout.
  mutable UiDrawList drawList_;
  mutable bool drawListStale_ = false;
};

}  // namespace tw
