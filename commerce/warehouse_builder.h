#pragma once
// Puts the warehouses of the designers' table "Warehouses" onto the built island: each listed
// ground's warehouse shell gains its controller, unloading point, world panel, crates and
// trigger volume, and is named "Warehouse_" + id; the drone template, the warehouse manager, the
// warehouse camera and the dialog's rows are made once.

#include "platform/audio/audio_clip.h"
#include "platform/core/scene.h"

namespace tidewater {

class CameraManager;
class ModelKit;
class UiManager;

struct WarehouseSite {
  const ModelKit& kit;
  tw::GameObject* groundContent;  // "Grounds": the children carry a Ground
  tw::GameObject* managers;       // where the manager goes
  tw::GameObject* hudCanvas;
  UiManager& ui;
  CameraManager& cameras;
  tw::AudioClipPtr propellerClip;
  float fieldOfView = 42;
};

/// Builds the warehouses into `scene` while it is being built, before it starts. A table that
/// is missing or unreadable logs one line and builds none; a listed ground without a warehouse
/// shell logs one line and is skipped.
void BuildWarehouses(tw::Scene& scene, const WarehouseSite& site);

}  // namespace tidewater
