// The profile file beside the executable, read and written on real files in a scratch folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "score/high_scores.h"
#include "score/profile_path.h"
#include "toolkit/app.h"
#include "toolkit/headless/desktop.h"
#include "toolkit/headless/world.h"

namespace {

// Every test gets its own fixture object and so its own scratch folder. With the executable placed
// there, the game's ReadIni and WriteIni and the direct profile calls through `path` all reach the
// same PKTN.ini.
class ProfileFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset has to come first, since it puts the executable back at its default place and
    // would undo the next line.
    hl::reset();
    hl::setExecutable(dir.path(), "PKTN");
  }
  std::string path() const { return ProfileFilePath(dir.path(), "PKTN"); }
  hl::ScratchDirectory dir;
};

TEST(ProfileFilePath, OneBackslashBeforeTheName) {
  struct Row {
    std::string directory, title, path;
  };
  // A drive root already ends in a backslash and gets no second one; the other folders get one
  // added.
  const Row rows[] = {
      {"C:\\Apps", "game", "C:\\Apps\\game.ini"},
      {"D:\\", "game", "D:\\game.ini"},
      {"\\\\server\\share", "PKTN", "\\\\server\\share\\PKTN.ini"},
      {"C:\\ゲーム", "ぴこ", "C:\\ゲーム\\ぴこ.ini"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(ProfileFilePath(row.directory, row.title), row.path) << row.directory;
}

TEST_F(ProfileFileTest, NoFileReadsEmptyAndTheFirstWriteCreatesIt) {
  // A missing file, a missing section and a missing key all read as an empty string, and reading
  // does not create the file.
  EXPECT_EQ(ReadIni("Data", "HISCORE1"), "");
  EXPECT_FALSE(dir.exists("PKTN.ini"));

  WriteIni("Data", "HISCORE1", "250,,2004/05/06 12:34:56");
  EXPECT_EQ(dir.read("PKTN.ini"), "[Data]\r\nHISCORE1=250,,2004/05/06 12:34:56\r\n");
  EXPECT_EQ(ReadIni("Data", "HISCORE1"), "250,,2004/05/06 12:34:56");
  EXPECT_EQ(ReadIni("Data", "HISCORE2"), "");
  EXPECT_EQ(ReadIni("Other", "HISCORE1"), "");
}

// The path is built on every call, so moving the executable moves the file.
TEST_F(ProfileFileTest, FollowsTheExecutable) {
  WriteIni("Data", "HISCORE1", "first");
  hl::ScratchDirectory other;
  // Both the folder and the title change, and the file name follows each of them. The first file
  // keeps its own entry, as the last check shows.
  hl::setExecutable(other.path(), "Other");
  EXPECT_EQ(ReadIni("Data", "HISCORE1"), "");
  WriteIni("Data", "HISCORE1", "second");
  EXPECT_EQ(other.read("Other.ini"), "[Data]\r\nHISCORE1=second\r\n");
  EXPECT_EQ(dir.read("PKTN.ini"), "[Data]\r\nHISCORE1=first\r\n");
}

TEST_F(ProfileFileTest, ReadsWhatTheFileHolds) {
  struct Row {
    std::string line, value;
  };
  // Two steps shape a value. The profile call drops the blanks around it and one matching pair of
  // quotes; then the game trims spaces. So a quoted " 250 " first loses its quotes and then its
  // spaces, while tabs inside the quotes survive both. The 600-character value comes back cut to
  // 510.
  const Row rows[] = {
      {"HISCORE1=250,,x", "250,,x"},
      {"  HISCORE1  =   250,,x   ", "250,,x"},
      {"hiscore1=lower case key", "lower case key"},
      {"HISCORE1=\t 250 \t", "250"},
      {"HISCORE1=\" 250 \"", "250"},        // the quotes go, then the game trims the blanks
      {"HISCORE1=\"\t250\t\"", "\t250\t"},  // the game trims U+0020 only
      {"HISCORE1='250'", "250"},
      {"HISCORE1=\"250'", "\"250'"},  // quotes that do not match stay
      {"HISCORE1=", ""},
      {"HISCORE1", ""},
      {"HISCORE1=a=b", "a=b"},
      {"HISCORE1=" + std::string(600, 'x'), std::string(510, 'x')},
  };
  for (const Row& row : rows) {
    // The section is in lower case on purpose: every row also checks that section names match
    // regardless of case.
    dir.write("PKTN.ini", "[data]\r\n" + row.line + "\r\n");
    EXPECT_EQ(ReadIni("Data", "HISCORE1"), row.value) << row.line;
  }
}

TEST_F(ProfileFileTest, WritesTheValueAsGiven) {
  // Writing neither trims nor cuts: the leading space and all 600 characters reach the file, and
  // only reading drops or shortens them. An empty value leaves a "HISCORE2=" line instead of
  // removing the entry.
  WriteIni("Data", "HISCORE1", " 250,,2004/05/06 12:34:56");
  WriteIni("Data", "HISCORE2", "");
  WriteIni("Data", "HISCORE3", std::string(600, '7'));
  EXPECT_EQ(dir.read("PKTN.ini"), "[Data]\r\nHISCORE1= 250,,2004/05/06 12:34:56\r\nHISCORE2=\r\n" +
                                      ("HISCORE3=" + std::string(600, '7')) + "\r\n");
  EXPECT_EQ(ReadIni("Data", "HISCORE1"), "250,,2004/05/06 12:34:56");
  EXPECT_EQ(ReadIni("Data", "HISCORE2"), "");
  EXPECT_EQ(ReadIni("Data", "HISCORE3"), std::string(510, '7'));
}

TEST_F(ProfileFileTest, WritingChangesOneLineAndKeepsTheRest) {
  dir.write("PKTN.ini",
            "; kept as it is\n"
            "[Other]\n"
            "HISCORE1=not ours\n"
            "[DATA]\n"
            "hiscore1 = old\n"
            "Junk line\n"
            "HISCORE1=second of the same name\n"
            "\n"
            "[data]\n"
            "HISCORE4=in a section of the same name\n"
            "[Last]\n"
            "x=1");
  // The first matching key in the first matching section is replaced, whatever its case. The line
  // is rewritten with the key as given, so "hiscore1 = old" becomes "HISCORE1=new", but its own
  // line end is kept. The second HISCORE1 stays as it was.
  WriteIni("Data", "HISCORE1", "new");
  // The HISCORE4 under the later [data] does not count, so a new line goes into the first section.
  // New keys follow that section's last line that is not blank, ahead of the empty line, and end
  // in CRLF even in a file of bare LFs.
  WriteIni("Data", "HISCORE4", "four");
  WriteIni("Data", "HISCORE5", "five");
  // A new section goes at the end of the file. The last line, "x=1", had no line end and is given
  // one first, or the header would run on from it.
  WriteIni("Fresh", "k", "v");
  EXPECT_EQ(dir.read("PKTN.ini"),
            "; kept as it is\n"
            "[Other]\n"
            "HISCORE1=not ours\n"
            "[DATA]\n"
            "HISCORE1=new\n"
            "Junk line\n"
            "HISCORE1=second of the same name\n"
            "HISCORE4=four\r\n"
            "HISCORE5=five\r\n"
            "\n"
            "[data]\n"
            "HISCORE4=in a section of the same name\n"
            "[Last]\n"
            "x=1\r\n"
            "[Fresh]\r\n"
            "k=v\r\n");
  EXPECT_EQ(ReadIni("Other", "HISCORE1"), "not ours");
  EXPECT_EQ(ReadIni("Data", "HISCORE1"), "new");
  EXPECT_EQ(ReadIni("Data", "HISCORE4"), "four");
}

// Files an old editor, a transfer or another program may leave: read as the real calls read
// them, and written where they would write.
TEST_F(ProfileFileTest, ReadsAndWritesLinesAsTheRealCalls) {
  using namespace std::string_literals;
  struct Row {
    const char* name;
    std::string before;
    std::vector<std::string> places;  // HISCORE1 to HISCORE5 as the game reads them
    std::string written;              // the file after HISCORE2 is written as "new"
  };
  const std::string r = "300,,2026/01/01 03:04:05";
  // Lone CRs also end lines, and a replaced line keeps whatever ended it, even "\r\r\n" or nothing
  // at all, but loses the blanks around it. A NUL cuts a name or value short, yet the "=" after it
  // is still found, so "HISCORE2\0x=2" reads as 2. Those rows need the `s` suffix, because a plain
  // literal would end at its first NUL.
  const Row rows[] = {
      {"lone CR line ends",
       "[Data]\rHISCORE1=" + r + "\rHISCORE3=3\r",
       {r, "", "3", "", ""},
       "[Data]\rHISCORE1=" + r + "\rHISCORE3=3\rHISCORE2=new\r\n"},
      {"one stray CR in a CRLF file",
       "[Data]\r\nHISCORE1=" + r + "\rHISCORE2=2\r\nHISCORE3=3\r\n",
       {r, "2", "3", "", ""},
       "[Data]\r\nHISCORE1=" + r + "\rHISCORE2=new\r\nHISCORE3=3\r\n"},
      {"CR before the line end",
       "[Data]\r\nHISCORE1=" + r + "\r\r\nHISCORE2=2\r\r\n",
       {r, "2", "", "", ""},
       "[Data]\r\nHISCORE1=" + r + "\r\r\nHISCORE2=new\r\r\n"},
      {"blank lines after a key",
       "[Data]\nHISCORE1=1\n\n\n[Other]\n",
       {"1", "", "", "", ""},
       "[Data]\nHISCORE1=1\nHISCORE2=new\r\n\n\n[Other]\n"},
      {"form feed, vertical tab and ^Z are blanks",
       "[Data]\f\r\n\vHISCORE1\v=\f" + r + "\f\r\n\x1AHISCORE2=2\x1A",
       {r, "2", "", "", ""},
       "[Data]\f\r\n\vHISCORE1\v=\f" + r + "\f\r\nHISCORE2=new"},
      {"only the first section of a name counts",
       "[Data]\r\nHISCORE1=" + r + "\r\n[Other]\r\n[DATA]\r\nHISCORE1=x\r\nHISCORE2=x\r\n",
       {r, "", "", "", ""},
       "[Data]\r\nHISCORE1=" + r +
           "\r\nHISCORE2=new\r\n[Other]\r\n[DATA]\r\nHISCORE1=x\r\n"
           "HISCORE2=x\r\n"},
      {"UTF-8 mark before the first section",
       "\xEF\xBB\xBF[Data]\r\nHISCORE1=" + r + "\r\n",
       {r, "", "", "", ""},
       "\xEF\xBB\xBF[Data]\r\nHISCORE1=" + r + "\r\nHISCORE2=new\r\n"},
      {"a NUL ends a name or value",
       "[Data]\r\nHISCORE1=1\0junk\r\nHISCORE2\0x=2\r\n"s,
       {"1", "2", "", "", ""},
       "[Data]\r\nHISCORE1=1\0junk\r\nHISCORE2=new\r\n"s},
      {"blanks inside the brackets",
       "[ Data\t]\r\nHISCORE2=2\r\n",
       {"", "2", "", "", ""},
       "[ Data\t]\r\nHISCORE2=new\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    dir.write("PKTN.ini", row.before);
    // Reads come before the write, so they see the file as it was left. `places` needs five
    // entries in every row, as the loop indexes it without a check.
    for (int n = 1; n <= 5; ++n)
      EXPECT_EQ(ReadIni("Data", "HISCORE" + std::to_string(n)), row.places[n - 1]) << n;
    WriteIni("Data", "HISCORE2", "new");
    EXPECT_EQ(dir.read("PKTN.ini"), row.written);
    // Reading back shows that the written line is one the reader finds, not just bytes in the
    // expected place.
    EXPECT_EQ(ReadIni("Data", "HISCORE2"), "new");
  }
}

// The real calls take the section and key given with the blanks around them dropped.
TEST_F(ProfileFileTest, NamesGivenWithBlanksFindTheirEntry) {
  dir.write("PKTN.ini", "[Data]\r\nHISCORE1=one\r\n");
  char buffer[16] = "";
  // The result is the length copied, 3 for "one", without the terminator.
  EXPECT_EQ(GetPrivateProfileStringA(" Data\t", "\tHISCORE1 ", nullptr, buffer, 16, path().c_str()),
            3u);
  EXPECT_EQ(std::string(buffer), "one");
  EXPECT_EQ(WritePrivateProfileStringA(" Data", "HISCORE1\t", "two", path().c_str()), TRUE);
  EXPECT_EQ(dir.read("PKTN.ini"), "[Data]\r\nHISCORE1=two\r\n");
  // When a section or key is created, its name is also written without the blanks, so it becomes
  // "[New]" and "K=v".
  EXPECT_EQ(WritePrivateProfileStringA("\tNew ", " K ", "v", path().c_str()), TRUE);
  EXPECT_EQ(dir.read("PKTN.ini"), "[Data]\r\nHISCORE1=two\r\n[New]\r\nK=v\r\n");
}

// The calls themselves, as Windows returns them.
TEST_F(ProfileFileTest, ReadCallCopiesCutsAndCounts) {
  dir.write("PKTN.ini", "[Data]\r\nK=abcdef\r\n");
  struct Row {
    const char* key;
    const char* fallback;
    DWORD size;
    DWORD result;
    std::string text;
  };
  // The size includes the terminator and the result does not: size 4 gives "abc" and 3, size 1
  // gives an empty string and 0. A fallback loses its trailing blanks but keeps its leading ones,
  // so "  dflt" cut to size 3 is two spaces. A null fallback counts as empty.
  const Row rows[] = {
      {"K", nullptr, 511, 6, "abcdef"},
      {"K", nullptr, 4, 3, "abc"},
      {"K", nullptr, 1, 0, ""},
      {"absent", nullptr, 511, 0, ""},
      {"absent", "dflt  ", 511, 4, "dflt"},
      {"absent", "  dflt", 3, 2, "  "},
  };
  for (const Row& row : rows) {
    // The filler makes a missing terminator or an untouched buffer show up in the comparison.
    char buffer[16] = "###############";
    EXPECT_EQ(
        GetPrivateProfileStringA("Data", row.key, row.fallback, buffer, row.size, path().c_str()),
        row.result)
        << row.key << " " << row.size;
    EXPECT_EQ(std::string(buffer), row.text) << row.key << " " << row.size;
  }
  char buffer[8] = "#######";
  // A file that does not exist acts like a missing key, so the fallback is copied.
  EXPECT_EQ(GetPrivateProfileStringA("Data", "K", "x", buffer, 8, (path() + ".none").c_str()), 1u);
  EXPECT_EQ(std::string(buffer), "x");
}

TEST_F(ProfileFileTest, AWriteThatFailsChangesNothing) {
  const std::string missing = dir.path() + "/no such folder";
  EXPECT_EQ(WritePrivateProfileStringA("Data", "K", "v", (missing + "\\PKTN.ini").c_str()), FALSE);
  // The same call with a folder that exists succeeds, so the failure above comes from the missing
  // folder alone.
  EXPECT_EQ(WritePrivateProfileStringA("Data", "K", "v", path().c_str()), TRUE);

  hl::setExecutable(missing, "PKTN");
  // Through the game's own functions the lost write shows only as an empty read afterwards, and
  // the missing folder is not created for it.
  WriteIni("Data", "HISCORE1", "lost");
  EXPECT_EQ(ReadIni("Data", "HISCORE1"), "");
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// Without a scratch folder the executable lies at C:\PKTN on a drive of this process's own,
// which a reset wipes, so one test's high scores never reach the next.
TEST(SimulatedDrive, HoldsTheDefaultExecutablesFileUntilReset) {
  hl::reset();
  ASSERT_EQ(tk::appPath(), "C:\\PKTN");
  ASSERT_EQ(tk::exeTitle(), "PKTN");
  WriteIni("Data", "HISCORE1", "kept");
  EXPECT_EQ(ReadIni("Data", "HISCORE1"), "kept");
  const auto file = hl::detail::hostPath("C:\\PKTN\\PKTN.ini");
  EXPECT_TRUE(std::filesystem::exists(file));
  // Different spellings lead to one file: the drive letter's case does not matter, "." is dropped,
  // and a ".." beyond the root stays at the root.
  EXPECT_EQ(hl::detail::hostPath("c:\\PKTN\\..\\..\\PKTN\\.\\PKTN.ini"), file);

  // The host path was taken before the reset, so the next check looks at the very file that was
  // written, and the read after it goes through the game's path again.
  hl::detail::resetWorld();
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(ReadIni("Data", "HISCORE1"), "");
}

}  // namespace
