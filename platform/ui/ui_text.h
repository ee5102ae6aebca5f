#pragma once
// A string drawn by the text engine inside the element's rect, with a style and an optional
// typewriter limit. The layout is kept and redone only when the text, the style (other than its
// alpha), the limit or the rect's size change.

#include <string>
#include <string_view>

#include "platform/text/text_engine.h"
#include "platform/tween/tween_targets.h"
#include "platform/ui/graphic.h"

namespace tw {

class UiText final : public Graphic, public TextTarget {
 public:
  UiText();

  const std::string& Text() const { return text_; }
  void SetText(std::string_view text) override;
  const TextStyle& Style() const { return style_; }
  /// The style's colour is the element's colour.
  void SetStyle(const TextStyle& style);
  void SetColor(Color color) override;
  void SetFontSize(float size);
  /// Visible characters shown (markup not counted); negative shows all.
  int MaxVisibleCharacters() const { return maxVisibleCharacters_; }
  void SetMaxVisibleCharacters(int count) { maxVisibleCharacters_ = count; }

  /// The last layout (empty before the first draw or without fonts).
  const TextLayout& Layout() const { return layout_; }
  /// How many times the text has been laid out: a relayout costs shaping, so it is rare.
  int LayoutCount() const { return layoutCount_; }

  void PopulateMesh(UiMesh& mesh, const UiRect& rect) override;

 private:
  bool LayoutIsCurrent(Vector2 size) const;

  std::string text_;
  TextStyle style_;
  int maxVisibleCharacters_ = -1;

  TextLayout layout_;
  bool laidOut_ = false;
  std::string laidText_;
  TextStyle laidStyle_;
  Vector2 laidSize_;
  int laidMax_ = -1;
  int layoutCount_ = 0;
};

}  // namespace tw
