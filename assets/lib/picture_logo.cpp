// The point logo: an emblem of seven abstract signs (an arrowhead, a ring,
// a framed diamond, three rising bars, a barred ring, a double chevron and a
// framed square) filled solid with points on the unit grid, X -106..93 and
// Y -26..1, Z = 0. The emblem is then trimmed at its edges to exactly 2304
// points that fall, projected as the part does it still (X * 256 div 320,
// Y likewise), on exactly 1479 distinct pixels. And the palette of the part.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

#include "assets/lib/pictures.h"

namespace assets {
namespace {

constexpr int kMinX = -106, kMaxX = 93, kMinY = -26, kMaxY = 1;
constexpr int kMaxRadiusSq = 11720;  // 108.26 squared, rounded down
constexpr int kStillPixels = 1479;
constexpr double kMidY = -12.5, kHalf = 13.5;

using Cell = std::pair<int, int>;  // (x, y)

bool Arrowhead(double x, double y) {
  const double dy = std::abs(y - kMidY);
  const bool outer = x <= -81 && dy <= (x - kMinX) / 25.0 * kHalf + 0.6;
  const bool hollow = x > -97 && dy <= (x - kMinX) / 25.0 * kHalf - 5.5;
  return outer && !hollow;
}
bool Ring(double x, double y) {
  const double r = std::hypot(x + 64.5, y - kMidY);
  return r <= kHalf + 0.2 && r >= 8.0;
}
bool Diamond(double x, double y) {
  const double d = std::abs(x + 35.5) + std::abs(y - kMidY);
  return (d <= kHalf + 0.1 && d >= 7.5) || d <= 2.5;
}
bool Bars(double x, double y) {
  return (x >= -18 && x <= -14 && y >= -9) || (x >= -8 && x <= -4 && y >= -18) ||
         (x >= 2 && x <= 6);
}
bool BarredRing(double x, double y) {
  const double r = std::hypot(x - 22.5, y - kMidY);
  return r <= kHalf + 0.2 && (r >= 8.5 || std::abs(y - kMidY) <= 2);
}
bool Chevrons(double x, double y) {
  const double dy = std::abs(y - kMidY);
  for (double left : {39.0, 49.0}) {
    const double c = left + 0.75 * (kHalf - dy);
    if (x >= c && x < c + 5) return true;
  }
  return false;
}
bool FramedSquare(double x, double y) {
  const double dx = std::abs(x - 80.5), dy = std::abs(y - kMidY);
  return (dx <= 12.5 && !(dx <= 8.5 && dy <= 9.5)) || (dx <= 2.5 && dy <= 2.5);
}

bool Allowed(int x, int y) {
  return x >= kMinX && x <= kMaxX && y >= kMinY && y <= kMaxY && x * x + y * y <= kMaxRadiusSq;
}

bool InEmblem(int x, int y) {
  if (!Allowed(x, y)) return false;
  const double fx = x, fy = y;
  return Arrowhead(fx, fy) || Ring(fx, fy) || Diamond(fx, fy) || Bars(fx, fy) ||
         BarredRing(fx, fy) || Chevrons(fx, fy) || FramedSquare(fx, fy);
}

// The still logo's pixel of a point: X * 256 div 320 (truncating), likewise Y.
Cell PixelOf(Cell c) {
  return {c.first * 256 / 320, c.second * 256 / 320};
}

// A fixed scatter of the grid, so that ties between equally loose or snug
// places spread over the whole emblem instead of piling up at one end.
uint32_t Scatter(Cell c) {
  uint32_t h = uint32_t(c.first + 1000) * 73856093u ^ uint32_t(c.second + 1000) * 19349663u;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  return h ^ (h >> 15);
}

bool Extreme(Cell c) {
  return c.first == kMinX || c.first == kMaxX || c.second == kMinY || c.second == kMaxY;
}

class Trimmer {
 public:
  explicit Trimmer(std::set<Cell> cells) : cells_(std::move(cells)) {
    for (const Cell& c : cells_) ++per_pixel_[PixelOf(c)];
  }
  void Add(Cell c) {
    cells_.insert(c);
    ++per_pixel_[PixelOf(c)];
  }
  void Remove(Cell c) {
    cells_.erase(c);
    if (--per_pixel_[PixelOf(c)] == 0) per_pixel_.erase(PixelOf(c));
  }
  int Neighbours(Cell c) const {
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx)
        n += (dx || dy) && cells_.count({c.first + dx, c.second + dy});
    }
    return n;
  }
  int Shared(Cell c) const {
    const auto it = per_pixel_.find(PixelOf(c));
    return it == per_pixel_.end() ? 0 : it->second;
  }
  // The loosest point of the emblem (fewest neighbours) whose pixel is shared
  // (shared = true) or its own; extremes are kept.
  bool RemoveLoosest(bool shared) {
    const Cell* best = nullptr;
    uint64_t best_score = UINT64_MAX;
    for (const Cell& c : cells_) {
      if (Extreme(c) || (Shared(c) > 1) != shared) continue;
      const uint64_t score = (uint64_t(Neighbours(c)) << 32) | Scatter(c);
      if (score < best_score) best_score = score, best = &c;
    }
    if (!best) return false;
    Remove(*best);
    return true;
  }
  // The free grid place with most neighbours whose pixel is lit already
  // (lit = true) or still dark.
  bool AddSnuggest(bool lit) {
    Cell best{0, 0};
    uint64_t best_score = 0;
    for (int y = kMinY; y <= kMaxY; ++y) {
      for (int x = kMinX; x <= kMaxX; ++x) {
        const Cell c{x, y};
        if (!Allowed(x, y) || cells_.count(c) || (Shared(c) > 0) != lit) continue;
        const int n = Neighbours(c);
        const uint64_t score = (uint64_t(n) << 32) | Scatter(c);
        if (n > 0 && score > best_score) best_score = score, best = c;
      }
    }
    if (best_score == 0) return false;
    Add(best);
    return true;
  }
  size_t Points() const { return cells_.size(); }
  size_t Pixels() const { return per_pixel_.size(); }
  const std::set<Cell>& Cells() const { return cells_; }

 private:
  std::set<Cell> cells_;
  std::map<Cell, int> per_pixel_;
};

void Fail(const char* what) {
  std::fprintf(stderr, "logo points: %s\n", what);
  std::exit(1);
}

}  // namespace

std::vector<uint8_t> MakeLogoPoints() {
  std::set<Cell> cells;
  for (int y = kMinY; y <= kMaxY; ++y) {
    for (int x = kMinX; x <= kMaxX; ++x) {
      if (InEmblem(x, y)) cells.insert({x, y});
    }
  }
  Trimmer t(std::move(cells));
  // First the number of lit pixels, then the number of points on them.
  while (t.Pixels() > size_t(kStillPixels)) {
    if (!t.RemoveLoosest(false) && !t.RemoveLoosest(true)) Fail("cannot darken a pixel");
  }
  while (t.Pixels() < size_t(kStillPixels)) {
    if (!t.AddSnuggest(false)) Fail("cannot light a pixel");
  }
  while (t.Points() > size_t(kLogoPointCount)) {
    if (!t.RemoveLoosest(true)) Fail("cannot drop a point");
  }
  while (t.Points() < size_t(kLogoPointCount)) {
    if (!t.AddSnuggest(true)) Fail("cannot add a point");
  }
  if (t.Pixels() != size_t(kStillPixels)) Fail("pixel count drifted");
  std::vector<uint8_t> out;
  out.reserve(size_t(kLogoPointCount) * 3);
  // Row by row, top to bottom, each row left to right.
  std::vector<Cell> order(t.Cells().begin(), t.Cells().end());
  std::sort(order.begin(), order.end(), [](const Cell& a, const Cell& b) {
    return a.second != b.second ? a.second < b.second : a.first < b.first;
  });
  for (const Cell& c : order) {
    out.push_back(uint8_t(c.first + 128));
    out.push_back(uint8_t(c.second + 128));
    out.push_back(128);
  }
  return out;
}

Palette6 MakePointLogoPalette() {
  Palette6 pal = BlackPalette();
  // 0..162: black to (0, 0, 61) along B = 61 i / 162, rounded.
  for (int i = 0; i <= 162; ++i) SetColour(pal, i, {0, 0, uint8_t((61 * i + 81) / 162)});
  // 163..255: grey-blue to white, R = G = 63 (i - 162) / 93 rounded.
  for (int i = 163; i <= 255; ++i) {
    const uint8_t rg = uint8_t((63 * (i - 162) + 46) / 93);
    const uint8_t b = i <= 201 ? 61 : i <= 249 ? 62 : 63;
    SetColour(pal, i, {rg, rg, b});
  }
  return pal;
}

}  // namespace assets
