// A profile write goes to disk whole: the new file is written beside the old one, flushed and
// renamed over it, once for a whole game's entry, under a lock that other copies wait for.
// Permission bits and symbolic links survive, a file that may not be written or read is left
// alone, a write that fails leaves nothing behind and names no place, the temporary files of a
// killed process go at the next write, and a process killed at any moment of an entry leaves
// the list before that game or the one after it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "score/high_scores.h"
#include "score/profile_path.h"
#include "score/score_record.h"
#include "toolkit/headless/desktop.h"
#include "toolkit/headless/world.h"

namespace {

namespace fs = std::filesystem;
using Records = std::array<std::string, 5>;

const std::string kFile = "[Data]\r\nHISCORE1=300,,2001/02/03 04:05:06\r\n";

class ProfileWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::reset();
    hl::setExecutable(dir.path(), "PKTN");
  }
  std::string path() const { return ProfileFilePath(dir.path(), "PKTN"); }
  fs::path ini() const { return fs::path(dir.path()) / "PKTN.ini"; }
  BOOL write(const std::string& value) const {
    return WritePrivateProfileStringA("Data", "HISCORE2", value.c_str(), path().c_str());
  }
  static std::set<std::string> names(const std::string& folder) {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
      found.insert(entry.path().filename().string());
    return found;
  }
  static Records places() {
    Records records;
    for (int n = 1; n <= 5; ++n) records[static_cast<std::size_t>(n - 1)] = GetHiScore(n);
    return records;
  }
  hl::ScratchDirectory dir;
};

TEST_F(ProfileWriteTest, KeepsThePermissionBitsAndLeavesNoOtherFile) {
  dir.write("PKTN.ini", kFile);
  for (const auto mode : {fs::perms(0640), fs::perms(0604), fs::perms(0666)}) {
    fs::permissions(ini(), mode);
    EXPECT_EQ(write("2"), TRUE);
    EXPECT_EQ(fs::status(ini()).permissions(), mode);
  }
  EXPECT_EQ(names(dir.path()), std::set<std::string>{"PKTN.ini"});

  // A new file gets what the process's file mode mask leaves, as any file it creates.
  fs::remove(ini());
  const mode_t mask = ::umask(027);
  EXPECT_EQ(write("2"), TRUE);
  ::umask(mask);
  EXPECT_EQ(fs::status(ini()).permissions(), fs::perms(0640));
}

TEST_F(ProfileWriteTest, WritesThroughSymbolicLinks) {
  hl::ScratchDirectory elsewhere;
  fs::create_directory(fs::path(dir.path()) / "real");
  struct Link {
    const char* name;
    fs::path target;  // the link's text
    fs::path file;    // the file written
  };
  const Link links[] = {
      {"absolute", fs::path(elsewhere.path()) / "scores.ini",
       fs::path(elsewhere.path()) / "scores.ini"},
      {"relative", "real/scores.ini", fs::path(dir.path()) / "real" / "scores.ini"},
      {"dangling", "real/new.ini", fs::path(dir.path()) / "real" / "new.ini"},
  };
  for (const Link& link : links) {
    SCOPED_TRACE(link.name);
    fs::remove(ini());
    if (std::string(link.name) != "dangling") {
      std::FILE* out = std::fopen(link.file.c_str(), "wb");
      ASSERT_NE(out, nullptr);
      std::fputs(kFile.c_str(), out);
      std::fclose(out);
    }
    fs::create_symlink(link.target, ini());
    EXPECT_EQ(write("2"), TRUE);
    EXPECT_TRUE(fs::is_symlink(ini()));
    EXPECT_EQ(ReadIni("Data", "HISCORE2"), "2");
    EXPECT_EQ(names(link.file.parent_path().string()).count(link.file.filename().string()), 1u);
  }
  EXPECT_EQ(names(elsewhere.path()), std::set<std::string>{"scores.ini"});
  EXPECT_EQ(names(dir.path() + "/real"), (std::set<std::string>{"new.ini", "scores.ini"}));
}

TEST_F(ProfileWriteTest, AWriteCutShortLeavesTheOldFileAndNothingElse) {
  dir.write("PKTN.ini", kFile);
  // A file size limit of 64 bytes stops the write in mid-file, as a full disk would.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 64;
  const auto handler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const BOOL result = write(std::string(600, '7'));
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, handler);
  EXPECT_EQ(result, FALSE);
  EXPECT_EQ(dir.read("PKTN.ini"), kFile);
  EXPECT_EQ(names(dir.path()), std::set<std::string>{"PKTN.ini"});
}

// Permission bits stop anyone but root, so the writes run in a child that is "nobody" there.
TEST_F(ProfileWriteTest, AFileOrFolderThatMayNotBeWrittenIsLeftAlone) {
  struct Row {
    const char* name;
    mode_t file, folder;
    BOOL result;
  };
  const Row rows[] = {
      {"a writable file in a writable folder", 0666, 0777, TRUE},
      {"a read-only file in a writable folder", 0444, 0777, FALSE},
      // Nothing can go beside it: the file itself takes the new text.
      {"a writable file in a read-only folder", 0666, 0555, TRUE},
      // Taken as empty, it would be replaced by a list of one: every record it holds lost.
      {"a file that may be written but not read", 0222, 0777, FALSE},
  };
  const bool root = ::geteuid() == 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::permissions(dir.path(), fs::perms::all);
    fs::remove(ini());
    dir.write("PKTN.ini", kFile);
    ::chmod(ini().c_str(), row.file);
    ::chmod(dir.path().c_str(), row.folder);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
      const int wrote = write("2") == TRUE ? 1 : 0;
      // A game's entry fares the same, and names a place only where it kept the total.
      ::_exit((EntryHiScore(" 250", "", 0) > 0) == (wrote == 1) ? wrote : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(dir.path().c_str(), 0700);
    // Readable again for the checks below, which run as the user of the test, root or not.
    ::chmod(ini().c_str(), 0600);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 99) << "no user nobody to write as";
    EXPECT_EQ(WEXITSTATUS(status), row.result == TRUE ? 1 : 0) << "2: the entry fared otherwise";
    if (row.result == FALSE) {
      EXPECT_EQ(dir.read("PKTN.ini"), kFile);
    } else {
      EXPECT_EQ(ScoreField(GetHiScore(2)), "250");
      EXPECT_EQ(GetHiScore(3), "2");
    }
    EXPECT_EQ(names(dir.path()), std::set<std::string>{"PKTN.ini"});
  }
}

// The totals of a hundred games drawn from a seed, and the list after each of them, from a run
// to the end in this process; lists[g] is the list before game g.
struct Games {
  std::vector<std::string> totals;
  std::vector<Records> lists;
};

class ProfileEntryTest : public ProfileWriteTest {
 protected:
  Games play(int count) {
    std::mt19937 random(19);
    Games games{{}, {places()}};
    for (int g = 0; g < count; ++g) {
      games.totals.push_back(" " + std::to_string(random() % 301));
      EntryHiScore(games.totals.back(), "", 0);
      games.lists.push_back(places());
    }
    for (const auto& name : names(dir.path())) fs::remove(fs::path(dir.path()) / name);
    return games;
  }
  // Runs the games in a child that the given calls may kill; the status it ended with.
  int playInChild(const Games& games, const std::function<void(int game)>& before) {
    const pid_t child = ::fork();
    if (child == 0) {
      for (std::size_t g = 0; g < games.totals.size(); ++g) {
        before(static_cast<int>(g));
        EntryHiScore(games.totals[g], "", 0);
      }
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
  }
  static std::string show(const Records& r) {
    return r[0] + " | " + r[1] + " | " + r[2] + " | " + r[3] + " | " + r[4];
  }
};

// The game that enters a full list at place 1 moves every record: the entry that a part-done
// update would break most.
int FirstMoveOfAll(const Games& games) {
  for (std::size_t g = 0; g + 1 < games.lists.size(); ++g)
    if (!games.lists[g][4].empty() && games.lists[g + 1][1] == games.lists[g][0])
      return static_cast<int>(g);
  return -1;
}

enum class Call { Flock, Mkostemp, Write, Fsync, Rename };

// The calls of the update replaced by ones that record it and then make the real call, or kill
// the process, or fail as the system would.
hl::FileCalls Watched(const std::function<bool(Call)>& before) {
  const hl::FileCalls real = hl::realFileCalls();
  hl::FileCalls calls;
  calls.flock = [=](int fd, int op) { return before(Call::Flock) ? real.flock(fd, op) : -1; };
  calls.mkostemp = [=](char* p, int f) {
    return before(Call::Mkostemp) ? real.mkostemp(p, f) : -1;
  };
  calls.write = [=](int fd, const void* b, std::size_t n) -> long {
    return before(Call::Write) ? real.write(fd, b, n) : -1;
  };
  calls.fsync = [=](int fd) { return before(Call::Fsync) ? real.fsync(fd) : -1; };
  calls.rename = [=](const char* a, const char* b) {
    return before(Call::Rename) ? real.rename(a, b) : -1;
  };
  return calls;
}

// Killed just before each call of the update of the game that moves every record, the list is
// exactly the one before that game; killed at the start of the next game's, the one after it.
// A temporary file left behind goes with the next write.
TEST_F(ProfileEntryTest, AKillInsideTheUpdateLeavesTheOldListOrTheNew) {
  const Games games = play(100);
  const int g = FirstMoveOfAll(games);
  ASSERT_GE(g, 0);
  struct Row {
    const char* name;
    int game;
    Call call;
    const Records& list;
  };
  const Row rows[] = {
      {"taking the lock", g, Call::Flock, games.lists[g]},
      {"making the temporary file", g, Call::Mkostemp, games.lists[g]},
      {"writing it", g, Call::Write, games.lists[g]},
      {"flushing it", g, Call::Fsync, games.lists[g]},
      {"renaming it over the file", g, Call::Rename, games.lists[g]},
      {"taking the next game's lock", g + 1, Call::Flock, games.lists[g + 1]},
      {"the very first write", 0, Call::Rename, games.lists[0]},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const auto& name : names(dir.path())) fs::remove(fs::path(dir.path()) / name);
    const int status = playInChild(games, [&](int game) {
      if (game == row.game)
        hl::replaceFileCalls(Watched([&](Call call) {
          if (call == row.call) ::raise(SIGKILL);
          return true;
        }));
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(show(places()), show(row.list));
    // Later calls went unmade: the temporary file of a write cut off is there until the next.
    const bool cutOff =
        row.call == Call::Write || row.call == Call::Fsync || row.call == Call::Rename;
    EXPECT_EQ(names(dir.path()).size(), (row.list == Records{} ? 0u : 1u) + (cutOff ? 1u : 0u));
    EntryHiScore(" 1", "", 1);
    const auto left = names(dir.path());
    EXPECT_EQ(left, std::set<std::string>{"PKTN.ini"});
  }
}

// Killed at moments drawn from a seed while it plays, mostly inside the file's updates: with n
// games begun, the file reads as the list after game n - 1 or after game n.
TEST_F(ProfileEntryTest, AKillAtAnyMomentLeavesTheListOfOneGameOrTheNext) {
  const auto started = std::chrono::steady_clock::now();
  const Games games = play(100);
  const auto runTime = std::chrono::steady_clock::now() - started;
  auto* begun = static_cast<std::atomic<int>*>(::mmap(nullptr, sizeof(std::atomic<int>),
                                                      PROT_READ | PROT_WRITE,
                                                      MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(begun, MAP_FAILED);
  std::mt19937 random(23);
  int midWrite = 0;
  for (int kill = 0; kill < 40; ++kill) {
    for (const auto& name : names(dir.path())) fs::remove(fs::path(dir.path()) / name);
    begun->store(0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (const auto& total : games.totals) {
        begun->fetch_add(1);
        EntryHiScore(total, "", 0);
      }
      ::_exit(0);
    }
    std::this_thread::sleep_for(runTime * static_cast<int>(random() % 1000) / 1000);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const int n = begun->load();
    ASSERT_LT(static_cast<std::size_t>(n), games.lists.size());
    const Records now = places();
    SCOPED_TRACE("kill " + std::to_string(kill) + " after " + std::to_string(n) + " games begun");
    EXPECT_TRUE(now == games.lists[static_cast<std::size_t>(n)] ||
                (n > 0 && now == games.lists[static_cast<std::size_t>(n - 1)]))
        << show(now);
    const auto left = names(dir.path());
    if (n > 1) {
      EXPECT_EQ(left.count("PKTN.ini"), 1u);
    }
    EXPECT_LE(left.size(), 2u);
    midWrite += left.size() == 2;
  }
  ::munmap(begun, sizeof(std::atomic<int>));
  std::printf("%d of 40 kills came in the middle of a write\n", midWrite);
}

// One entry, whatever it moves, is one temporary file written whole, flushed, then renamed over
// the file; an entry that takes no place changes nothing.
TEST_F(ProfileEntryTest, AnEntryReplacesTheFileOnceAfterFlushingIt) {
  struct Row {
    const char* name;
    std::string before;
    std::string total;
    int place;
  };
  const std::string full =
      "[Data]\r\nHISCORE1=300,,x\r\nHISCORE2=250,,x\r\nHISCORE3=200,,x\r\nHISCORE4=150,,x\r\n"
      "HISCORE5=100,,x\r\n";
  const Row rows[] = {
      {"no file yet", "", " 50", 1},
      {"above every record", full, " 301", 1},
      {"at place 4", full, " 160", 4},
      {"below every record", full, " 99", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const auto& name : names(dir.path())) fs::remove(fs::path(dir.path()) / name);
    if (!row.before.empty()) dir.write("PKTN.ini", row.before);
    std::vector<std::string> calls;
    std::string written;
    int temporary = -1;
    const hl::FileCalls real = hl::realFileCalls();
    hl::FileCalls watch = real;
    watch.flock = [&](int fd, int op) {
      calls.push_back(op == LOCK_EX ? "lock" : "flock");
      return real.flock(fd, op);
    };
    watch.mkostemp = [&](char* pattern, int flags) {
      temporary = real.mkostemp(pattern, flags);
      calls.push_back(fs::path(pattern).filename().string().substr(0, 10) + "XXXXXX");
      return temporary;
    };
    watch.write = [&](int fd, const void* bytes, std::size_t count) -> long {
      if (calls.back() != "write") calls.push_back(fd == temporary ? "write" : "write elsewhere");
      written.append(static_cast<const char*>(bytes), count);
      return real.write(fd, bytes, count);
    };
    watch.fsync = [&](int fd) {
      calls.push_back(fd == temporary ? "fsync" : "fsync elsewhere");
      return real.fsync(fd);
    };
    watch.rename = [&](const char* from, const char* to) {
      calls.push_back(fs::path(to).filename().string());
      EXPECT_EQ(dir.read(fs::path(from).filename().string()), written);
      return real.rename(from, to);
    };
    hl::replaceFileCalls(watch);
    EXPECT_EQ(EntryHiScore(row.total, "", 0), row.place);
    const std::vector<std::string> replaced = {"lock", ".PKTN.ini.XXXXXX", "write", "fsync",
                                               "PKTN.ini"};
    EXPECT_EQ(calls, row.place > 0 ? replaced : std::vector<std::string>{"lock"});
    if (row.place > 0) {
      EXPECT_EQ(dir.read("PKTN.ini"), written);
    }
    hl::replaceFileCalls(real);
  }
}

// A call that fails, as a full disk or a failing device makes it, leaves the old list, nothing
// beside it, and the game names no place for the total.
TEST_F(ProfileEntryTest, AFailedCallLeavesTheOldListAndNamesNoPlace) {
  const std::string before = "[Data]\r\nHISCORE1=300,,x\r\nHISCORE2=250,,x\r\n";
  for (const Call failing : {Call::Flock, Call::Mkostemp, Call::Write, Call::Fsync, Call::Rename}) {
    SCOPED_TRACE(static_cast<int>(failing));
    dir.write("PKTN.ini", before);
    hl::replaceFileCalls(Watched([&](Call call) { return call != failing; }));
    EXPECT_EQ(EntryHiScore(" 275", "", 0), 0);
    EXPECT_EQ(dir.read("PKTN.ini"), before);
    EXPECT_EQ(names(dir.path()), std::set<std::string>{"PKTN.ini"});
    hl::replaceFileCalls(hl::realFileCalls());
    EXPECT_EQ(EntryHiScore(" 275", "", 0), 2);
  }
}

// Only the temporary files this program makes go: its file's name between a dot and a dot with
// six letters or digits. Other files beside it stay.
TEST_F(ProfileEntryTest, AWriteRemovesTheTemporaryFilesOfKilledWrites) {
  const std::set<std::string> stale = {".PKTN.ini.a1B2c3", ".PKTN.ini.ZZZZZZ"};
  const std::set<std::string> others = {".PKTN.ini.a1B2c",  ".PKTN.ini.a1B2c3d", "PKTN.ini.a1B2c3",
                                        ".PKTN.ini.a-B2c3", ".OTHER.ini.a1B2c3", "PKTN.ini"};
  for (const auto& name : stale) dir.write(name, "[Data]\r\nHISCORE1=1,,x\r\n");
  for (const auto& name : others) dir.write(name, "kept");
  fs::create_directory(fs::path(dir.path()) / ".PKTN.ini.folder");
  EXPECT_EQ(EntryHiScore(" 5", "", 0), 1);
  std::set<std::string> expected = others;
  expected.insert(".PKTN.ini.folder");
  EXPECT_EQ(names(dir.path()), expected);
}

// Two copies of the game in one folder: one stops inside its update, just before it flushes the
// new file; the other ends its game meanwhile and must wait for the lock, not write a list that
// the first then replaces. Both records are kept.
TEST_F(ProfileEntryTest, TwoCopiesInOneFolderKeepEachOthersRecords) {
  dir.write("PKTN.ini", "[Data]\r\nHISCORE1=300,,x\r\n");
  int paused[2], go[2];
  ASSERT_EQ(::pipe(paused), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t first = ::fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    hl::FileCalls calls = hl::realFileCalls();
    calls.fsync = [&](int fd) {
      char c = 'p';
      if (::write(paused[1], &c, 1) != 1 || ::read(go[0], &c, 1) != 1) ::_exit(3);
      return ::fsync(fd);
    };
    hl::replaceFileCalls(calls);
    ::_exit(EntryHiScore(" 200", "", 0) == 2 ? 0 : 1);
  }
  char c = 0;
  ASSERT_EQ(::read(paused[0], &c, 1), 1);
  const pid_t second = ::fork();
  ASSERT_GE(second, 0);
  if (second == 0) ::_exit(EntryHiScore(" 100", "", 0) > 0 ? 0 : 1);

  // The second waits for the lock (the kernel lists it as a waiter), or it has ended already.
  const auto waiting = [&] {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);)
      if (line.find("->") != std::string::npos &&
          line.find(" " + std::to_string(second) + " ") != std::string::npos)
        return true;
    return false;
  };
  int status = 0;
  pid_t ended = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!waiting() && (ended = ::waitpid(second, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the second copy neither waits nor ends";
  ASSERT_EQ(::write(go[1], &c, 1), 1);
  int firstStatus = 0;
  ASSERT_EQ(::waitpid(first, &firstStatus, 0), first);
  if (ended == 0) {
    ASSERT_EQ(::waitpid(second, &status, 0), second);
  }
  EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ScoreField(GetHiScore(1)), "300");
  EXPECT_EQ(ScoreField(GetHiScore(2)), "200");
  EXPECT_EQ(ScoreField(GetHiScore(3)), "100");
  for (int fd : {paused[0], paused[1], go[0], go[1]}) ::close(fd);
}

}  // namespace
