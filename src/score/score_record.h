// A score record: the score text, the note and the date-time it was made, joined by commas.
// Everything here is pure, so a damaged record can be examined without a file.
#pragma once

#include <optional>
#include <string>

#include "toolkit/app.h"

struct DateTimeSeparators {
  std::string date = "/";
  std::string time = ":";
};

// The text before the first comma. A value without a comma is taken as all score field.
std::string ScoreField(const std::string& record);
// The text after the last comma; empty for a value without a comma.
std::string DateTimeField(const std::string& record);

// The number a score text starts with: blanks, an optional sign, digits and an optional "."
// with more digits; 0 where no number starts the text. The point is "." in every region.
double ScoreValue(const std::string& text);

// score "," note "," and the time as "yyyy/mm/dd hh:mm:ss" with the user's separators.
std::string MakeRecord(const std::string& score, const std::string& note, const tk::DateTime& at,
                       const DateTimeSeparators& separators);

// Reads a date-time field back the way it was written: a four-digit year, month and day of one
// or two digits, then optionally a blank and hours, minutes and seconds of one or two digits
// (seconds may be left out), with the user's separators and blanks around the whole. Anything
// else, or a day the calendar does not have, reads as no date.
std::optional<tk::DateTime> ReadRecordDateTime(const std::string& field,
                                               const DateTimeSeparators& separators);
