// Where the Linux program keeps its profile file, from what the player may write and the
// environment: beside the program where it can, else in the player's data folder.
#include "toolkit/standins/profile_place.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(ProfileFolder, BesideTheProgramWhereThePlayerMayWriteElseInTheDataFolder) {
  struct Row {
    const char* name;
    std::set<std::string> writable;
    std::string dataHome, home;
    fs::path folder;
  };
  const Row rows[] = {
      {"a folder the player may write", {"/opt/pktn"}, "/d", "/home/p", "/opt/pktn"},
      {"a profile file the player may write", {"/opt/pktn/PKTN.ini"}, "/d", "/home/p", "/opt/pktn"},
      {"neither: the data home", {}, "/d/data", "/home/p", "/d/data/pktn"},
      {"neither and no data home: HOME's", {}, "", "/home/p", "/home/p/.local/share/pktn"},
      {"a relative data home counts for none", {}, "data", "/home/p", "/home/p/.local/share/pktn"},
      {"nothing known: beside the program", {}, "", "", "/opt/pktn"},
      {"writable elsewhere only",
       {"/opt", "/opt/pktn/other.ini"},
       "",
       "/h",
       "/h/.local/share/pktn"},
  };
  for (const Row& row : rows) {
    const auto writable = [&](const fs::path& path) {
      return row.writable.count(path.string()) > 0;
    };
    EXPECT_EQ(standin::ProfileFolder("/opt/pktn", "PKTN.ini", {writable, row.dataHome, row.home}),
              row.folder)
        << row.name;
  }
}

}  // namespace
