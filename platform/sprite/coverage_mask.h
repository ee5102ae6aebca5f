#pragma once
// Anti-aliased coverage of a shape over a pixel grid (0 = outside, 1 = fully inside): what the
// sprite painter fills with colour. Filling uses the non-zero winding rule, so overlapping outlines
// merge and a contour traced the other way round cuts a hole.

#include <vector>

#include "platform/sprite/vector_path.h"

namespace tw {

class CoverageMask {
 public:
  CoverageMask() = default;
  CoverageMask(int width, int height)
      : width_(width), height_(height), values_(static_cast<std::size_t>(width) * height, 0.0f) {}

  /// The area inside the closed contours of `path` (open contours are closed implicitly); pixel
  /// (x, y) spans [x, x+1) x [y, y+1) in path coordinates.
  static CoverageMask Fill(const VectorPath& path, int width, int height);
  /// The band of `width` around every contour of `path`, with round joins and caps.
  static CoverageMask Stroke(const VectorPath& path, float width, int canvasWidth, int canvasHeight);

  int Width() const { return width_; }
  int Height() const { return height_; }
  float At(int x, int y) const { return values_[static_cast<std::size_t>(y) * width_ + x]; }
  float& At(int x, int y) { return values_[static_cast<std::size_t>(y) * width_ + x]; }
  /// The covered area in pixels.
  double Sum() const;

  /// Softens the edges with a blur of about `radius` pixels (three box passes, so nearly Gaussian);
  /// a radius past the mask's size blurs as much as that size does.
  void Blur(float radius);
  /// Keeps only what is also inside `other` (same size): coverage is multiplied.
  void Intersect(const CoverageMask& other);
  /// Removes what is inside `other` (same size).
  void Subtract(const CoverageMask& other);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<float> values_;
};

}  // namespace tw
