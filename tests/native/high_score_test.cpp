// Entering a game total into the five-place list, on a real profile file in a scratch folder.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "score/high_scores.h"
#include "score/profile_path.h"
#include "score/score_record.h"
#include "toolkit/app.h"
#include "toolkit/headless/desktop.h"
#include "toolkit/headless/world.h"

namespace {

// Plays entries through EntryHiScore against PKTN.ini and compares the returned place and the
// whole file, so key order, line ends and untouched junk are part of the result. An EntryCase
// holds the file before and after one entry, and HighScoreTest::run gives each case a file of its
// own. The fixture points the program at a scratch folder and sets the clock, because a new record
// ends with the time of entry. The remaining tests look closer: at the sequence of profile calls,
// at the date under other separators, and at how ScoreValue reads a number.
const std::string kOld = ",,2001/02/03 04:05:06";  // a record's tail, as an earlier game left it
// Must name the same moment as the setNow call in SetUp, or no expected file matches.
const std::string kNow = "2004/05/06 12:34:56";    // the clock during every entry

std::string Data(const std::vector<std::string>& lines) {
  std::string file = "[Data]\r\n";
  for (const auto& line : lines) file += line + "\r\n";
  return file;
}

// Built at start-up from kOld, so it has to stay below it. The blank before 150 survives while the
// record stays put, but reading drops it: moved to place 5 the record becomes HISCORE5=150.
const std::string kFull = Data({"HISCORE1=300" + kOld, "HISCORE2=250" + kOld, "HISCORE3=200" + kOld,
                                "HISCORE4= 150" + kOld, "HISCORE5=100" + kOld});

struct EntryCase {
  const char* name;
  std::optional<std::string> before;  // the whole file; none: there is no file
  // The score is text, usually with a leading blank, which is written to the file as given.
  std::string score, note;
  // 0 ranks the highest first, 1 the lowest first, and 2 takes the first free place without
  // comparing.
  int order;
  // 1 to 5, or 0 when the total does not enter; the file then stays as it was.
  int place;
  std::string after;  // the whole file
};

class HighScoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::reset();
    hl::setExecutable(dir.path(), "PKTN");
    hl::setNow({2004, 5, 6, 12, 34, 56});
  }
  void run(const std::vector<EntryCase>& cases) {
    for (const EntryCase& c : cases) {
      // Clears away the previous case's file, which a case without a file would otherwise still
      // find. Removing a missing file is no error.
      std::filesystem::remove(dir.path() + "/PKTN.ini");
      if (c.before) dir.write("PKTN.ini", *c.before);
      EXPECT_EQ(EntryHiScore(c.score, c.note, c.order), c.place) << c.name;
      EXPECT_EQ(dir.read("PKTN.ini"), c.after) << c.name;
    }
  }
  hl::ScratchDirectory dir;
};

// An entry goes in front of the first record it beats, and a tie passes on to the next place. A
// 200 against 300, 250, 200, 150, 100 takes place 4, so 150 moves to place 5 and 100 drops out.
// Scores compare as numbers: 100 beats 99, although it sorts lower as text.
TEST_F(HighScoreTest, EntersTheTotalAtItsPlace) {
  // Existing keys are rewritten where they stand and new ones are appended in the order of
  // writing. Moving down starts at place 5, so a short list gets HISCORE5= before HISCORE4=. A
  // free place is filled directly without moving anything, which is why an entry into no file
  // writes a single key.
  run({
      {"no file", std::nullopt, " 250", "", 0, 1, Data({"HISCORE1= 250,," + kNow})},
      {"empty file", "", " 250", "", 0, 1, Data({"HISCORE1= 250,," + kNow})},
      {"between places 3 and 4", kFull, " 200", "", 0, 4,
       Data({"HISCORE1=300" + kOld, "HISCORE2=250" + kOld, "HISCORE3=200" + kOld,
             "HISCORE4= 200,," + kNow, "HISCORE5=150" + kOld})},
      {"equal to the fifth", kFull, " 100", "", 0, 0, kFull},
      {"above every record", kFull, " 301", "", 0, 1,
       Data({"HISCORE1= 301,," + kNow, "HISCORE2=300" + kOld, "HISCORE3=250" + kOld,
             "HISCORE4=200" + kOld, "HISCORE5=150" + kOld})},
      {"at place 5", kFull, " 120", "", 0, 5,
       Data({"HISCORE1=300" + kOld, "HISCORE2=250" + kOld, "HISCORE3=200" + kOld,
             "HISCORE4= 150" + kOld, "HISCORE5= 120,," + kNow})},
      {"equal scores pass down", Data({"HISCORE1=300" + kOld, "HISCORE2=250" + kOld}), " 250", "",
       0, 3, Data({"HISCORE1=300" + kOld, "HISCORE2=250" + kOld, "HISCORE3= 250,," + kNow})},
      {"order 1: lowest first",
       Data({"HISCORE1=10" + kOld, "HISCORE2=20" + kOld, "HISCORE3=30" + kOld}), " 15", "", 1, 2,
       Data({"HISCORE1=10" + kOld, "HISCORE2= 15,," + kNow, "HISCORE3=20" + kOld,
             "HISCORE5=", "HISCORE4=30" + kOld})},
      {"order 1: a tie passes down",
       Data({"HISCORE1=10" + kOld, "HISCORE2=20" + kOld, "HISCORE3=30" + kOld}), " 20", "", 1, 3,
       Data({"HISCORE1=10" + kOld, "HISCORE2=20" + kOld, "HISCORE3= 20,," + kNow,
             "HISCORE5=", "HISCORE4=30" + kOld})},
      {"order 1: a tie with place 1", Data({"HISCORE1=10" + kOld, "HISCORE2=20" + kOld}), " 10", "",
       1, 2,
       Data({"HISCORE1=10" + kOld, "HISCORE2= 10,," + kNow,
             "HISCORE5=", "HISCORE4=", "HISCORE3=20" + kOld})},
      {"order 1: equal to the fifth",
       Data({"HISCORE1=10" + kOld, "HISCORE2=20" + kOld, "HISCORE3=30" + kOld, "HISCORE4=40" + kOld,
             "HISCORE5=50" + kOld}),
       " 50", "", 1, 0,
       Data({"HISCORE1=10" + kOld, "HISCORE2=20" + kOld, "HISCORE3=30" + kOld, "HISCORE4=40" + kOld,
             "HISCORE5=50" + kOld})},
      {"order 2 fills a free place",
       Data({"HISCORE1=10" + kOld, "HISCORE2=20" + kOld, "HISCORE3=30" + kOld}), " 5", "", 2, 4,
       Data({"HISCORE1=10" + kOld, "HISCORE2=20" + kOld, "HISCORE3=30" + kOld,
             "HISCORE4= 5,," + kNow})},
      {"order 2 with a full list", kFull, " 999", "", 2, 0, kFull},
      {"compared as numbers", Data({"HISCORE1=99" + kOld}), " 100", "", 0, 1,
       Data({"HISCORE1= 100,," + kNow,
             "HISCORE5=", "HISCORE4=", "HISCORE3=", "HISCORE2=99" + kOld})},
      {"notes with commas", Data({"HISCORE1=300,a,b,2001/02/03 04:05:06"}), " 250", "x,y", 0, 2,
       Data({"HISCORE1=300,a,b,2001/02/03 04:05:06", "HISCORE2= 250,x,y," + kNow})},
      {"empty score field counts as 0", Data({"HISCORE1=" + kOld}), " 0", "", 0, 2,
       Data({"HISCORE1=" + kOld, "HISCORE2= 0,," + kNow})},
      {"five-character score", Data({"HISCORE1=12345" + kOld}), " 9999", "", 0, 2,
       Data({"HISCORE1=12345" + kOld, "HISCORE2= 9999,," + kNow})},
  });
}

// A hand-edited or damaged file never stops an entry and never costs a valid record its place.
TEST_F(HighScoreTest, DamagedFiles) {
  // 605 characters, longer than one read returns: once moved, the record keeps its first 510.
  const std::string cut = "200,," + std::string(600, 'x');
  // A score that is no number counts as 0, yet its record moves down unchanged, odd bytes
  // included. Under "[Data" without its bracket the old record is not found, so a new section is
  // added at the end of the file. A last line without a line end gets one before the new key
  // follows.
  run({
      {"no comma: all score", Data({"HISCORE1=300", "HISCORE2=200"}), " 250", "", 0, 2,
       Data({"HISCORE1=300", "HISCORE2= 250,," + kNow, "HISCORE5=", "HISCORE4=", "HISCORE3=200"})},
      {"score that is no number", Data({"HISCORE1=abc" + kOld}), " 250", "", 0, 1,
       Data({"HISCORE1= 250,," + kNow,
             "HISCORE5=", "HISCORE4=", "HISCORE3=", "HISCORE2=abc" + kOld})},
      {"date that does not read", Data({"HISCORE1=300,,yesterday"}), " 250", "", 0, 2,
       Data({"HISCORE1=300,,yesterday", "HISCORE2= 250,," + kNow})},
      {"a long record moves down as it reads", Data({"HISCORE1=300" + kOld, "HISCORE2=" + cut}),
       " 250", "", 0, 2,
       Data({"HISCORE1=300" + kOld, "HISCORE2= 250,," + kNow,
             "HISCORE5=", "HISCORE4=", "HISCORE3=" + cut.substr(0, 510)})},
      {"bytes that are no text",
       Data({"HISCORE1=300\xff,\xfe\xc3,2001/02/03 04:05:06", "HISCORE2=\xc3\x28,,x"}), " 250", "",
       0, 2,
       Data({"HISCORE1=300\xff,\xfe\xc3,2001/02/03 04:05:06", "HISCORE2= 250,," + kNow,
             "HISCORE5=", "HISCORE4=", "HISCORE3=\xc3\x28,,x"})},
      {"no Data section", "[Other]\r\nHISCORE1=300" + kOld + "\r\n", " 250", "", 0, 1,
       "[Other]\r\nHISCORE1=300" + kOld + "\r\n" + Data({"HISCORE1= 250,," + kNow})},
      {"duplicated key: the first counts",
       Data({"HISCORE1=300" + kOld, "HISCORE1=999" + kOld, "HISCORE2=100" + kOld}), " 250", "", 0,
       2,
       Data({"HISCORE1=300" + kOld, "HISCORE1=999" + kOld, "HISCORE2= 250,," + kNow,
             "HISCORE5=", "HISCORE4=", "HISCORE3=100" + kOld})},
      {"a free place amid records", Data({"HISCORE1=300" + kOld, "HISCORE3=100" + kOld}), " 250",
       "", 0, 2, Data({"HISCORE1=300" + kOld, "HISCORE3=100" + kOld, "HISCORE2= 250,," + kNow})},
      {"junk lines: a header without its bracket opens no section",
       "junk\r\n[Data\r\n=\r\n\x01\x02\r\nHISCORE1=300" + kOld + "\r\n", " 250", "", 0, 1,
       "junk\r\n[Data\r\n=\r\n\x01\x02\r\nHISCORE1=300" + kOld + "\r\n" +
           Data({"HISCORE1= 250,," + kNow})},
      {"junk lines around the section",
       "junk\r\n[Data]\r\n=\r\n\x01\x02\r\nHISCORE1=300" + kOld + "\r\n", " 250", "", 0, 2,
       "junk\r\n[Data]\r\n=\r\n\x01\x02\r\nHISCORE1=300" + kOld + "\r\nHISCORE2= 250,," + kNow +
           "\r\n"},
      {"no line end at the end", "[Data]\nHISCORE1=300" + kOld, " 250", "", 0, 2,
       "[Data]\nHISCORE1=300" + kOld + "\r\nHISCORE2= 250,," + kNow + "\r\n"},
  });
}

// Place 1 is read twice, then every place from 4 up to the new one moves down, free ones too.
TEST_F(HighScoreTest, InsertionReadsAndWritesInOrder) {
  dir.write("PKTN.ini", Data({"HISCORE1=300" + kOld, "HISCORE2=200" + kOld}));
  std::vector<hl::ProfileCall> calls;
  // Set after the file is written and before the entry, so the list holds the entry's own calls.
  hl::observeProfileCalls([&](const hl::ProfileCall& call) { calls.push_back(call); });

  EXPECT_EQ(EntryHiScore(" 400", "", 0), 1);

  using K = hl::ProfileCall::Kind;
  const std::string path = ProfileFilePath(dir.path(), "PKTN");
  // The value is what a read returned or what a write stored; section and path must be the same in
  // all calls.
  const auto call = [&](K kind, int n, const std::string& value) {
    return hl::ProfileCall{kind, "Data", "HISCORE" + std::to_string(n), value, path};
  };
  // The total beats place 1, so no other place is compared. Moving goes from the bottom up: place
  // 4 is copied to 5 before 3 overwrites 4. From the top down, 300 would overwrite 200 before it
  // was saved. The new record is written last, once place 1 has been copied to place 2.
  const std::vector<hl::ProfileCall> expected = {
      call(K::Read, 1, "300" + kOld),
      call(K::Read, 1, "300" + kOld),
      call(K::Read, 4, ""),
      call(K::Write, 5, ""),
      call(K::Read, 3, ""),
      call(K::Write, 4, ""),
      call(K::Read, 2, "200" + kOld),
      call(K::Write, 3, "200" + kOld),
      call(K::Read, 1, "300" + kOld),
      call(K::Write, 2, "300" + kOld),
      call(K::Write, 1, " 400,," + kNow),
  };
  // Stops the test on a different count, because the loop uses one index for both lists.
  ASSERT_EQ(calls.size(), expected.size());
  for (std::size_t i = 0; i < calls.size(); ++i)
    EXPECT_TRUE(calls[i] == expected[i])
        << "call " << i << ": " << calls[i].key << "=" << calls[i].value;
}

// The record carries the local time at the entry, with the user's separators.
TEST_F(HighScoreTest, RecordTakesTheClockAndTheSeparators) {
  hl::setNow({2004, 12, 31, 23, 59, 58});
  hl::setSeparators("-", ".");
  // 2.5 seconds after 23:59:58 is half a second into the new year; the record drops the fraction.
  hl::advance(2500);
  EXPECT_EQ(EntryHiScore(" 5", "", 0), 1);
  // The record was written with a blank before the 5, which reading takes off.
  EXPECT_EQ(GetHiScore(1), "5,,2005-01-01 00.00.00");
  EXPECT_EQ(GetHiScore(2), "");
}

TEST(ScoreValue, ReadsTheNumberAtTheStart) {
  struct Row {
    std::string text;
    double value;
  };
  // Leading blanks are skipped, but a sign must stand directly before the number. A second point
  // or an exponent ends it: 12.34.5 gives 12.34 and 1e5 gives 1. Text with no number at its start
  // gives 0. The literal with byte ff is split because the 7 would otherwise join the hex escape.
  const Row rows[] = {
      {" 250", 250},
      {"250,,x", 250},
      {"-5", -5},
      {"+3.5x", 3.5},
      {"12.34.5", 12.34},
      {"1000", 1000},
      {".5", 0.5},
      {"5.", 5},
      {"1e5", 1},
      {"abc", 0},
      {"", 0},
      {"   ", 0},
      {"- 5", 0},
      {"\xff"
       "7",
       0},
      {"1" + std::string(400, '0'), INFINITY},
      {"0." + std::string(400, '0') + "1", 0},
  };
  // Exact comparison is meant: the value has to be the double nearest to the text, and infinity
  // equals infinity.
  for (const Row& row : rows) EXPECT_EQ(ScoreValue(row.text), row.value) << row.text;
}

}  // namespace
