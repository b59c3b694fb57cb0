// The caption of one item of the high-score submenu, from the record of its place.
#pragma once

#include <string>

#include "score/score_record.h"

// Place n (1 to 5): its full-width mark, "位：" and either "(なし)" for a free place (an empty
// record) or the date shown, the score right-aligned in four characters and " Points".
std::string HiScoreCaption(int n, const std::string& record, const DateTimeSeparators& separators);

// Shown in place of a date-time field that does not read as one (a hand-edited file, or regional
// settings changed since it was written). It is as wide as a date, so the column stays straight,
// and no junk from the file reaches the menu.
inline constexpr const char* kUnreadableDate = "----年--月--日 --:--:--";
