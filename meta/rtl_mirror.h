#pragma once
// Moves an interface element to the mirrored place in its parent (its anchored x negated) while
// the language is written right to left, and back for the others, so a row of a label and its
// control reads from the right in Arabic. The place it has when it starts is the left-to-right one.

#include "platform/core/callback_list.h"
#include "platform/core/component.h"

namespace tidewater {

class RtlMirror : public tw::Component {
 protected:
  void Start() override;

 private:
  void Apply();

  float x_ = 0;
  tw::ScopedCallback languageListener_;
};

}  // namespace tidewater
