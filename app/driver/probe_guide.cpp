#include "app/driver/probe_guide.h"

#include "platform/data/json.h"
#include "world/guide_manager.h"

namespace tidewater::app {

void WriteGuideState(tw::JsonWriter& out) {
  const GuideManager* guide = GuideManager::Instance();
  if (guide && !guide->ConversationId().empty()) {
    out.BeginObject("conversation")
        .Member("id", guide->ConversationId())
        .Member("line", guide->DialogueIndex())
        .Member("typed", guide->TypedCharacters())
        .Member("queued", guide->QueuedCount())
        .End();
  } else {
    out.Member("conversation", nullptr);
  }
}

}  // namespace tidewater::app
