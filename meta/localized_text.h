#pragma once
// Keeps a label showing the text of its term in the current language, and follows language
// changes while it lives. Parameters fill the {name} places of the text. In a language written
// right to left the label's alignment is mirrored (left becomes right); RtlMirror moves it to the
// mirrored place as well. Without a term it only keeps the alignment mirrored, for a label whose
// text another component writes.

#include <string>
#include <utility>
#include <vector>

#include "platform/core/callback_list.h"
#include "platform/core/component.h"
#include "platform/text/text_engine.h"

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
  void Mirror(bool rightToLeft);

  std::string term_;
  bool designed_ = false;  // the designed alignment below is known
  tw::TextAlign align_ = tw::TextAlign::Left;
  std::vector<std::pair<std::string, std::string>> parameters_;
  tw::ScopedCallback languageListener_;
};

}  // namespace tidewater
