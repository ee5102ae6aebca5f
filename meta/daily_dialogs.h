#pragma once
// The daily-task rows and the sign-in day cells inside their dialog frames, the reminder dots on
// the two HUD buttons, and the two managers that fill them.

#include "platform/core/scene.h"

namespace tidewater {

class UiManager;

/// Builds the task rows into the task dialog, the day cells and the two claim buttons into the
/// sign-in dialog, a "Remind" dot on the HUD's task and calendar buttons, and adds
/// DailyTaskManager and SignInManager to `managers`. Call after BuildHudDialogs.
void BuildDailyRewards(tw::Scene& scene, UiManager& ui, tw::GameObject* managers);

}  // namespace tidewater
