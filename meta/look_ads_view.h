#pragma once
// Keeps a rewarded-video button usable only while a video is loaded: the button is disabled and
// its "Loading" child shown while none is, following every change of the loaded state.

#include "platform/core/callback_list.h"
#include "platform/core/component.h"

namespace tw {
class Button;
class GameObject;
}  // namespace tw

namespace tidewater {

class LookAdsView : public tw::Component {
 public:
  static constexpr const char* kLoading = "Loading";

 protected:
  void Start() override;

 private:
  void Show(bool loaded);

  tw::Button* button_ = nullptr;
  tw::GameObject* loading_ = nullptr;
  tw::ScopedCallback adsListener_;
};

}  // namespace tidewater
