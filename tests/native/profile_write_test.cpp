// A profile write goes to disk whole: the new file is written beside the old one and renamed
// over it. Permission bits and symbolic links survive, a file that may not be written is left
// alone, a write that fails leaves nothing behind, and a process killed at any moment leaves a
// file that reads as the list before or after one write.
#include <gtest/gtest.h>
#include <signal.h>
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
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "score/high_scores.h"
#include "score/profile_path.h"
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
      {"a writable file in a read-only folder", 0666, 0555, FALSE},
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
      ::_exit(write("2") == TRUE ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(dir.path().c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 99) << "no user nobody to write as";
    EXPECT_EQ(WEXITSTATUS(status), row.result == TRUE ? 1 : 0);
    if (row.result == FALSE) {
      EXPECT_EQ(dir.read("PKTN.ini"), kFile);
    }
    EXPECT_EQ(names(dir.path()), std::set<std::string>{"PKTN.ini"});
  }
}

// A child plays the entries of a hundred games through the game's own score code and is killed
// at moments drawn from a seed. It counts the writes it starts in memory shared with the test:
// with n started, the file must read as the list after write n - 1 or after write n.
TEST_F(ProfileWriteTest, AKillAtAnyMomentLeavesTheListBeforeOrAfterOneWrite) {
  constexpr int kGames = 100;
  constexpr int kKills = 40;
  std::mt19937 random(19);
  std::vector<std::string> totals;
  for (int g = 0; g < kGames; ++g) totals.push_back(" " + std::to_string(random() % 301));

  // The list after every write, from a run to the end in this process.
  std::vector<Records> states{Records{}};
  hl::observeProfileCalls([&](const hl::ProfileCall& call) {
    if (call.kind != hl::ProfileCall::Kind::Write) return;
    Records next = states.back();
    const std::size_t first = call.value.find_first_not_of(' ');
    next[static_cast<std::size_t>(call.key.back() - '1')] =
        first == std::string::npos
            ? ""
            : call.value.substr(first, call.value.find_last_not_of(' ') - first + 1);
    states.push_back(next);
  });
  const auto started = std::chrono::steady_clock::now();
  for (const auto& total : totals) {
    EntryHiScore(total, "", 0);
    ASSERT_EQ(places(), states.back());
  }
  const auto runTime = std::chrono::steady_clock::now() - started;
  hl::observeProfileCalls(nullptr);

  auto* writes = static_cast<std::atomic<int>*>(::mmap(nullptr, sizeof(std::atomic<int>),
                                                       PROT_READ | PROT_WRITE,
                                                       MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(writes, MAP_FAILED);
  int midWrite = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    for (const auto& name : names(dir.path())) fs::remove(fs::path(dir.path()) / name);
    writes->store(0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      hl::observeProfileCalls([&](const hl::ProfileCall& call) {
        if (call.kind == hl::ProfileCall::Kind::Write) writes->fetch_add(1);
      });
      for (const auto& total : totals) EntryHiScore(total, "", 0);
      ::_exit(0);
    }
    std::this_thread::sleep_for(runTime * static_cast<int>(random() % 1000) / 1000);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const int n = writes->load();
    ASSERT_LT(static_cast<std::size_t>(n), states.size());
    const Records now = places();
    SCOPED_TRACE("kill " + std::to_string(kill) + " after " + std::to_string(n) +
                 " writes started");
    EXPECT_TRUE(now == states[static_cast<std::size_t>(n)] ||
                (n > 0 && now == states[static_cast<std::size_t>(n - 1)]))
        << now[0] << " | " << now[1] << " | " << now[2] << " | " << now[3] << " | " << now[4];
    // Only a write in progress leaves its temporary file; once a write has ended the list's
    // file is always there (with one started, the first may still be on its way to the disk).
    const auto left = names(dir.path());
    if (n > 1) {
      EXPECT_EQ(left.count("PKTN.ini"), 1u);
    }
    EXPECT_LE(left.size(), 2u);
    midWrite += left.size() == 2;
  }
  ::munmap(writes, sizeof(std::atomic<int>));
  std::printf("%d of %d kills came in the middle of a write\n", midWrite, kKills);
}

}  // namespace
