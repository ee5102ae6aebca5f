/*
 * Turns vector outlines into per-pixel coverage by sampling along horizontal lines, and softens or
 * combines the results. Fill does the rasterising: it breaks contours into downward edges, walks
 * the rows from top to bottom and adds the spans between crossings to a row of floats. Stroke
 * draws nothing itself; it lays small polygons and discs over the band and passes them to Fill as
 * one path. Blur, Intersect and Subtract work in place on finished values.
 */
#include "platform/sprite/coverage_mask.h"

#include <algorithm>
#include <cmath>

#include "platform/log/assert.h"

namespace tw {

namespace {

// Vertical samples per pixel row; horizontal coverage inside a row is exact, so 16 levels are
// enough for edges that look smooth at icon sizes.
constexpr int kSubRows = 16;

// A contour side turned to run downwards. One from (0, 4) to (2, 0) is stored as yTop 0, yBottom
// 4, xTop 2, dxdy -0.5 and winding -1, which keeps the direction that the swap would lose.
struct Edge {
  float yTop, yBottom;  // yTop < yBottom
  float xTop;           // x at yTop
  float dxdy;
  int winding;  // +1 downwards, -1 upwards
};

struct Crossing {
  float x;
  int winding;
};

std::vector<Edge> CollectEdges(const VectorPath& path) {
  std::vector<Edge> edges;
  for (const Contour& c : path.Contours()) {
    const std::size_t n = c.points.size();
    if (n < 2) continue;
    for (std::size_t i = 0; i < n; ++i) {
      Vector2 a = c.points[i], b = c.points[(i + 1) % n];
      // Horizontal sides go: no sample line crosses them, and their slope would divide by zero.
      if (a.y == b.y || !std::isfinite(a.x + a.y + b.x + b.y)) continue;
      int winding = 1;
      if (a.y > b.y) {
        std::swap(a, b);
        winding = -1;
      }
      edges.push_back({a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y), winding});
    }
  }
  // Fill relies on this order: the front edge gives the first row, and one forward pass takes up
  // the rest.
  std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.yTop < r.yTop; });
  return edges;
}

// Adds the part of [x0, x1) that falls in each pixel of the row, times `weight`.
void AddSpan(std::vector<float>& row, float x0, float x1, float weight) {
  const float width = static_cast<float>(row.size());
  x0 = std::clamp(x0, 0.0f, width);
  x1 = std::clamp(x1, 0.0f, width);
  if (!(x1 > x0)) return;  // also a NaN from an edge too steep for a float
  const int i0 = static_cast<int>(x0);
  // A span ending at the right border would index one past the row. Held to the last pixel, x1 -
  // i1 is 1, so that pixel still counts in full.
  const int i1 = std::min(static_cast<int>(x1), static_cast<int>(row.size()) - 1);
  if (i0 == i1) {
    row[i0] += (x1 - x0) * weight;
    return;
  }
  // For [1.25, 3.5) pixel 1 gets 0.75, pixel 2 gets 1 and pixel 3 gets 0.5, each times the weight.
  row[i0] += (i0 + 1 - x0) * weight;
  for (int i = i0 + 1; i < i1; ++i) row[i] += weight;
  row[i1] += (x1 - i1) * weight;
}

// Shoelace formula; the sign tells the direction of travel, which is what AddPiece needs.
double SignedArea(const std::vector<Vector2>& p) {
  double area = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Vector2 a = p[i], b = p[(i + 1) % p.size()];
    area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return area * 0.5;
}

// Stroke pieces are filled together under the non-zero rule, so each must wind the same way.
void AddPiece(VectorPath& out, std::vector<Vector2> points) {
  if (SignedArea(points) < 0) std::reverse(points.begin(), points.end());
  out.Append(VectorPath::Polygon(points));
}

void AddDisc(VectorPath& out, Vector2 center, float radius) { out.Append(VectorPath::Circle(center, radius, 0.08f)); }

// Sliding-window mean over 2 * radius + 1 values, `stride` apart, so one routine serves rows and
// columns. Values past the ends count as zero while the divisor stays fixed: with radius 1, {0, 3,
// 0} becomes {1, 1, 1}. Results go to scratch first, because the window still has to subtract
// original values it has passed.
void BoxBlurLine(float* data, int count, int stride, int radius, std::vector<float>& scratch) {
  scratch.assign(static_cast<std::size_t>(count), 0.0f);
  const float scale = 1.0f / static_cast<float>(2 * radius + 1);
  float sum = 0;
  for (int i = 0; i <= radius && i < count; ++i) sum += data[i * stride];
  for (int i = 0; i < count; ++i) {
    scratch[static_cast<std::size_t>(i)] = sum * scale;
    const int add = i + radius + 1, drop = i - radius;
    if (add < count) sum += data[add * stride];
    if (drop >= 0) sum -= data[drop * stride];
  }
  for (int i = 0; i < count; ++i) data[i * stride] = scratch[static_cast<std::size_t>(i)];
}

}  // namespace

CoverageMask CoverageMask::Fill(const VectorPath& path, int width, int height) {
  TW_ASSERT(width >= 0 && height >= 0, "CoverageMask: negative size");
  CoverageMask mask(width, height);
  const std::vector<Edge> edges = CollectEdges(path);
  if (edges.empty() || width == 0 || height == 0) return mask;

  float yMax = 0;
  for (const Edge& e : edges) yMax = std::max(yMax, e.yBottom);
  // Clamped before the cast: a far-off edge lies past what an int holds.
  const float rows = static_cast<float>(height);
  const int rowBegin = static_cast<int>(std::clamp(std::floor(edges.front().yTop), 0.0f, rows));
  const int rowEnd = static_cast<int>(std::clamp(std::ceil(yMax), 0.0f, rows));

  std::vector<float> row(static_cast<std::size_t>(width));
  // Points into `edges`, which must not change while the rows are walked.
  std::vector<const Edge*> active;
  std::vector<Crossing> crossings;
  std::size_t next = 0;
  const float weight = 1.0f / kSubRows;
  for (int y = rowBegin; y < rowEnd; ++y) {
    while (next < edges.size() && edges[next].yTop < static_cast<float>(y + 1)) active.push_back(&edges[next++]);
    // Also drops edges that ended above the grid, which the first row has just taken up.
    std::erase_if(active, [y](const Edge* e) { return e->yBottom <= static_cast<float>(y); });
    if (active.empty()) continue;
    std::fill(row.begin(), row.end(), 0.0f);
    for (int s = 0; s < kSubRows; ++s) {
      const float sy = static_cast<float>(y) + (static_cast<float>(s) + 0.5f) * weight;
      crossings.clear();
      for (const Edge* e : active) {
        // The half-open test counts a vertex shared by two stacked edges once; counting it twice
        // would upset the winding for the rest of the line.
        if (sy >= e->yTop && sy < e->yBottom) crossings.push_back({e->xTop + (sy - e->yTop) * e->dxdy, e->winding});
      }
      std::sort(crossings.begin(), crossings.end(), [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
      // A span runs from where the winding leaves zero to where it returns, so spans on one sample
      // line never overlap.
      int winding = 0;
      float spanStart = 0;
      for (const Crossing& c : crossings) {
        const int before = winding;
        winding += c.winding;
        if (before == 0 && winding != 0)
          spanStart = c.x;
        else if (before != 0 && winding == 0)
          AddSpan(row, spanStart, c.x, weight);
      }
    }
    // Sixteen full samples add up to 1; the limit catches rounding above it.
    for (int x = 0; x < width; ++x) mask.At(x, y) = std::min(row[static_cast<std::size_t>(x)], 1.0f);
  }
  return mask;
}

CoverageMask CoverageMask::Stroke(const VectorPath& path, float width, int canvasWidth, int canvasHeight) {
  const float half = 0.5f * width;
  VectorPath pieces;
  if (half <= 0) return CoverageMask(canvasWidth, canvasHeight);
  for (const Contour& contour : path.Contours()) {
    std::vector<Vector2> p;
    for (const Vector2& q : contour.points) {
      // Near-duplicate points are dropped, since a segment of almost no length has no usable
      // direction.
      if (p.empty() || Vector2::Distance(p.back(), q) > 1e-4f) p.push_back(q);
    }
    // A closed contour that repeats its first point at the end would otherwise get a zero-length
    // closing segment.
    if (contour.closed && p.size() > 2 && Vector2::Distance(p.front(), p.back()) <= 1e-4f) p.pop_back();
    if (p.size() == 1) {
      AddDisc(pieces, p[0], half);
      continue;
    }
    const std::size_t n = p.size();
    const std::size_t segments = contour.closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
      const Vector2 a = p[i], b = p[(i + 1) % n];
      const Vector2 d = (b - a).Normalized();
      // With half 1, the segment (0, 0) to (4, 0) has normal (0, 1) and becomes the rectangle from
      // (0, -1) to (4, 1).
      const Vector2 normal{-d.y * half, d.x * half};
      AddPiece(pieces, {a + normal, b + normal, b - normal, a - normal});
    }
    // Joins: gentle bends get a bevel on both sides (indistinguishable from round at this
    // size), sharp corners a disc, so star tips and box corners stay round.
    for (std::size_t i = 0; i < n; ++i) {
      const bool end = !contour.closed && (i == 0 || i == n - 1);
      if (end) {
        AddDisc(pieces, p[i], half);
        continue;
      }
      const Vector2 before = p[(i + n - 1) % n], here = p[i], after = p[(i + 1) % n];
      const Vector2 dIn = (here - before).Normalized(), dOut = (after - here).Normalized();
      // The dot product of unit directions is the cosine of the turn, so bends beyond about 20
      // degrees get a disc.
      if (Vector2::Dot(dIn, dOut) < 0.94f) {
        AddDisc(pieces, here, half);
        continue;
      }
      const Vector2 nIn{-dIn.y * half, dIn.x * half}, nOut{-dOut.y * half, dOut.x * half};
      // Whichever way the path bends, one triangle fills the outer gap and the other overlaps the
      // segments.
      AddPiece(pieces, {here, here + nIn, here + nOut});
      AddPiece(pieces, {here, here - nIn, here - nOut});
    }
  }
  return Fill(pieces, canvasWidth, canvasHeight);
}

double CoverageMask::Sum() const {
  double sum = 0;
  for (float v : values_) sum += v;
  return sum;
}

void CoverageMask::Blur(float radius) {
  if (!(radius > 0) || values_.empty()) return;
  // A box wider than the mask blurs no further; a wider one would only overflow.
  const float widest = static_cast<float>(std::max(width_, height_));
  // A radius of 5 gives a box of 4, a window 9 pixels wide; tiny radii still get 1.
  const int box = std::max(1, static_cast<int>(std::lround(std::min(radius * 0.8f, widest))));
  std::vector<float> scratch;
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < height_; ++y)
      BoxBlurLine(&values_[static_cast<std::size_t>(y) * width_], width_, 1, box, scratch);
    for (int x = 0; x < width_; ++x) BoxBlurLine(&values_[static_cast<std::size_t>(x)], height_, width_, box, scratch);
  }
}

void CoverageMask::Intersect(const CoverageMask& other) {
  TW_ASSERT(other.width_ == width_ && other.height_ == height_, "CoverageMask: sizes differ");
  for (std::size_t i = 0; i < values_.size(); ++i) values_[i] *= other.values_[i];
}

void CoverageMask::Subtract(const CoverageMask& other) {
  TW_ASSERT(other.width_ == width_ && other.height_ == height_, "CoverageMask: sizes differ");
  // Half-covered pixels on both sides give 0.5 * 0.5 = 0.25, so soft edges stay soft.
  for (std::size_t i = 0; i < values_.size(); ++i) values_[i] *= 1.0f - other.values_[i];
}

}  // namespace tw
