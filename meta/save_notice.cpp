#include "meta/save_notice.h"

#include "meta/localized_text.h"
#include "platform/core/game_object.h"
#include "platform/storage/storage_hooks.h"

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
  const int problem = static_cast<int>(tw::StorageHealth::Problem());
  if (problem == shown_) return;
  shown_ = problem;
  if (label && problem != 0) label->SetTerm(TermOf(problem));
  if (panel) panel->SetActive(problem != 0);
}

}  // namespace tidewater
