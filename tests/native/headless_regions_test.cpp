// Regions on the in-memory desktop: records are checked as the real call checks them, a
// handed-over region belongs to the window, and clip regions cut what is painted.
#include <cstring>
#include <functional>
#include <vector>

#include "headless_test_forms.h"
#include "resource_ids.h"

namespace {

using namespace headless_test;

// Drives the region calls of the in-memory desktop and checks their return values, the rectangles
// a region then holds, and the desktop's counts of live, kept and misused regions. Records are
// packed by hand into bytes, so that single header fields can be spoiled before ExtCreateRegion
// reads them. The later tests hand regions to windows and follow ownership through the counts, and
// the last two render the desktop and read pixels. The fixture resets the desktop before a test,
// so expected counts are totals since that reset, and a table loop has to reset or delete between
// its cases.
std::vector<RECT> R(std::initializer_list<RECT> rects) {
  return rects;
}

// The order of the rectangles counts too. RECT is four LONGs with no padding, so comparing bytes
// compares the values, and the size check first keeps memcmp inside both vectors.
bool sameRects(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(RECT)) == 0;
}

// A region record in RGNDATA's layout, room to spare behind it.
struct Record {
  // Layout: 32 bytes of header, 16 for a rectangle, 64 spare zero bytes. Two rectangles give 32 +
  // 32 + 64 = 128. The spare part lets a test claim more bytes than the record has without a read
  // past the vector.
  explicit Record(const std::vector<RECT>& rects) : bytes(32 + 16 * rects.size() + 64) {
    RGNDATAHEADER h{32,
                    RDH_RECTANGLES,
                    static_cast<DWORD>(rects.size()),
                    static_cast<DWORD>(16 * rects.size()),
                    {0, 0, 0, 0}};
    std::memcpy(bytes.data(), &h, sizeof h);
    // An empty vector may give a null data(), which memcpy must not get even for zero bytes.
    if (!rects.empty()) std::memcpy(bytes.data() + 32, rects.data(), 16 * rects.size());
  }
  // Refers into the bytes themselves, so a change through it is what data() hands to the call.
  // Assigning a new Record replaces the bytes, and header() must then be called again.
  RGNDATAHEADER& header() { return *reinterpret_cast<RGNDATAHEADER*>(bytes.data()); }
  const RGNDATA* data() const { return reinterpret_cast<const RGNDATA*>(bytes.data()); }
  // Follows the header as it stands now and leaves out the spare bytes: two rectangles give 64.
  // Take it before spoiling a field.
  DWORD size() { return header().dwSize + header().nRgnSize; }
  std::vector<std::uint8_t> bytes;
};

const XFORM kIdentity{1, 0, 0, 1, 0, 0};

using HeadlessRegions = DesktopTest;

TEST_F(HeadlessRegions, RecordsAreCheckedLikeTheRealCall) {
  struct Case {
    const char* name;
    // Gets all three arguments of the call by reference, so a case can spoil any one of them and
    // leave the others valid.
    std::function<void(Record&, DWORD&, XFORM&)> change;
    bool created;
  };
  // The starting record has two rectangles and a byte count of 64. An nRgnSize of 31 is one short
  // of 2 x 16, and a count of 63 is one short of the record; both are refused. A count of 80 is
  // accepted and still lies inside the 128-byte buffer. A record without rectangles is valid as
  // long as its header size and type are right, which the all-zero one lacks.
  const Case cases[] = {
      {"valid record", [](Record&, DWORD&, XFORM&) {}, true},
      {"no rectangles",
       [](Record& r, DWORD& n, XFORM&) { r.header().nCount = 0, r.header().nRgnSize = 0, n = 32; },
       true},
      {"all-zero record",
       [](Record& r, DWORD& n, XFORM&) { r = Record({}), r.header() = {}, n = 32; }, false},
      {"header size 0", [](Record& r, DWORD&, XFORM&) { r.header().dwSize = 0; }, false},
      {"header size 40", [](Record& r, DWORD&, XFORM&) { r.header().dwSize = 40; }, false},
      {"type 0", [](Record& r, DWORD&, XFORM&) { r.header().iType = 0; }, false},
      {"type 2", [](Record& r, DWORD&, XFORM&) { r.header().iType = 2; }, false},
      {"rectangle bytes short", [](Record& r, DWORD&, XFORM&) { r.header().nRgnSize = 31; }, false},
      {"byte count short", [](Record&, DWORD& n, XFORM&) { --n; }, false},
      {"byte count long", [](Record&, DWORD& n, XFORM&) { n += 16; }, true},
      {"scaling transform", [](Record&, DWORD&, XFORM& x) { x.eM11 = 2; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The regions made here are not deleted, so without this reset the live count below would add
    // up over the cases.
    hl::reset();
    Record record(R({{0, 0, 10, 5}, {20, 0, 30, 5}}));
    DWORD bytes = record.size();
    XFORM transform = kIdentity;
    c.change(record, bytes, transform);
    HRGN region = ExtCreateRegion(&transform, bytes, record.data());
    EXPECT_EQ(region != nullptr, c.created);
    EXPECT_EQ(hl::liveRegions(), c.created ? 1 : 0);
  }
}

TEST_F(HeadlessRegions, ARecordGivesItsRectanglesInBands) {
  // The first two overlap and cover x 0 to 20 for rows 0 to 5, and the third has the same span for
  // rows 5 to 8, so they become one. The fourth starts at 9, past the empty row 8, and stays
  // apart.
  Record record(R({{0, 0, 10, 5}, {5, 0, 20, 5}, {0, 5, 20, 8}, {30, 9, 31, 10}}));
  HRGN region = ExtCreateRegion(nullptr, record.size(), record.data());
  ASSERT_NE(region, nullptr);
  // Overlaps merge, and rows of the same spans join into one rectangle.
  EXPECT_TRUE(sameRects(hl::regionRects(region), R({{0, 0, 20, 8}, {30, 9, 31, 10}})));
  // Two rectangles remain, hence COMPLEXREGION. Moving up by 2 takes the top to -2: a region may
  // reach into negative coordinates.
  EXPECT_EQ(OffsetRgn(region, 3, -2), COMPLEXREGION);
  EXPECT_TRUE(sameRects(hl::regionRects(region), R({{3, -2, 23, 6}, {33, 7, 34, 8}})));
  EXPECT_TRUE(DeleteObject(region));
}

TEST_F(HeadlessRegions, RectanglesAlreadyInBandsAreKeptAndAnyOthersBanded) {
  struct Case {
    const char* name;
    std::vector<RECT> given, banded;
  };
  // Right and bottom edges are exclusive, so 0 to 4 and 4 to 9 touch without a gap and join. In
  // "overlapping bands" the rows are cut wherever a rectangle starts or ends: rows 0 to 2 hold the
  // first, row 2 holds both as 0 to 6, and rows 3 to 5 hold the second.
  const Case cases[] = {
      {"bands with gaps", R({{0, 0, 4, 2}, {6, 0, 9, 2}, {1, 2, 9, 5}, {0, 7, 3, 8}}),
       R({{0, 0, 4, 2}, {6, 0, 9, 2}, {1, 2, 9, 5}, {0, 7, 3, 8}})},
      {"touching in a band", R({{0, 0, 4, 2}, {4, 0, 9, 2}}), R({{0, 0, 9, 2}})},
      {"overlapping in a band", R({{0, 0, 5, 2}, {3, 0, 9, 2}}), R({{0, 0, 9, 2}})},
      {"a band right to left", R({{6, 0, 9, 2}, {0, 0, 4, 2}}), R({{0, 0, 4, 2}, {6, 0, 9, 2}})},
      {"the same row twice", R({{0, 0, 4, 2}, {0, 2, 4, 5}}), R({{0, 0, 4, 5}})},
      {"the same row after a gap", R({{0, 0, 4, 2}, {0, 3, 4, 5}}),
       R({{0, 0, 4, 2}, {0, 3, 4, 5}})},
      {"bands bottom to top", R({{0, 3, 4, 5}, {0, 0, 9, 2}}), R({{0, 0, 9, 2}, {0, 3, 4, 5}})},
      {"overlapping bands", R({{0, 0, 4, 3}, {2, 2, 6, 5}}),
       R({{0, 0, 4, 2}, {0, 2, 6, 3}, {2, 3, 6, 5}})},
      {"an empty rectangle", R({{0, 0, 4, 2}, {5, 0, 5, 2}}), R({{0, 0, 4, 2}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Record record(c.given);
    HRGN region = ExtCreateRegion(nullptr, record.size(), record.data());
    ASSERT_NE(region, nullptr);
    EXPECT_TRUE(sameRects(hl::regionRects(region), c.banded));
    DeleteObject(region);
  }
}

TEST_F(HeadlessRegions, CombiningUnitesOrIntersects) {
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 15, 15);
  // CombineRgn writes into an existing region, so the destination is created first; an empty one
  // will do.
  HRGN out = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(out, a, b, RGN_AND), SIMPLEREGION);
  EXPECT_TRUE(sameRects(hl::regionRects(out), R({{5, 5, 10, 10}})));
  // The result replaces the intersection left in out. The two squares need three bands, split at
  // rows 5 and 10.
  EXPECT_EQ(CombineRgn(out, a, b, RGN_OR), COMPLEXREGION);
  EXPECT_TRUE(sameRects(hl::regionRects(out), R({{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}})));
  // The destination may be one of the sources.
  EXPECT_EQ(CombineRgn(a, a, CreateRectRgn(10, 0, 20, 10), RGN_OR), SIMPLEREGION);
  EXPECT_TRUE(sameRects(hl::regionRects(a), R({{0, 0, 20, 10}})));
  // These are a, b, out and the unnamed source above; combining makes no region of its own.
  EXPECT_EQ(hl::liveRegions(), 4);
  EXPECT_EQ(hl::regionMisuse(), 0);
}

TEST_F(HeadlessRegions, AHandedOverRegionBelongsToTheWindow) {
  tk::Form& form = load(designAt("Shaped", 0, 0, 40, 20));
  HRGN first = CreateRectRgn(0, 0, 10, 10);
  ASSERT_NE(SetWindowRgn(form.hWnd(), first, TRUE), 0);
  // Live regions are those the program still owns, so a successful handover takes the region out
  // of this count.
  EXPECT_EQ(hl::liveRegions(), 0);
  EXPECT_TRUE(hl::regionContains(form.hWnd(), 9, 9));
  EXPECT_FALSE(hl::regionContains(form.hWnd(), 10, 9));

  // Every later use of the handle by the program is misuse, and changes nothing.
  EXPECT_FALSE(DeleteObject(first));
  EXPECT_EQ(OffsetRgn(first, 20, 0), ERROR);
  EXPECT_EQ(SelectClipRgn(form.hDC(), first), ERROR);
  // One for each of the three refused calls above.
  EXPECT_EQ(hl::regionMisuse(), 3);
  EXPECT_TRUE(hl::regionContains(form.hWnd(), 9, 9));

  // The window's copy-out leaves the window's region alone.
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(form.hWnd(), copy), SIMPLEREGION);
  EXPECT_TRUE(sameRects(hl::regionRects(copy), R({{0, 0, 10, 10}})));
  // Moves the copy to 30 to 40; the same handle goes to the window further down.
  OffsetRgn(copy, 30, 0);
  EXPECT_TRUE(hl::regionContains(form.hWnd(), 9, 9));

  // A new region releases the old one; the program may still not touch it.
  ASSERT_NE(SetWindowRgn(form.hWnd(), copy, TRUE), 0);
  EXPECT_TRUE(hl::regionContains(form.hWnd(), 35, 5));
  EXPECT_FALSE(hl::regionContains(form.hWnd(), 5, 5));
  EXPECT_FALSE(DeleteObject(first));
  EXPECT_EQ(hl::regionMisuse(), 4);
  EXPECT_EQ(hl::liveRegions(), 0);
}

TEST_F(HeadlessRegions, AWindowKeepsOnlyTheRegionItWasLastGiven) {
  tk::Form& form = load(designAt("Shaped", 0, 0, 40, 20));
  HRGN first = CreateRectRgn(0, 0, 10, 10);
  ASSERT_NE(SetWindowRgn(form.hWnd(), first, TRUE), 0);
  for (int step = 1; step <= 50; ++step) {
    // The left edge runs from 0 to 29, so the region ends at 39 at most, inside the 40-pixel
    // window. Checking in the loop stops at the first step that keeps an old region.
    ASSERT_NE(SetWindowRgn(form.hWnd(), CreateRectRgn(step % 30, 0, step % 30 + 10, 10), TRUE), 0);
    ASSERT_EQ(hl::keptRegions(), 1) << "step " << step;
  }
  // 50 % 30 is 20: the last region covers 20 to 30, and its left edge belongs to it.
  EXPECT_TRUE(hl::regionContains(form.hWnd(), 50 % 30, 5));
  // The first region is freed, and its handle still no region of the program's.
  EXPECT_FALSE(DeleteObject(first));
  EXPECT_EQ(hl::regionMisuse(), 1);

  // No region at all frees the last one; so does unloading the window.
  ASSERT_NE(SetWindowRgn(form.hWnd(), nullptr, TRUE), 0);
  EXPECT_EQ(hl::keptRegions(), 0);
  ASSERT_NE(SetWindowRgn(form.hWnd(), CreateRectRgn(0, 0, 5, 5), TRUE), 0);
  EXPECT_EQ(hl::keptRegions(), 1);
  tk::unload(form);
  EXPECT_EQ(hl::keptRegions(), 0);
  EXPECT_EQ(hl::liveRegions(), 0);
}

TEST_F(HeadlessRegions, ARefusedRegionStaysTheCallers) {
  tk::Form& form = load(designAt("Shaped", 0, 0, 40, 20));
  HWND gone;
  {
    tk::Form& other = load(designAt("Gone", 0, 0, 40, 20));
    // The handle is taken before unloading, because the form may not be touched afterwards.
    gone = other.hWnd();
    tk::unload(other);
  }
  struct Case {
    const char* name;
    std::function<int(HRGN)> set;
  };
  const Case cases[] = {
      {"refused",
       [&](HRGN r) {
         hl::refuseSetWindowRgn(true);
         const int result = SetWindowRgn(form.hWnd(), r, TRUE);
         // Switched off again at once, so that the next cases fail for their own reason.
         hl::refuseSetWindowRgn(false);
         return result;
       }},
      {"destroyed window", [&](HRGN r) { return SetWindowRgn(gone, r, TRUE); }},
      {"no window", [&](HRGN r) { return SetWindowRgn(nullptr, r, TRUE); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HRGN region = CreateRectRgn(0, 0, 5, 5);
    EXPECT_EQ(c.set(region), 0);
    // A result of 0 means the window took nothing: the region still counts as the caller's, and
    // the caller has to delete it.
    EXPECT_EQ(hl::liveRegions(), 1);
    EXPECT_FALSE(hl::window("Shaped")->hasRegion);
    EXPECT_TRUE(DeleteObject(region));
    EXPECT_EQ(hl::liveRegions(), 0);
  }
  EXPECT_EQ(hl::regionMisuse(), 0);
}

TEST_F(HeadlessRegions, ADeletedRegionIsGone) {
  HRGN region = CreateRectRgn(0, 0, 5, 5);
  HRGN other = CreateRectRgn(0, 0, 5, 5);
  EXPECT_TRUE(DeleteObject(region));
  EXPECT_FALSE(DeleteObject(region));
  EXPECT_EQ(CombineRgn(other, region, other, RGN_OR), ERROR);
  // The second delete and the use as a source count; the first delete was rightful.
  EXPECT_EQ(hl::regionMisuse(), 2);
  EXPECT_EQ(hl::liveRegions(), 1);
  EXPECT_EQ(GetWindowRgn(nullptr, other), ERROR);
}

TEST_F(HeadlessRegions, AWindowWithoutRegionGivesNone) {
  tk::Form& form = load(designAt("Plain", 0, 0, 40, 20));
  // Starts non-empty, so a failing GetWindowRgn that cleared its destination would show.
  HRGN copy = CreateRectRgn(1, 1, 2, 2);
  EXPECT_EQ(GetWindowRgn(form.hWnd(), copy), ERROR);
  EXPECT_TRUE(sameRects(hl::regionRects(copy), R({{1, 1, 2, 2}})));
  // Unloading the window releases its region with it.
  SetWindowRgn(form.hWnd(), CreateRectRgn(0, 0, 3, 3), TRUE);
  HWND hwnd = form.hWnd();
  tk::unload(form);
  EXPECT_FALSE(hl::regionContains(hwnd, 1, 1));
  // This is copy; the window's region went with the window.
  EXPECT_EQ(hl::liveRegions(), 1);
}

// The form is 60 pixels wide and the strip 58, so columns 58 and 59 keep the blue background. It
// stands at the desktop's origin, which makes image coordinates the form's own.
class Painted : public PlainForm {
 public:
  Painted() : PlainForm(designAt("Painted", 0, 0, 60, 4)) {}
  tk::Picture gauge{IDB_GAUGE};
  // Paints the gauge strip (58 x 4: red, white, red, dark red) and reads the image back.
  std::vector<std::uint32_t> paintRow(int y) {
    cls();
    paintPicture(gauge, 0, 0);
    std::vector<std::uint32_t> row;
    const hl::Image shot = hl::render();
    for (int x = 0; x < 60; ++x) row.push_back(shot.at(x, y));
    return row;
  }
};

TEST_F(HeadlessRegions, PaintingHonoursTheClipCopiedIntoTheDC) {
  Painted& form = load<Painted>();
  form.setAutoRedraw(true);
  form.show();
  const std::uint32_t red = 0xFF0000, blue = 0x0000FF;

  HRGN clip = CreateRectRgn(10, 0, 20, 4);
  EXPECT_EQ(SelectClipRgn(form.hDC(), clip), SIMPLEREGION);
  // The DC holds a copy: moving or deleting the region after selecting it changes nothing.
  OffsetRgn(clip, 30, 0);
  EXPECT_TRUE(DeleteObject(clip));
  std::vector<std::uint32_t> row = form.paintRow(0);
  for (int x = 0; x < 60; ++x) EXPECT_EQ(row[x], x >= 10 && x < 20 ? red : blue) << "x=" << x;

  // A null region takes the clip away, so the next row is painted over the strip's full width.
  EXPECT_EQ(SelectClipRgn(form.hDC(), nullptr), SIMPLEREGION);
  row = form.paintRow(3);
  for (int x = 0; x < 60; ++x) EXPECT_EQ(row[x], x < 58 ? 0x800000u : blue) << "x=" << x;
  EXPECT_EQ(hl::regionMisuse(), 0);
}

TEST_F(HeadlessRegions, AWindowRegionCutsWhatIsShown) {
  tk::Form& form = load(designAt("Shaped", 100, 50, 40, 20));
  form.show();
  // Window coordinates: with the form at 100, 50 the parts shown are 100 to 110 by 50 to 70 and
  // 130 to 140 by 60 to 70. The points below lie in the first part, between the two, above the
  // second and inside it.
  Record record(R({{0, 0, 10, 20}, {30, 10, 40, 20}}));
  ASSERT_NE(
      SetWindowRgn(form.hWnd(), ExtCreateRegion(&kIdentity, record.size(), record.data()), TRUE),
      0);
  const hl::Image shot = hl::render();
  EXPECT_EQ(shot.at(105, 55), 0x0000FFu);
  EXPECT_EQ(shot.at(115, 55), hl::kDesktopColour);
  EXPECT_EQ(shot.at(135, 55), hl::kDesktopColour);
  EXPECT_EQ(shot.at(135, 65), 0x0000FFu);
}

}  // namespace
