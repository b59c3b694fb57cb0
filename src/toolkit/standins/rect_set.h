// A set of pixels as rectangles, the shape behind a region handle. It is kept in bands from top
// to bottom, each band a row of disjoint rectangles from left to right, so equal shapes have
// equal rectangle lists and a single rectangle is recognised as one.
#pragma once

#include <vector>

#include "winapi.h"

namespace standin {

class RectSet {
 public:
  RectSet() = default;
  // Rectangles may overlap; empty ones are dropped.
  explicit RectSet(const std::vector<RECT>& rects);

  const std::vector<RECT>& rects() const { return rects_; }
  bool empty() const { return rects_.empty(); }
  bool contains(int x, int y) const;
  RECT bounds() const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int complexity() const;

  RectSet unite(const RectSet& other) const;
  RectSet intersect(const RectSet& other) const;
  void offset(int dx, int dy);

  bool operator==(const RectSet& other) const;

 private:
  std::vector<RECT> rects_;
};

}  // namespace standin
