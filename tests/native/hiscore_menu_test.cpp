// The captions of the high-score submenu, from the file as it stands when the submenu opens.
#include <gtest/gtest.h>

#include <string>

#include "score/high_scores.h"
#include "score/hiscore_caption.h"
#include "toolkit/app.h"
#include "toolkit/headless/desktop.h"
#include "toolkit/headless/world.h"
#include "ui/menu_window.h"

namespace {

// Checks the captions made from high-score records, both through the menu and for single records.
// The menu tests write PKTN.ini in a scratch folder, and expectCaptions then calls ShowHiScoreMenu
// before it compares the five items of frmMenu, so a changed file shows at its next call. The
// caption table calls HiScoreCaption directly with a place, a record and the separators, and needs
// neither file nor menu.
class HiScoreMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::reset();
    hl::setExecutable(dir.path(), "PKTN");
  }
  void expectCaptions(const std::array<std::string, 5>& expected) {
    ShowHiScoreMenu();
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(frmMenu->mhiscore[i].caption(), expected[i]) << "mhiscore(" << i << ")";
  }
  hl::ScratchDirectory dir;
};

TEST_F(HiScoreMenuTest, ShowsAFullList) {
  // Place 2 has a blank before its score and place 3 a note; neither shows in the caption. Shorter
  // scores are padded on the left to four characters.
  dir.write("PKTN.ini",
            "[Data]\r\n"
            "HISCORE1=300,,2004/05/06 12:34:56\r\n"
            "HISCORE2= 250,,2004/05/06 01:02:03\r\n"
            "HISCORE3=98,note,2003/12/31 23:59:59\r\n"
            "HISCORE4=7,,2000/02/29 00:00:00\r\n"
            "HISCORE5=0,,1999/01/01 09:08:07\r\n");
  expectCaptions({
      "１位：2004年05月06日 12:34:56  スコア:  300 Points",
      "２位：2004年05月06日 01:02:03  スコア:  250 Points",
      "３位：2003年12月31日 23:59:59  スコア:   98 Points",
      "４位：2000年02月29日 00:00:00  スコア:    7 Points",
      "５位：1999年01月01日 09:08:07  スコア:    0 Points",
  });
}

TEST_F(HiScoreMenuTest, ShowsFreePlaces) {
  // Place 3 has a key without a value, and places 4 and 5 have no key; both read as free.
  dir.write("PKTN.ini",
            "[Data]\r\n"
            "HISCORE1=250,,2004/05/06 12:34:56\r\n"
            "HISCORE2=100,,2004/05/07 08:00:00\r\n"
            "HISCORE3=\r\n");
  expectCaptions({
      "１位：2004年05月06日 12:34:56  スコア:  250 Points",
      "２位：2004年05月07日 08:00:00  スコア:  100 Points",
      "３位：(なし)",
      "４位：(なし)",
      "５位：(なし)",
  });
}

TEST_F(HiScoreMenuTest, FollowsTheFileBetweenOpenings) {
  expectCaptions({"１位：(なし)", "２位：(なし)", "３位：(なし)", "４位：(なし)", "５位：(なし)"});

  // The entry below is stamped with this time, which the first caption then shows.
  hl::setNow({2004, 5, 6, 12, 34, 56});
  ASSERT_EQ(EntryHiScore(" 250", "", 0), 1);
  // The file ends with a line end inside [Data], so text put behind it is one more key of that
  // section.
  dir.write("PKTN.ini", dir.read("PKTN.ini") + "HISCORE2=40,,2001/01/01 00:00:00\r\n");
  expectCaptions({"１位：2004年05月06日 12:34:56  スコア:  250 Points",
                  "２位：2001年01月01日 00:00:00  スコア:   40 Points", "３位：(なし)",
                  "４位：(なし)", "５位：(なし)"});

  std::filesystem::remove(dir.path() + "/PKTN.ini");
  expectCaptions({"１位：(なし)", "２位：(なし)", "３位：(なし)", "４位：(なし)", "５位：(なし)"});
}

// One record, as the caption of place 2, however it was written or damaged.
TEST(HiScoreCaption, ShowsEveryRecordWithoutFailing) {
  const DateTimeSeparators slashes{"/", ":"};
  const DateTimeSeparators dashes{"-", "."};
  // A date that does not read replaces the date part alone; the score is still shown.
  const std::string unreadable = std::string("２位：") + kUnreadableDate + "  スコア:  300 Points";
  struct Row {
    std::string record;
    DateTimeSeparators separators;
    std::string caption;
  };
  // The score behaves as if three blanks were put in front and the last four characters kept: 300
  // gets one blank, 12345 becomes 2345, and an empty score leaves three blanks. Characters are
  // counted, not bytes, and a broken byte counts as one replacement character. The date is what
  // follows the last comma, so commas in a note do no harm. It needs a four-digit year, the
  // separators passed in and a real day and time; missing seconds or a missing time count as zero,
  // but text after the time makes it unreadable.
  const Row rows[] = {
      {"", slashes, "２位：(なし)"},
      {"250,,2004/05/06 12:34:56", slashes, "２位：2004年05月06日 12:34:56  スコア:  250 Points"},
      {"300,a,b,c,2004/05/06 12:34:56", slashes,
       "２位：2004年05月06日 12:34:56  スコア:  300 Points"},
      {",,2004/05/06 12:34:56", slashes,
       "２位：2004年05月06日 12:34:56  スコア: "
       "   "
       " Points"},
      {"12345,,2004/05/06 12:34:56", slashes, "２位：2004年05月06日 12:34:56  スコア: 2345 Points"},
      {"１２３４５,,2004/05/06 12:34:56", slashes,
       "２位：2004年05月06日 12:34:56  スコア: ２３４５ Points"},
      {"ぴ,,2004/05/06 12:34:56", slashes, "２位：2004年05月06日 12:34:56  スコア:    ぴ Points"},
      {"25\xc3,,2004/05/06 12:34:56", slashes,
       "２位：2004年05月06日 12:34:56  スコア:  25\uFFFD Points"},
      {std::string(400, '9') + ",,2004/05/06 12:34:56", slashes,
       "２位：2004年05月06日 12:34:56  スコア: 9999 Points"},
      // Date-time fields written by hand or under other settings.
      {"300,,2004/5/6 1:02", slashes, "２位：2004年05月06日 01:02:00  スコア:  300 Points"},
      {"300,,2004/05/06", slashes, "２位：2004年05月06日 00:00:00  スコア:  300 Points"},
      {"300,,  2004/05/06 12:34:56  ", slashes,
       "２位：2004年05月06日 12:34:56  スコア:  300 Points"},
      {"300,,2004-05-06 12.34.56", dashes, "２位：2004年05月06日 12:34:56  スコア:  300 Points"},
      {"300,,2004-05-06 12.34.56", slashes, unreadable},
      {"300,,2004/05/06 12:34:56", dashes, unreadable},
      {"300,,2000/02/29 00:00:00", slashes, "２位：2000年02月29日 00:00:00  スコア:  300 Points"},
      {"300,,1900/02/29 00:00:00", slashes, unreadable},
      {"300,,2004/13/01 00:00:00", slashes, unreadable},
      {"300,,2004/05/06 24:00:00", slashes, unreadable},
      {"300,,2004/05/06 12:60:00", slashes, unreadable},
      {"300,,04/05/06 12:34:56", slashes, unreadable},
      {"300,,2004/05/06 12:34:56 pm", slashes, unreadable},
      {"300,,yesterday", slashes, unreadable},
      {"300,,", slashes, unreadable},
      {"300", slashes, unreadable},  // no comma: all of it is the score
      {"300,,2004/05/06 12:34:56" + std::string(400, '0'), slashes, unreadable},
      {"300,,2004/05/06 12:34:\xff", slashes, unreadable},
  };
  for (const Row& row : rows)
    EXPECT_EQ(HiScoreCaption(2, row.record, row.separators), row.caption) << row.record;
}

}  // namespace
