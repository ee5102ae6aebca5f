/*
 * Polls the storage health every frame and picks one term to show, a present write problem before
 * a past recovery; the widgets are touched only when that term changes.
 */
#include "meta/save_notice.h"

#include "meta/localized_text.h"
#include "platform/core/game_object.h"
#include "platform/storage/storage_hooks.h"
#include "platform/time/frame_clock.h"

namespace tidewater {

const char* SaveNotice::TermOf(int problem) {
  switch (static_cast<tw::WriteProblem>(problem)) {
    case tw::WriteProblem::DiskFull:
      return "SaveProblem_DiskFull";
    case tw::WriteProblem::ReadOnly:
      return "SaveProblem_ReadOnly";
    case tw::WriteProblem::DiskError:
      return "SaveProblem_DiskError";
    case tw::WriteProblem::None:
      break;
  }
  return "";
}

void SaveNotice::Start() { Update(); }

void SaveNotice::Update() {
  const std::string recovery = tw::StorageHealth::Recovery();
  // The time also runs down while a write problem covers the recovery notice, so that notice may
  // return for less than its full time or not at all.
  if (!recovery.empty() && recoveryLeft_ > 0) recoveryLeft_ -= tw::Time::UnscaledDeltaTime();
  // A save that cannot be written now matters more than one that was mended at the start.
  const int problem = static_cast<int>(tw::StorageHealth::Problem());
  if (problem != 0) return Show(TermOf(problem), {});
  if (!recovery.empty() && recoveryLeft_ > 0) return Show(kRecoveredTerm, recovery);
  Show({}, {});
}

void SaveNotice::Show(const std::string& term, const std::string& path) {
  // The starting "-" matches no term, so the first call hides the panel even when there is nothing
  // to say.
  if (term == shown_) return;
  shown_ = term;
  if (label && !term.empty()) label->SetTerm(term, {{"path", path}});
  if (panel) panel->SetActive(!term.empty());
}

}  // namespace tidewater
