// The Windows toolkit's profile updates on the real profile calls, in the folder named by the
// first argument: each check prints "ok NAME" or "FAIL NAME: what was seen", the last line is
// "done", and the exit code counts the failures.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include "timer_checks.h"
#include "toolkit/profile_temporaries.h"
#include "toolkit/profile_update.h"

namespace {

using probe::report;

std::string folder;

std::string Path(const std::string& name) {
  return folder + "\\" + name;
}

std::string Bytes(const std::string& name) {
  std::string text;
  if (std::FILE* in = std::fopen(Path(name).c_str(), "rb")) {
    char block[4096];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;)
      text.append(block, got);
    std::fclose(in);
  }
  return text;
}

void Put(const std::string& name, const std::string& bytes) {
  std::FILE* out = std::fopen(Path(name).c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
}

// The names in the folder, joined by blanks.
std::string Names() {
  std::string names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(Path("*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names += (names.empty() ? "" : " ") + name;
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

std::set<std::string> NameSet() {
  std::set<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(Path("*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.insert(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

// A value of the file as the profile call reads it: Wine lays the file out in its own way.
std::string Stored(const char* section, const char* key) {
  char buffer[64] = "junk";
  GetPrivateProfileStringA(section, key, nullptr, buffer, sizeof buffer, Path("PKTN.ini").c_str());
  return buffer;
}

std::string Stored() {
  return Stored("Other", "A") + "|" + Stored("Data", "HISCORE1") + "|" + Stored("Data", "HISCORE2");
}

std::string Read(tk::ProfileUpdate& update, const char* key) {
  char buffer[64] = "junk";
  update.read("Data", key, buffer, sizeof buffer);
  return buffer;
}

const std::string kFile = "; kept\r\n[Other]\r\nA=1\r\n[Data]\r\nHISCORE1=300,,x\r\n";

void WritesReachTheFileTogether() {
  Put("PKTN.ini", kFile);
  bool together = false;
  std::string seen;
  {
    tk::ProfileUpdate update(Path("PKTN.ini"));
    update.write("Data", "HISCORE2", Read(update, "HISCORE1"));
    update.write("Data", "HISCORE1", " 400,,y");
    seen = Read(update, "HISCORE1") + "|" + Read(update, "HISCORE2");
    together = Bytes("PKTN.ini") == kFile && update.commit();
  }
  report("the-writes-reach-the-file-together",
         together && seen == "400,,y|300,,x" && Stored() == "1|400,,y|300,,x",
         "read " + seen + ", the file then: " + Stored());
  report("nothing-is-left-beside-the-file", Names() == "PKTN.ini", Names());
}

void AnUpdateLeftUncommittedChangesNothing() {
  Put("PKTN.ini", kFile);
  {
    tk::ProfileUpdate update(Path("PKTN.ini"));
    update.write("Data", "HISCORE1", " 1,,z");
  }
  report("an-update-not-committed-changes-nothing",
         Bytes("PKTN.ini") == kFile && Names() == "PKTN.ini", Names() + ": " + Bytes("PKTN.ini"));
}

void WhatCannotBeKeptFails() {
  DeleteFileA(Path("PKTN.ini").c_str());
  CreateDirectoryA(Path("PKTN.ini").c_str(), nullptr);
  bool committed = true;
  {
    tk::ProfileUpdate update(Path("PKTN.ini"));
    update.write("Data", "HISCORE1", " 1,,z");
    committed = update.commit();
  }
  const DWORD attributes = GetFileAttributesA(Path("PKTN.ini").c_str());
  report("a-folder-in-the-files-place-fails",
         !committed && attributes != INVALID_FILE_ATTRIBUTES &&
             (attributes & FILE_ATTRIBUTE_DIRECTORY) && Names() == "PKTN.ini",
         std::string(committed ? "committed" : "refused") + ", then " + Names());
  RemoveDirectoryA(Path("PKTN.ini").c_str());

  Put("PKTN.ini", kFile);
  SetFileAttributesA(Path("PKTN.ini").c_str(), FILE_ATTRIBUTE_READONLY);
  {
    tk::ProfileUpdate update(Path("PKTN.ini"));
    update.write("Data", "HISCORE1", " 1,,z");
    committed = update.commit();
  }
  SetFileAttributesA(Path("PKTN.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
  report("a-read-only-file-is-left-alone",
         !committed && Bytes("PKTN.ini") == kFile && Names() == "PKTN.ini",
         std::string(committed ? "committed" : "refused") + ", then " + Names());
}

// The program's own copies go once they are older than any update lasts; a young one (another
// copy's, still writing), and files of other names that a player may keep there, stay.
void StaleCopiesGo() {
  Put("PKTN.ini", kFile);
  const std::string stale = ".PKTN.ini.pktn-" + tk::profileTemporarySuffix(1234567);
  const std::string young = ".PKTN.ini.pktn-" + tk::profileTemporarySuffix(7654321);
  const std::string others[] = {".PKTN.ini.ab12CD", ".PKTN.ini.backup", young};
  Put(stale, "stale");
  for (const std::string& name : others) Put(name, "kept");
  HANDLE file = CreateFileA(Path(stale).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER then{{now.dwLowDateTime, now.dwHighDateTime}};
  then.QuadPart -= 3600ull * 10000000ull;  // an hour ago
  const FILETIME old{then.LowPart, then.HighPart};
  SetFileTime(file, nullptr, nullptr, &old);
  CloseHandle(file);
  {
    tk::ProfileUpdate update(Path("PKTN.ini"));
    update.write("Data", "HISCORE1", " 1,,z");
    update.commit();
  }
  std::set<std::string> expected(std::begin(others), std::end(others));
  expected.insert("PKTN.ini");
  report("the-copies-of-ended-updates-go", NameSet() == expected, Names());
  for (const std::string& name : others) DeleteFileA(Path(name).c_str());
}

// Links that the test laid in the folders "linked" (to a list elsewhere) and "dangling" (to no
// file) of the folder named by the second argument: Wine shows a link as the file it leads to, so
// an update reads the list through it; the update's copy then replaces the link itself, and nothing
// is ever written through it (the test looks at the link's end afterwards).
void LinksAreNeverWrittenThrough(const std::string& links) {
  std::string read;
  bool committed = false;
  {
    tk::ProfileUpdate update(links + "\\linked\\PKTN.ini");
    read = Read(update, "HISCORE1");
    update.write("Data", "HISCORE2", " 2,,b");
    committed = update.commit();
  }
  report("a-link-is-read-and-replaced", committed && read == "300,,x",
         std::string(committed ? "committed" : "refused") + " after reading " + read);
  {
    tk::ProfileUpdate update(links + "\\dangling\\PKTN.ini");
    read = Read(update, "HISCORE1");
    update.write("Data", "HISCORE1", " 1,,a");
    committed = update.commit();
  }
  report("a-dangling-link-is-replaced", committed && read.empty(),
         std::string(committed ? "committed" : "refused") + " after reading " + read);
}

// A second update (here on another thread) waits until the first is done, then sees its write.
// The first holds on for 300 ms: long enough for the second to get past a lock that is missing.
void ASecondUpdateWaitsForTheFirst() {
  Put("PKTN.ini", kFile);
  std::atomic<bool> secondIn{false};
  std::string secondRead;
  bool firstCommitted = false;
  std::thread second;
  {
    tk::ProfileUpdate first(Path("PKTN.ini"));
    second = std::thread([&] {
      tk::ProfileUpdate update(Path("PKTN.ini"));
      secondIn = true;
      secondRead = Read(update, "HISCORE1");
      update.write("Data", "HISCORE2", " 2,,b");
      update.commit();
    });
    Sleep(300);
    first.write("Data", "HISCORE1", " 1,,a");
    firstCommitted = first.commit() && !secondIn;
  }
  second.join();
  report("a-second-update-waits-for-the-first",
         firstCommitted && secondRead == "1,,a" && Stored() == "1|1,,a|2,,b",
         "the second read " + secondRead + ", the file then: " + Stored());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  folder = argv[1];
  WritesReachTheFileTogether();
  AnUpdateLeftUncommittedChangesNothing();
  WhatCannotBeKeptFails();
  StaleCopiesGo();
  if (argc > 2) LinksAreNeverWrittenThrough(argv[2]);
  ASecondUpdateWaitsForTheFirst();
  std::puts("done");
  return probe::failures();
}
