#include "platform/ui/ui_text.h"

namespace tw {

namespace {
// Alpha is left out: fades change it every frame and are applied to the vertices instead.
bool SameLayoutStyle(const TextStyle& a, const TextStyle& b) {
  return a.fontSize == b.fontSize && a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b &&
         a.align == b.align && a.verticalAlign == b.verticalAlign && a.wrap == b.wrap && a.richText == b.richText &&
         a.lineSpacing == b.lineSpacing && a.bold == b.bold;
}
}  // namespace

UiText::UiText() {
  // Labels rarely mean to swallow touches aimed at the button they sit on.
  SetRaycastTarget(false);
  Graphic::SetColor(style_.color);
}

void UiText::SetText(std::string_view text) { text_ = std::string(text); }

void UiText::SetStyle(const TextStyle& style) {
  style_ = style;
  Graphic::SetColor(style.color);
}

void UiText::SetColor(Color color) {
  style_.color = color;
  Graphic::SetColor(color);
}

void UiText::SetFontSize(float size) { style_.fontSize = size; }

bool UiText::LayoutIsCurrent(Vector2 size) const {
  // A grown or rebuilt atlas moves every glyph, so old quads would point at the wrong texels.
  return laidOut_ && laidText_ == text_ && laidMax_ == maxVisibleCharacters_ && laidSize_ == size &&
         SameLayoutStyle(laidStyle_, style_) && layout_.atlasGeneration == TextEngine::Instance().AtlasGeneration();
}

void UiText::PopulateMesh(UiMesh& mesh, const UiRect& rect) {
  if (!LayoutIsCurrent(rect.Size())) {
    TextStyle opaque = style_;
    opaque.color.a = 1;
    layout_ =
        text_.empty() ? TextLayout{} : TextEngine::Instance().Layout(text_, opaque, rect.Size(), maxVisibleCharacters_);
    laidOut_ = true;
    laidText_ = text_;
    laidStyle_ = style_;
    laidSize_ = rect.Size();
    laidMax_ = maxVisibleCharacters_;
    ++layoutCount_;
  }
  if (layout_.quads.empty()) return;
  mesh.texture = &TextEngine::Instance().Atlas();
  const Color tint = Tint();
  const float alpha = style_.color.a;
  const Vector2 origin = rect.Min();
  for (const GlyphQuad& q : layout_.quads) {
    Color c = Multiply(q.color, tint);
    c.a *= alpha;
    mesh.AddQuad(origin + q.min, origin + q.max, q.uvMin, q.uvMax, c);
  }
}

}  // namespace tw
