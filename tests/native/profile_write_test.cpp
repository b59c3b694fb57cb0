// A profile write goes to disk whole: the new file is written beside the old one, flushed and
// renamed over it, once for a whole game's entry, under a lock that other copies wait for.
// Permission bits survive, and so do the player's own symbolic links, while no one else's is
// followed; a file that may not be written or read is left alone, a write that fails leaves
// nothing behind and names no place, the temporary files of a killed process go at a write once
// old enough, and a process killed at any moment of an entry leaves the list before that game or
// the one after it.
#include <fcntl.h>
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
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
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

// A link in the file's place is read and written through only where it belongs to the player
// (or to its folder's owner) and leads to a regular file of the player's own, as a player links
// the file into a synced folder; where anyone else could have put it, or it leads nowhere, no
// list is kept: nothing is read through it, nothing is made or changed at its end, and the
// game names no place. Another user's links and files need root to lay, as the tests run.
TEST_F(ProfileWriteTest, FollowsOnlyThePlayersOwnLinksToTheirOwnFiles) {
  constexpr uid_t kOther = 65534;
  const bool root = ::geteuid() == 0;
  struct Link {
    const char* name;
    std::string target;  // the link's text; "@" stands for the other folder
    std::string file;    // the file it leads to, in the same spelling
    enum Kind { File, Missing, Folder, Pipe } kind;
    bool othersLink, othersFile, othersFolder;  // owned by another user
    bool followed;
  };
  const Link links[] = {
      {"the player's absolute link", "@/scores.ini", "@/scores.ini", Link::File, false, false,
       false, true},
      {"the player's relative link", "real/scores.ini", "real/scores.ini", Link::File, false, false,
       false, true},
      {"the player's link to their own link", "real/link.ini", "real/scores.ini", Link::File, false,
       false, false, true},
      {"another user's link in the folder of that user", "real/scores.ini", "real/scores.ini",
       Link::File, true, false, true, true},
      {"another user's link", "@/scores.ini", "@/scores.ini", Link::File, true, false, false,
       false},
      {"a link to another user's file", "@/scores.ini", "@/scores.ini", Link::File, false, true,
       false, false},
      {"a dangling link", "real/new.ini", "real/new.ini", Link::Missing, false, false, false,
       false},
      {"a link to a folder", "real", "real", Link::Folder, false, false, false, false},
      {"a link to a pipe", "real/pipe", "real/pipe", Link::Pipe, false, false, false, false},
  };
  for (const Link& link : links) {
    SCOPED_TRACE(link.name);
    if (!root && (link.othersLink || link.othersFile || link.othersFolder)) continue;
    hl::ScratchDirectory game, elsewhere;
    const fs::path folder = fs::path(game.path()) / "game";
    fs::create_directories(folder / "real");
    hl::setExecutable(folder.string(), "PKTN");
    const auto spelt = [&](const std::string& name) {
      return name[0] == '@' ? fs::path(elsewhere.path()) / name.substr(2) : folder / name;
    };
    const fs::path file = spelt(link.file);
    if (link.kind == Link::File) {
      std::ofstream(file, std::ios::binary) << kFile;
    } else if (link.kind == Link::Pipe) {
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    }
    if (link.target == "real/link.ini") fs::create_symlink("scores.ini", folder / "real/link.ini");
    const fs::path ini = folder / "PKTN.ini";
    fs::create_symlink(link.target[0] == '@' ? spelt(link.target) : fs::path(link.target), ini);
    const bool owned = (!link.othersFile || ::chown(file.c_str(), kOther, kOther) == 0) &&
                       (!link.othersLink || ::lchown(ini.c_str(), kOther, kOther) == 0) &&
                       (!link.othersFolder || ::chown(folder.c_str(), kOther, kOther) == 0);
    ASSERT_TRUE(owned);
    const auto before = names(elsewhere.path());
    const auto beforeHere = names((folder / "real").string());

    const BOOL wrote = WritePrivateProfileStringA("Data", "HISCORE2", "2",
                                                  ProfileFilePath(folder.string(), "PKTN").c_str());
    EXPECT_EQ(wrote, link.followed ? TRUE : FALSE);
    EXPECT_EQ(EntryHiScore(" 100", "", 0) > 0, link.followed);
    EXPECT_TRUE(fs::is_symlink(ini));
    EXPECT_EQ(names(elsewhere.path()), before);
    EXPECT_EQ(names((folder / "real").string()), beforeHere);
    if (link.followed) {
      EXPECT_EQ(ReadIni("Data", "HISCORE3"), "2");
      EXPECT_EQ(ScoreField(ReadIni("Data", "HISCORE1")), "300");
    } else {
      EXPECT_EQ(ReadIni("Data", "HISCORE1"), "");
      if (link.kind == Link::File) {
        std::ifstream in(file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kFile);
      }
      EXPECT_EQ(fs::exists(file), link.kind != Link::Missing);
    }
  }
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

// In a folder that may not be written, the file itself takes the new text: cut to its length,
// so that a shorter list leaves nothing of the old one's tail, and flushed once it holds it all.
// The writes run as "nobody" in a child, whom the folder's permission bits stop; the child
// reports what the flush found.
TEST_F(ProfileWriteTest, AWriteInPlaceIsCutToItsLengthAndFlushed) {
  struct Row {
    const char* name;
    std::string before, value, after;
  };
  const std::string tail = "HISCORE3=200,,x\r\nHISCORE4=150,,x\r\n";
  const Row rows[] = {
      {"a shorter list",
       "[Data]\r\nHISCORE1=300,,x\r\nHISCORE2=" + std::string(300, '2') + "\r\n" + tail, "2",
       "[Data]\r\nHISCORE1=300,,x\r\nHISCORE2=2\r\n" + tail},
      {"a longer list", kFile, std::string(40, '5'),
       kFile + "HISCORE2=" + std::string(40, '5') + "\r\n"},
      {"a list of the same length", kFile + "HISCORE2=1\r\n", "9", kFile + "HISCORE2=9\r\n"},
  };
  const bool root = ::geteuid() == 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::permissions(dir.path(), fs::perms::all);
    fs::remove(ini());
    dir.write("PKTN.ini", row.before);
    ::chmod(ini().c_str(), 0666);
    ::chmod(dir.path().c_str(), 0555);
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
      struct stat file {};
      if (::stat(ini().c_str(), &file) != 0) ::_exit(98);
      // Each flush of the file itself, with the file's size as it was flushed.
      std::string flushes;
      hl::FileCalls calls = hl::realFileCalls();
      calls.fsync = [&](int fd) {
        struct stat flushed {};
        if (::fstat(fd, &flushed) == 0 && flushed.st_ino == file.st_ino)
          flushes += std::to_string(flushed.st_size) + " ";
        return ::fsync(fd);
      };
      hl::replaceFileCalls(calls);
      const bool wrote = write(row.value) == TRUE;
      flushes += wrote ? "written" : "refused";
      if (::write(report[1], flushes.data(), flushes.size()) < 0) ::_exit(97);
      ::_exit(0);
    }
    ::close(report[1]);
    std::string reported;
    char buffer[256];
    for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;)
      reported.append(buffer, static_cast<std::size_t>(got));
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(dir.path().c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 99) << "no user nobody to write as";
    EXPECT_EQ(reported, std::to_string(row.after.size()) + " written");
    EXPECT_EQ(dir.read("PKTN.ini"), row.after);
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

// The file's times set back by the given time, as if it had been left that long ago.
void Age(const fs::path& file, std::chrono::seconds age) {
  const timespec now = {::time(nullptr) - static_cast<time_t>(age.count()), 0};
  const timespec times[2] = {now, now};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

enum class Call { Flock, CreateTemporary, Write, Fsync, Rename, Read };

// The calls of the update replaced by ones that record it and then make the real call, or kill
// the process, or fail as the system would.
hl::FileCalls Watched(const std::function<bool(Call)>& before) {
  const hl::FileCalls real = hl::realFileCalls();
  hl::FileCalls calls = real;
  calls.flock = [=](int fd, int op) { return before(Call::Flock) ? real.flock(fd, op) : -1; };
  calls.createTemporary = [=](int folder, const char* name) {
    return before(Call::CreateTemporary) ? real.createTemporary(folder, name) : -1;
  };
  calls.write = [=](int fd, const void* b, std::size_t n) -> long {
    return before(Call::Write) ? real.write(fd, b, n) : -1;
  };
  calls.fsync = [=](int fd) { return before(Call::Fsync) ? real.fsync(fd) : -1; };
  calls.rename = [=](int folder, const char* a, const char* b) {
    return before(Call::Rename) ? real.rename(folder, a, b) : -1;
  };
  calls.read = [=](int fd, void* b, std::size_t n, long long at) -> long {
    return before(Call::Read) ? real.read(fd, b, n, at) : -1;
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
      {"making the temporary file", g, Call::CreateTemporary, games.lists[g]},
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
    // Young, it may be another copy's that is still writing: it stays. Once as old as no write
    // lasts, it goes.
    EntryHiScore(" 1", "", 1);
    EXPECT_EQ(names(dir.path()).size(), 1u + (cutOff ? 1u : 0u));
    for (const auto& name : names(dir.path()))
      if (name != "PKTN.ini") Age(fs::path(dir.path()) / name, std::chrono::minutes(10));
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
    watch.createTemporary = [&](int folder, const char* name) {
      temporary = real.createTemporary(folder, name);
      calls.push_back(std::string(name).substr(0, 15) + "...");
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
    watch.rename = [&](int folder, const char* from, const char* to) {
      calls.push_back(to);
      EXPECT_EQ(dir.read(from), written);
      return real.rename(folder, from, to);
    };
    hl::replaceFileCalls(watch);
    EXPECT_EQ(EntryHiScore(row.total, "", 0), row.place);
    const std::vector<std::string> replaced = {"lock", ".PKTN.ini.pktn-...", "write", "fsync",
                                               "PKTN.ini"};
    EXPECT_EQ(calls, row.place > 0 ? replaced : std::vector<std::string>{"lock"});
    if (row.place > 0) {
      EXPECT_EQ(dir.read("PKTN.ini"), written);
    }
    hl::replaceFileCalls(real);
  }
}

// A call that fails, as a full disk or a failing device makes it, or a line that does not fit in
// memory (the read throwing as the allocation of its line would), leaves the old list, nothing
// beside it, and the game names no place for the total; the menu then shows free places.
TEST_F(ProfileEntryTest, AFailedCallLeavesTheOldListAndNamesNoPlace) {
  const std::string before = "[Data]\r\nHISCORE1=300,,x\r\nHISCORE2=250,,x\r\n";
  struct Row {
    Call failing;
    bool outOfMemory;
  };
  const Row rows[] = {{Call::Flock, false}, {Call::CreateTemporary, false}, {Call::Write, false},
                      {Call::Fsync, false}, {Call::Rename, false},          {Call::Read, false},
                      {Call::Read, true}};
  for (const auto& [failing, outOfMemory] : rows) {
    SCOPED_TRACE(static_cast<int>(failing) + (outOfMemory ? 100 : 0));
    dir.write("PKTN.ini", before);
    hl::replaceFileCalls(Watched([&](Call call) {
      if (call == failing && outOfMemory) throw std::bad_alloc();
      return call != failing;
    }));
    EXPECT_EQ(EntryHiScore(" 275", "", 0), 0);
    if (failing == Call::Read) {
      EXPECT_EQ(GetHiScore(1), "");
    }
    EXPECT_EQ(dir.read("PKTN.ini"), before);
    EXPECT_EQ(names(dir.path()), std::set<std::string>{"PKTN.ini"});
    hl::replaceFileCalls(hl::realFileCalls());
    EXPECT_EQ(EntryHiScore(" 275", "", 0), 2);
  }
}

// A file too big to be read at once, whose rewrite runs out of memory past its list (a line too
// long to hold, stood for by the read throwing there): the game names no place, the file stays
// as it was, and the temporary file begun beside it goes.
TEST_F(ProfileEntryTest, MemoryRunningOutInTheRewriteLeavesTheOldFileAlone) {
  std::string before = "[Data]\r\nHISCORE1=300,,x\r\nHISCORE2=250,,x\r\n[Junk]\r\n";
  while (before.size() < (256u << 10)) before += "junk" + std::string(96, 'j') + "\r\n";
  dir.write("PKTN.ini", before);
  hl::FileCalls calls = hl::realFileCalls();
  calls.read = [real = calls.read](int fd, void* bytes, std::size_t count, long long at) -> long {
    if (at >= (128 << 10)) throw std::bad_alloc();
    return real(fd, bytes, count, at);
  };
  hl::replaceFileCalls(calls);
  EXPECT_EQ(ScoreField(GetHiScore(2)), "250");
  EXPECT_EQ(EntryHiScore(" 275", "", 0), 0);
  hl::replaceFileCalls(hl::realFileCalls());
  EXPECT_EQ(dir.read("PKTN.ini"), before);
  EXPECT_EQ(names(dir.path()), std::set<std::string>{"PKTN.ini"});
}

// Names of the temporary files that the program makes, as its writes make them.
std::vector<std::string> TemporaryNames(const hl::ScratchDirectory& dir, int count) {
  std::vector<std::string> made;
  hl::FileCalls calls = hl::realFileCalls();
  calls.createTemporary = [&](int, const char* name) {
    made.push_back(name);
    errno = ENOSPC;
    return -1;
  };
  hl::replaceFileCalls(calls);
  while (static_cast<int>(made.size()) < count) EntryHiScore(" 5", "", 0);
  hl::replaceFileCalls(hl::realFileCalls());
  for (const auto& name : made) EXPECT_FALSE(dir.exists(name));
  return made;
}

// Only the temporary files this program made go, and only once they are older than any write
// lasts: none of a name a player might give a file of theirs (".PKTN.ini.backup" kept by hand,
// one of another program's), none of the program's names that someone else owns or that is no
// single file, and none that another copy may still be writing.
TEST_F(ProfileEntryTest, AWriteRemovesOnlyItsOwnTemporaryFilesOfKilledWrites) {
  const std::vector<std::string> own = TemporaryNames(dir, 8);
  std::string altered = own[5];
  altered.back() = altered.back() == 'a' ? 'b' : 'a';  // its check letters no longer match
  struct Row {
    std::string name;
    enum { File, Folder, Linked, Others } kind;
    int ageMinutes;
    bool removed;
  };
  const Row rows[] = {
      {own[0], Row::File, 10, true},
      {own[1], Row::File, 60 * 24, true},
      {own[2], Row::File, 0, false},
      {own[3], Row::File, 9, false},
      {own[4], Row::Folder, 60, false},
      {own[6], Row::Linked, 60, false},
      {own[7], Row::Others, 60, false},
      {altered, Row::File, 60, false},
      {".PKTN.ini.backup", Row::File, 60, false},
      {".PKTN.ini.a1B2c3", Row::File, 60, false},
      {".PKTN.ini.pktn-", Row::File, 60, false},
      {"PKTN.ini.bak", Row::File, 60, false},
  };
  dir.write("PKTN.ini", "");
  std::set<std::string> expected = {"PKTN.ini"};
  for (const Row& row : rows) {
    if (row.kind == Row::Others && ::geteuid() != 0) continue;  // only root gives files away
    const fs::path path = fs::path(dir.path()) / row.name;
    if (row.kind == Row::Folder) {
      fs::create_directory(path);
    } else {
      dir.write(row.name, "[Data]\r\nHISCORE1=1,,x\r\n");
    }
    if (row.kind == Row::Linked) {
      fs::create_hard_link(path, fs::path(dir.path()) / "hard link");
      expected.insert("hard link");
    }
    if (row.kind == Row::Others) {
      ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    Age(path, std::chrono::minutes(row.ageMinutes));
    if (!row.removed) expected.insert(row.name);
  }
  EXPECT_EQ(EntryHiScore(" 5", "", 0), 1);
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

namespace {

// Files made of the pieces that make the line rules differ, and writes drawn from a seed: one
// update making several writes leaves the same bytes, and reads the same values meanwhile, as
// the writes made one by one, each on the file the one before left.
TEST_F(ProfileWriteTest, AnUpdateOfSeveralWritesEqualsTheWritesOneByOne) {
  const std::vector<std::string> pieces = {"[Data]",
                                           "[data]",
                                           " [ Data ] x",
                                           "[Other]",
                                           "HISCORE1=1,,x",
                                           "  hiscore2 = 2,,y ",
                                           "HISCORE3",
                                           "=",
                                           "   ",
                                           "\t",
                                           "[New",
                                           "HISCORE9=\"q\"",
                                           std::string("HISCORE4=a\0b", 12)};
  const std::vector<std::string> breaks = {"\r\n", "\n", "\r", "\r\n\r\n", "\n\r\n", ""};
  const std::vector<std::string> sections = {"Data", "data", " Data ", "Other", "New"};
  const std::vector<std::string> keys = {"HISCORE1", "hiscore2", "HISCORE3", " HISCORE4",
                                         "HISCORE5"};
  std::mt19937 random(31);
  const auto pick = [&](const std::vector<std::string>& from) {
    return from[random() % from.size()];
  };
  const std::string folder = dir.path();
  for (int round = 0; round < 400; ++round) {
    std::string file = random() % 5 == 0 ? std::string("\xEF\xBB\xBF") : "";
    for (unsigned n = random() % 7; n > 0; --n) file += pick(pieces) + pick(breaks);
    struct Write {
      std::string section, key, value;
      std::vector<std::string> readSections;  // one for each key, read after the write
    };
    std::vector<Write> writes;
    for (unsigned n = 1 + random() % 6; n > 0; --n) {
      writes.push_back(
          {pick(sections), pick(keys), " v" + std::to_string(random() % 100) + " ", {}});
      for (std::size_t k = 0; k < keys.size(); ++k)
        writes.back().readSections.push_back(pick(sections));
    }
    SCOPED_TRACE("round " + std::to_string(round));

    dir.write("PKTN.ini", file);
    std::vector<std::string> oneByOne;
    for (const Write& w : writes) {
      WritePrivateProfileStringA(w.section.c_str(), w.key.c_str(), w.value.c_str(), path().c_str());
      for (std::size_t k = 0; k < keys.size(); ++k)
        oneByOne.push_back(ReadIni(w.readSections[k], keys[k]));
    }
    const std::string expected = dir.read("PKTN.ini");

    dir.write("PKTN.ini", file);
    std::vector<std::string> inOne;
    {
      tk::ProfileUpdate update(path());
      for (const Write& w : writes) {
        WriteIni(update, w.section, w.key, w.value);
        for (std::size_t k = 0; k < keys.size(); ++k)
          inOne.push_back(ReadIni(update, w.readSections[k], keys[k]));
      }
      ASSERT_TRUE(update.commit());
    }
    EXPECT_EQ(dir.read("PKTN.ini"), expected);
    EXPECT_EQ(inOne, oneByOne);
  }
}

}  // namespace
