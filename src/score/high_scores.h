// The profile file beside the executable and the five-place high-score list kept in it.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/profile_update.h"

// The profile file: the executable's folder and title with ".ini".
std::string ProfilePath();

// mod_RGN_Proc
std::string RGN_GetIni(const std::string& section, const std::string& key);
void RGN_PutIni(const std::string& section, const std::string& key, const std::string& value);
std::int16_t RGN_EntryHiScore(const std::string& score, const std::string& note, int order);

// mod_RGN_UserFunction
std::string ReadIni(const std::string& section, const std::string& key);
void WriteIni(const std::string& section, const std::string& key, const std::string& value);
std::int32_t EntryHiScore(const std::string& score, const std::string& note, int order);
std::string GetHiScore(int n);
// ReadIni and WriteIni within one update of the file, which reaches the disk when it commits.
std::string ReadIni(tk::ProfileUpdate& update, const std::string& section, const std::string& key);
void WriteIni(tk::ProfileUpdate& update, const std::string& section, const std::string& key,
              const std::string& value);

// Module1: sets the captions of frmMenu's mhiscore(0) to mhiscore(4) from the file.
void ShowHiScoreMenu();
