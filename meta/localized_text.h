#pragma once
// Keeps a label showing the text of its term in the current language, and follows language
// changes while it lives. Parameters fill the {name} places of the text.

#include <string>
#include <utility>
#include <vector>

#include "platform/core/callback_list.h"
#include "platform/core/component.h"

namespace tidewater {

class LocalizedText : public tw::Component {
 public:
  /// Sets the term (and its parameters) and shows it at once if the label has started.
  void SetTerm(std::string term, std::vector<std::pair<std::string, std::string>> parameters = {});
  const std::string& Term() const { return term_; }

 protected:
  void Start() override;

 private:
  void Refresh();

  std::string term_;
  std::vector<std::pair<std::string, std::string>> parameters_;
  tw::ScopedCallback languageListener_;
};

}  // namespace tidewater
