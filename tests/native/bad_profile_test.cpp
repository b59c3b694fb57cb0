// Whole games against a profile file that is no file, cannot be read or written, holds garbage,
// is huge, or changes while the game runs: the game plays on, its menu shows what the file
// holds, nothing is reported, and no valid record is lost that the list did not push out.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "score/high_scores.h"
#include "score/hiscore_caption.h"
#include "score/score_record.h"
#include "toolkit/headless/world.h"
#include "ui/menu_window.h"

namespace {

namespace fs = std::filesystem;
using Records = std::array<std::string, 5>;

const std::string kOld = ",,2001/02/03 04:05:06";
// Stands in an expected list for the record this game's total makes.
const std::string kNew = "(the new record)";
// The game every test plays: 100, 96 and 46 points.
constexpr int kGauges[] = {12, 11, 1};
constexpr int kTotal = 242;

std::string Data(const std::vector<std::string>& lines) {
  std::string file = "[Data]\r\n";
  for (const auto& line : lines) file += line + "\r\n";
  return file;
}

const std::string kFive = Data({"HISCORE1=300" + kOld, "HISCORE2=250" + kOld, "HISCORE3=200" + kOld,
                                "HISCORE4=150" + kOld, "HISCORE5=100" + kOld});
const Records kFiveRecords = {"300" + kOld, "250" + kOld, "200" + kOld, "150" + kOld, "100" + kOld};
const Records kFree = {};

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string Garbage(std::size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

// The lines of a file that are not the list's, each without its line end.
std::vector<std::string> OtherLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("HISCORE", 0) != 0 && line != "[Data]") lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Every file under a folder with its bytes, and every folder.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    files[name] = entry.is_directory() ? "(folder)" : Bytes(entry.path());
  }
  return files;
}

class BadProfileTest : public GameTest {
 protected:
  fs::path ini() const { return dir_ / "PKTN.ini"; }

  void playAttempt(int gauge) {
    nextBoardOffset(0);
    launchWithGauge(gauge);
    tickUntilMode("end");
    tick();
  }
  void playAttempts(int from, int to) {
    for (int i = from; i < to; ++i) ASSERT_NO_FATAL_FAILURE(playAttempt(kGauges[i]));
  }
  // The last attempt's points have shown: the total enters the list and the game shows where.
  void endGame(int place) {
    ASSERT_EQ(Mode, "allend");
    tick();
    EXPECT_FALSE(hl::ended());
    EXPECT_TRUE(hl::messageBoxes().empty());
    EXPECT_EQ(Mode, "wait0");
    EXPECT_EQ(FrmMbox->Label1.caption(),
              place > 0 ? " " + std::to_string(place) + "位 " + std::to_string(kTotal) + " Point"
                        : "合計 " + std::to_string(kTotal) + " Point");
  }
  void playGame(int place) {
    ASSERT_NO_FATAL_FAILURE(playAttempts(0, 3));
    endGame(place);
  }

  // The records the list reads now, one by one against the expected ones.
  void expectRecords(const Records& expected) {
    for (int n = 1; n <= 5; ++n) {
      const std::string record = GetHiScore(n);
      const std::string& wanted = expected[static_cast<std::size_t>(n - 1)];
      if (wanted != kNew) {
        EXPECT_EQ(record, wanted) << "place " << n;
        continue;
      }
      EXPECT_EQ(ScoreField(record), std::to_string(kTotal)) << "place " << n;
      EXPECT_TRUE(ReadRecordDateTime(DateTimeField(record), {}).has_value()) << "place " << n;
    }
  }

  // The player opens the high-score submenu: it shows the records as they read, and afterwards
  // a click on the bubble starts the next attempt.
  void expectMenuShows(const Records& records) {
    ASSERT_NO_FATAL_FAILURE(expectRecords(records));
    std::vector<std::string> captions;
    hl::onMenu([&](hl::OpenMenu& menu) {
      menu.openSubmenu("mh");
      for (const tk::MenuItem& item : frmMenu->mhiscore) captions.push_back(item.caption());
      menu.dismiss();
    });
    pressText(tk::MouseButton::Right);
    hl::advance(0);
    ASSERT_EQ(captions.size(), 5u);
    for (int n = 1; n <= 5; ++n)
      EXPECT_EQ(captions[static_cast<std::size_t>(n - 1)], HiScoreCaption(n, GetHiScore(n), {}))
          << "mhiscore(" << n - 1 << ")";
    EXPECT_TRUE(hl::messageBoxes().empty());
  }
};

struct UnwritableCase {
  const char* name;
  std::function<void(const fs::path& folder, const fs::path& ini)> lay;
  Records shown;  // what the menu shows afterwards; the total was kept nowhere, so the game
                  // names no place for it
};

TEST_F(BadProfileTest, WhereNothingCanBeWrittenNothingChanges) {
  const UnwritableCase cases[] = {
      {"a folder in the file's place",
       [](const fs::path&, const fs::path& ini) {
         fs::create_directory(ini);
         Write(ini / "kept", "kept");
       },
       kFree},
      {"an unreadable file",
       [](const fs::path&, const fs::path& ini) {
         Write(ini, kFive);
         hl::restrictFileAccess(ini, hl::FileAccess::None);
       },
       kFree},
      {"a read-only file",
       [](const fs::path&, const fs::path& ini) {
         Write(ini, kFive);
         hl::restrictFileAccess(ini, hl::FileAccess::ReadOnly);
       },
       kFiveRecords},
      {"a read-only folder with the file",
       [](const fs::path& folder, const fs::path& ini) {
         Write(ini, kFive);
         hl::restrictFileAccess(folder, hl::FileAccess::ReadOnly);
       },
       kFiveRecords},
      {"a read-only folder without one",
       [](const fs::path& folder, const fs::path&) {
         hl::restrictFileAccess(folder, hl::FileAccess::ReadOnly);
       },
       kFree},
      // Links that someone else may have laid: the list they lead to is neither read nor kept.
      {"a dangling link",
       [](const fs::path& folder, const fs::path& ini) {
         fs::create_directory(folder / "elsewhere");
         fs::create_symlink(folder / "elsewhere" / "PKTN.ini", ini);
       },
       kFree},
      {"another user's link to the player's list",
       [](const fs::path& folder, const fs::path& ini) {
         fs::create_directory(folder / "elsewhere");
         Write(folder / "elsewhere" / "PKTN.ini", kFive);
         fs::create_symlink(folder / "elsewhere" / "PKTN.ini", ini);
         if (::lchown(ini.c_str(), 65534, 65534) != 0) fs::remove(ini);  // not as root: a free list
       },
       kFree},
  };
  for (const UnwritableCase& c : cases) {
    SCOPED_TRACE(c.name);
    hl::reset();
    hl::setExecutable(dir_.string(), "PKTN");
    fs::remove_all(ini());
    fs::remove_all(dir_ / "elsewhere");
    c.lay(dir_, ini());
    const auto before = Snapshot(dir_);
    startGame();
    ASSERT_NO_FATAL_FAILURE(playGame(0));
    ASSERT_NO_FATAL_FAILURE(expectMenuShows(c.shown));
    EXPECT_EQ(Snapshot(dir_), before);
    // The next game is the same again: nothing was written in between.
    ASSERT_NO_FATAL_FAILURE(playGame(0));
    EXPECT_EQ(Snapshot(dir_), before);
  }
}

struct DamagedCase {
  const char* name;
  std::string before;  // the whole file
  int place;
  Records after;
};

TEST_F(BadProfileTest, DamagedFilesKeepTheirValidRecords) {
  const std::string garbage = Garbage(1 << 20);
  const std::string longLine = "HISCORE9=" + std::string(1 << 20, '7');
  const DamagedCase cases[] = {
      {"a megabyte of binary garbage", garbage, 1, {kNew}},
      {"records and a megabyte of garbage",
       Data({"HISCORE1=300" + kOld, "HISCORE2=100" + kOld}) + garbage,
       2,
       {"300" + kOld, kNew, "100" + kOld}},
      {"a line far longer than any record",
       Data({"HISCORE1=300" + kOld, longLine, "HISCORE2=100" + kOld}),
       2,
       {"300" + kOld, kNew, "100" + kOld}},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.name);
    hl::reset();
    hl::setExecutable(dir_.string(), "PKTN");
    Write(ini(), c.before);
    startGame();
    ASSERT_NO_FATAL_FAILURE(playGame(c.place));
    ASSERT_NO_FATAL_FAILURE(expectMenuShows(c.after));
    // The damage stays where it was, line by line; only the list's lines changed.
    EXPECT_TRUE(OtherLines(Bytes(ini())) == OtherLines(c.before));
  }
}

TEST_F(BadProfileTest, AFileChangedByHandWhileTheGameRuns) {
  startGame();
  ASSERT_NO_FATAL_FAILURE(playGame(1));

  // The hand writes a list of its own, spelt its own way, in the middle of a game.
  ASSERT_NO_FATAL_FAILURE(playAttempts(0, 1));
  Write(ini(), "[data]\nHISCORE1=300" + kOld + "\n  hiscore2 = 250" + kOld + "\nHISCORE3=200" +
                   kOld + "\n");
  ASSERT_NO_FATAL_FAILURE(expectMenuShows({"300" + kOld, "250" + kOld, "200" + kOld}));
  ASSERT_NO_FATAL_FAILURE(playAttempts(1, 3));
  endGame(3);
  ASSERT_NO_FATAL_FAILURE(expectMenuShows({"300" + kOld, "250" + kOld, kNew, "200" + kOld}));

  // The hand deletes the file: the list starts again.
  ASSERT_NO_FATAL_FAILURE(playAttempts(0, 2));
  fs::remove(ini());
  ASSERT_NO_FATAL_FAILURE(expectMenuShows(kFree));
  ASSERT_NO_FATAL_FAILURE(playAttempts(2, 3));
  endGame(1);
  ASSERT_NO_FATAL_FAILURE(expectMenuShows({kNew}));
}

}  // namespace
