// The region records against the figures the game's placements rely on, and against the
// pictures that ship with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "resource_ids.h"
#include "rgn/region_tables.h"
#include "toolkit/bitmap_file.h"
#include "toolkit/standins/embedded_assets.h"

namespace {

// Right and bottom are exclusive, as in a Windows RECT: {149, 14, 150, 16} is one pixel wide and
// two rows high. The defaulted comparison is what lets EXPECT_EQ and std::find work on rectangles
// and on vectors of them.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Rect&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Rect.
// Without it a failure would show the raw bytes of the four ints.
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

// One slot decoded into host integers. The rectangles may be fewer than nCount says, since
// readRecord stops at the end of the slot.
struct Record {
  int dwSize = 0, iType = 0, nCount = 0, nRgnSize = 0;
  Rect rcBound;
  std::vector<Rect> rects;
};

// Reads the 32-bit little-endian word at a word index, not a byte offset: index 2 covers bytes 8
// to 11. Going from the highest byte down, the bytes 20 00 00 00 (hex) give 32. The shifts are
// done unsigned, so a set top bit becomes a negative result only in the final cast.
std::int32_t word(const std::uint8_t* bytes, int index) {
  std::uint32_t v = 0;
  for (int b = 3; b >= 0; --b) v = v << 8 | bytes[4 * index + b];
  return static_cast<std::int32_t>(v);
}

Record readRecord(const RgnSlot& slot) {
  Record r;
  r.dwSize = word(slot.bytes, 0);
  r.iType = word(slot.bytes, 1);
  r.nCount = word(slot.bytes, 2);
  r.nRgnSize = word(slot.bytes, 3);
  r.rcBound = {word(slot.bytes, 4), word(slot.bytes, 5), word(slot.bytes, 6), word(slot.bytes, 7)};
  // A wrong count must not lead the reads out of the slot: a negative one gives no rectangles, a
  // huge one only as many as fit after the 32-byte header. nCount itself keeps the stored value,
  // so the tests still see it.
  const int stored = std::clamp(r.nCount, 0, (kRgnSlotBytes - 32) / 16);
  for (int i = 0; i < stored; ++i) {
    // The header takes words 0 to 7 and each rectangle four more, so rectangle 1 starts at word
    // 12, byte 48.
    const int w = 8 + 4 * i;
    r.rects.push_back({word(slot.bytes, w), word(slot.bytes, w + 1), word(slot.bytes, w + 2),
                       word(slot.bytes, w + 3)});
  }
  return r;
}

// Checks the half-open byte range [from, to); an empty range counts as zero.
bool allZero(const std::uint8_t* bytes, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

// The rule, written out plainly: each row's opaque runs; a row repeating the row above
// stretches that row's rectangles down, any other row starts new ones.
std::vector<Rect> rectanglesByRule(const tk::Bitmap& picture) {
  // The top left pixel sets the transparent colour, so it must belong to the ground and not to the
  // figure.
  const std::uint32_t key = picture.at(0, 0);
  std::vector<Rect> out;
  std::vector<std::pair<int, int>> above;
  // Index in out of the first rectangle of the current band, the ones a repeated row stretches.
  std::size_t bandStart = 0;
  for (int y = 0; y < picture.height; ++y) {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < picture.width; ++x) {
      if (picture.at(x, y) == key) continue;
      // If the pixel to the left is opaque too, it has already opened a run in this row, so
      // runs.back() exists.
      if (x > 0 && picture.at(x - 1, y) != key) {
        runs.back().second = x + 1;
      } else {
        runs.push_back({x, x + 1});
      }
    }
    // In sprite 0, rows 14 and 15 both have the single run 1 to 300, so {1, 14, 300, 15} becomes
    // {1, 14, 300, 16}. All runs must match: one differing run starts new rectangles for the whole
    // row.
    if (!runs.empty() && runs == above) {
      for (std::size_t i = bandStart; i < out.size(); ++i) out[i].bottom = y + 1;
    } else {
      // A blank row also comes here: it adds nothing but clears the runs to compare with, so equal
      // rows on either side of a gap are not joined.
      bandStart = out.size();
      for (const auto& [a, b] : runs) out.push_back({a, y, b, y + 1});
    }
    above = std::move(runs);
  }
  return out;
}

constexpr std::uint32_t kGrey = 0x808080, kSilver = 0xC0C0C0, kWhite = 0xFFFFFF,
                        kLightBlue = 0x8191FE, kBlack = 0x000000, kYellow = 0xFFFF00,
                        kMagenta = 0xFF00FF;
const std::set<std::uint32_t> kBoardColours{kGrey, kSilver, kWhite, kLightBlue};
const std::set<std::uint32_t> kJumperColours{kBlack, kWhite, kYellow, kMagenta};

// What is expected of one sprite. The index picks both its slot in RGNTable and its picture,
// counted from IDB_SPRITE0.
struct SpriteCase {
  int index;
  int width, height, bitsPerPixel;
  std::uint32_t key;
  const std::set<std::uint32_t>* colours;
  // Counted from the top, so it is one less than rcBound.bottom: 29 and 30 for sprite 2.
  int lowestOpaqueRow;
  int nCount;
  Rect rcBound;
  std::vector<Rect> whole;  // the complete list, where it is given
  // Rectangles the list must start with, end with, or contain anywhere. Left empty, they demand
  // nothing.
  std::vector<Rect> begins, ends, holds;
};

const std::vector<SpriteCase>& spriteCases() {
  static const std::vector<SpriteCase> cases = {
      {0,
       300,
       16,
       24,
       kGrey,
       &kBoardColours,
       15,
       5,
       {1, 10, 300, 16},
       {{154, 10, 300, 11},
        {152, 11, 300, 12},
        {151, 12, 300, 13},
        {150, 13, 300, 14},
        {1, 14, 300, 16}},
       {},
       {},
       {}},
      {1,
       150,
       16,
       24,
       kGrey,
       &kBoardColours,
       15,
       5,
       {0, 10, 150, 16},
       {{0, 10, 143, 11}, {0, 11, 145, 12}, {0, 12, 146, 14}, {0, 14, 147, 16}, {149, 14, 150, 16}},
       {},
       {},
       {}},
      {2,
       32,
       32,
       4,
       kMagenta,
       &kJumperColours,
       29,
       29,
       {3, 2, 29, 30},
       {},
       {{26, 2, 29, 3}, {21, 3, 28, 4}, {20, 4, 27, 5}},
       {{8, 28, 10, 30}},
       {{8, 16, 22, 18}, {4, 24, 6, 25}, {9, 24, 15, 25}}},
      {3,
       41,
       32,
       4,
       kMagenta,
       &kJumperColours,
       27,
       15,
       {1, 17, 37, 28},
       {},
       {{15, 17, 24, 18}, {28, 17, 32, 18}},
       {{1, 27, 3, 28}, {11, 27, 20, 28}},
       {}},
      {4,
       32,
       32,
       4,
       kMagenta,
       &kJumperColours,
       27,
       27,
       {2, 1, 23, 28},
       {},
       {{14, 1, 18, 2}, {13, 2, 19, 3}},
       {{2, 27, 5, 28}, {12, 27, 17, 28}},
       {{7, 15, 18, 17}}},
      {5, 32, 32, 4, kMagenta, &kJumperColours, 27, 27, {2, 2, 23, 28}, {}, {}, {}, {}},
      {6,
       32,
       32,
       4,
       kMagenta,
       &kJumperColours,
       27,
       27,
       {2, 1, 23, 28},
       {},
       {{14, 1, 18, 2}, {13, 2, 19, 3}},
       {{2, 27, 5, 28}, {12, 27, 17, 28}},
       {{7, 15, 18, 17}}},
      {7, 32, 32, 4, kMagenta, &kJumperColours, 27, 28, {2, 2, 23, 28}, {}, {}, {}, {}},
      {8,
       32,
       32,
       4,
       kMagenta,
       &kJumperColours,
       27,
       23,
       {2, 1, 23, 28},
       {},
       {},
       {{2, 27, 5, 28}, {12, 27, 17, 28}},
       {{8, 10, 18, 13}, {7, 13, 18, 17}}},
  };
  return cases;
}

class RegionRecords : public ::testing::Test {
 protected:
  // Fills the tables once before the first test of this suite; the SpritePictures tests read only
  // the pictures and do without it.
  static void SetUpTestSuite() { RGN_LoadData(); }
};

TEST_F(RegionRecords, HoldEachSpritesFigures) {
  for (const SpriteCase& c : spriteCases()) {
    SCOPED_TRACE("sprite " + std::to_string(c.index));
    const Record r = readRecord(RGNTable[c.index]);
    EXPECT_EQ(r.dwSize, 32);
    EXPECT_EQ(r.iType, 1);
    EXPECT_EQ(r.nCount, c.nCount);
    EXPECT_EQ(r.nRgnSize, 16 * c.nCount);
    EXPECT_EQ(r.rcBound, c.rcBound);
    if (!c.whole.empty()) {
      EXPECT_EQ(r.rects, c.whole);
    }
    // Must stop the test here: the iterator arithmetic below would leave the vector if the list
    // were shorter.
    ASSERT_GE(r.rects.size(), c.begins.size() + c.ends.size());
    EXPECT_EQ(std::vector<Rect>(r.rects.begin(), r.rects.begin() + c.begins.size()), c.begins);
    EXPECT_EQ(std::vector<Rect>(r.rects.end() - c.ends.size(), r.rects.end()), c.ends);
    for (const Rect& entry : c.holds) {
      EXPECT_NE(std::find(r.rects.begin(), r.rects.end(), entry), r.rects.end())
          << ::testing::PrintToString(entry);
    }
    // Nothing is written past the record: sprite 2 fills 496 bytes, the boards 112.
    EXPECT_TRUE(allZero(RGNTable[c.index].bytes, 32 + 16 * static_cast<std::size_t>(c.nCount),
                        kRgnSlotBytes));
  }
}

TEST_F(RegionRecords, SharedAndUnusedSlots) {
  // Compares the whole slots, so the bytes after the records must agree as well.
  EXPECT_EQ(std::memcmp(RGNTable[4].bytes, RGNTable[6].bytes, kRgnSlotBytes), 0);
  EXPECT_TRUE(allZero(RGNTable[9].bytes, 0, kRgnSlotBytes));
  for (const UserRgnSlot& slot : UserRGNTable) {
    EXPECT_TRUE(allZero(slot.bytes, 0, kUserRgnSlotBytes));
  }
}

// Catches a load that adds to what the tables already hold instead of overwriting it.
TEST_F(RegionRecords, LoadingAgainWritesTheSameBytes) {
  RgnSlot before[10];
  std::memcpy(before, RGNTable, sizeof before);
  RGN_LoadData();
  EXPECT_EQ(std::memcmp(before, RGNTable, sizeof before), 0);
}

TEST_F(RegionRecords, AreTheRuleAppliedToTheShippedPictures) {
  for (const SpriteCase& c : spriteCases()) {
    SCOPED_TRACE("sprite " + std::to_string(c.index));
    const auto file = standin::embeddedResource(IDB_SPRITE0 + c.index);
    const auto picture = tk::decodeBmp(file);
    ASSERT_TRUE(picture);
    const std::vector<Rect> expected = rectanglesByRule(*picture);
    const Record r = readRecord(RGNTable[c.index]);
    EXPECT_EQ(r.rects, expected);
    // Checked apart from the list, because readRecord cuts the list at the slot's end and a count
    // too large would not show there.
    EXPECT_EQ(r.nCount, static_cast<int>(expected.size()));
  }
}

TEST(SpritePictures, KeepTheirSizesColoursAndGround) {
  for (const SpriteCase& c : spriteCases()) {
    SCOPED_TRACE("sprite " + std::to_string(c.index));
    const auto file = standin::embeddedResource(IDB_SPRITE0 + c.index);
    // A BMP's 14-byte file header and 40-byte info header make 54 bytes; byte 28 is the low byte
    // of the bits per pixel.
    ASSERT_GE(file.size(), 54u);
    EXPECT_EQ(file[28], c.bitsPerPixel);
    const auto picture = tk::decodeBmp(file);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, c.width);
    EXPECT_EQ(picture->height, c.height);
    EXPECT_EQ(picture->at(0, 0), c.key);
    int lowest = -1;
    for (int y = 0; y < picture->height; ++y) {
      for (int x = 0; x < picture->width; ++x) {
        EXPECT_TRUE(c.colours->count(picture->at(x, y))) << x << ", " << y;
        // Rows run from the top down, so the last assignment leaves the lowest row with an opaque
        // pixel; -1 remains if there is none.
        if (picture->at(x, y) != c.key) lowest = y;
      }
    }
    EXPECT_EQ(lowest, c.lowestOpaqueRow);
  }
}

TEST(SpritePictures, JumperUsesTheStandardSixteenColours) {
  const std::uint32_t standard[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                      0x008080, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                                      0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  for (int id : {IDB_SPRITE2, IDB_SPRITE3, IDB_SPRITE4, IDB_SPRITE5, IDB_SPRITE7, IDB_SPRITE8}) {
    SCOPED_TRACE("resource " + std::to_string(id));
    const auto file = standin::embeddedResource(id);
    // The 16 palette entries of four bytes follow the 54 header bytes, so the last one ends at
    // byte 118.
    ASSERT_GE(file.size(), 54u + 64u);
    for (int i = 0; i < 16; ++i) {
      const std::uint8_t* entry = file.data() + 54 + 4 * i;  // blue, green, red, 0
      // Reversing the stored order gives 0xRRGGBB: entry 1, stored as 00 00 80 00, reads 0x800000.
      EXPECT_EQ(static_cast<std::uint32_t>(entry[2] << 16 | entry[1] << 8 | entry[0]), standard[i])
          << "palette entry " << i;
    }
  }
}

}  // namespace
