#include "toolkit/standins/rect_set.h"

#include <algorithm>

namespace standin {

namespace {

struct Span {
  LONG left;
  LONG right;
  bool operator==(const Span&) const = default;
};

// The disjoint, sorted spans that the rectangles cover on the band [top, bottom).
std::vector<Span> spansOfBand(const std::vector<RECT>& rects, LONG top, LONG bottom) {
  std::vector<Span> spans;
  for (const RECT& r : rects)
    if (r.top <= top && r.bottom >= bottom) spans.push_back({r.left, r.right});
  std::sort(spans.begin(), spans.end(),
            [](const Span& a, const Span& b) { return a.left < b.left; });
  std::vector<Span> merged;
  for (const Span& s : spans) {
    if (!merged.empty() && s.left <= merged.back().right)
      merged.back().right = std::max(merged.back().right, s.right);
    else
      merged.push_back(s);
  }
  return merged;
}

bool sameSpans(const RECT* a, const RECT* b, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (a[i].left != b[i].left || a[i].right != b[i].right) return false;
  return true;
}

// Whether the rectangles are in bands already, as a region record from the system keeps them:
// bands from top to bottom that do not overlap, each a row of rectangles of the band's height
// from left to right with gaps between, and no band the same row as the band just above it.
bool inBands(const std::vector<RECT>& rects) {
  std::size_t previous = 0, previousCount = 0;
  for (std::size_t start = 0; start < rects.size();) {
    const RECT& first = rects[start];
    std::size_t end = start;
    for (; end < rects.size() && rects[end].top == first.top && rects[end].bottom == first.bottom;
         ++end) {
      const RECT& r = rects[end];
      if (r.left >= r.right || r.top >= r.bottom) return false;
      if (end > start && r.left <= rects[end - 1].right) return false;
    }
    if (previousCount != 0) {
      const RECT& above = rects[previous];
      if (first.top < above.bottom) return false;
      if (first.top == above.bottom && end - start == previousCount &&
          sameSpans(&rects[previous], &first, previousCount))
        return false;
    }
    previous = start;
    previousCount = end - start;
    start = end;
  }
  return true;
}

}  // namespace

RectSet::RectSet(const std::vector<RECT>& rects) {
  // Every sprite's record is in bands: taken as it is, on every change of shape.
  if (inBands(rects)) {
    rects_ = rects;
    return;
  }
  std::vector<RECT> input;
  std::vector<LONG> edges;
  for (const RECT& r : rects) {
    if (r.left >= r.right || r.top >= r.bottom) continue;
    input.push_back(r);
    edges.push_back(r.top);
    edges.push_back(r.bottom);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  std::vector<Span> previous;
  LONG previousBottom = 0;
  size_t previousStart = 0;
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    const LONG top = edges[i];
    const LONG bottom = edges[i + 1];
    std::vector<Span> spans = spansOfBand(input, top, bottom);
    if (spans.empty()) {
      previous.clear();
      continue;
    }
    if (!previous.empty() && previousBottom == top && spans == previous) {
      // The same row of spans continues: stretch the band above instead of starting one.
      for (size_t k = previousStart; k < rects_.size(); ++k) rects_[k].bottom = bottom;
    } else {
      previousStart = rects_.size();
      for (const Span& s : spans) rects_.push_back({s.left, top, s.right, bottom});
      previous = std::move(spans);
    }
    previousBottom = bottom;
  }
}

bool RectSet::contains(int x, int y) const {
  return std::any_of(rects_.begin(), rects_.end(), [&](const RECT& r) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  });
}

RECT RectSet::bounds() const {
  if (rects_.empty()) return {0, 0, 0, 0};
  RECT b = rects_.front();
  for (const RECT& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

int RectSet::complexity() const {
  if (rects_.empty()) return NULLREGION;
  return rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RectSet RectSet::unite(const RectSet& other) const {
  std::vector<RECT> all = rects_;
  all.insert(all.end(), other.rects_.begin(), other.rects_.end());
  return RectSet(all);
}

RectSet RectSet::intersect(const RectSet& other) const {
  std::vector<RECT> common;
  for (const RECT& a : rects_)
    for (const RECT& b : other.rects_)
      common.push_back({std::max(a.left, b.left), std::max(a.top, b.top),
                        std::min(a.right, b.right), std::min(a.bottom, b.bottom)});
  return RectSet(common);
}

void RectSet::offset(int dx, int dy) {
  for (RECT& r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

bool RectSet::operator==(const RectSet& other) const {
  return std::equal(rects_.begin(), rects_.end(), other.rects_.begin(), other.rects_.end(),
                    [](const RECT& a, const RECT& b) {
                      return a.left == b.left && a.top == b.top && a.right == b.right &&
                             a.bottom == b.bottom;
                    });
}

}  // namespace standin
