#pragma once
// The notice that tells the player their progress cannot be saved (the disk is full, the save
// folder is read-only, the disk reports an error). It shows once the stores stop writing and goes
// when a write succeeds again; the game plays on from memory meanwhile and retries. After a start
// that found the save damaged, it says so and where the copy was kept, for kRecoverySeconds.

#include <string>

#include "platform/core/component.h"

namespace tidewater {

class LocalizedText;

class SaveNotice : public tw::Component {
 public:
  /// The notice's panel (shown and hidden whole) and its label; set by the HUD builder.
  tw::GameObject* panel = nullptr;
  LocalizedText* label = nullptr;

  /// The term the notice shows for `problem`'s kind (as an int of tw::WriteProblem); "" for none.
  static const char* TermOf(int problem);
  static constexpr const char* kRecoveredTerm = "SaveProblem_Recovered";
  /// How long the notice of a damaged save stays, in real seconds.
  static constexpr float kRecoverySeconds = 10;

 protected:
  void Start() override;
  void Update() override;

 private:
  void Show(const std::string& term, const std::string& path);

  std::string shown_ = "-";  // the term on show; "" for none
  float recoveryLeft_ = kRecoverySeconds;
};

}  // namespace tidewater
