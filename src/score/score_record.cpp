/*
 * Writes and reads the text record of one score: score, note and date-time, parted by commas. The
 * score ends at the first comma and the date-time starts after the last, so commas inside the note
 * disturb neither. A date-time reads back only with the separators it was written with.
 * DateTimeReader remembers a failure, which lets the parser run through its steps and test the
 * outcome once at the end.
 */
#include "score/score_record.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <string_view>

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

bool IsLeapYear(int year) {
  // 1900 is not a leap year, but 2000 is.
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month indexes the table unchecked, so callers must first make sure it is 1 to 12.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Walks a date-time text from left to right; every step fails once one has failed.
class DateTimeReader {
 public:
  // Only a view is kept, so the text must outlive the reader.
  explicit DateTimeReader(std::string_view text) : text_(text) {}

  int number(int minDigits, int maxDigits) {
    int value = 0;
    int digits = 0;
    // Stops at maxDigits and leaves the rest for the next step: "1234" read with a limit of 2
    // gives 12 and leaves "34".
    while (ok_ && digits < maxDigits && pos_ < text_.size() && IsDigit(text_[pos_])) {
      value = value * 10 + (text_[pos_++] - '0');
      ++digits;
    }
    if (digits < minDigits) ok_ = false;
    return value;
  }
  void literal(std::string_view expected) {
    if (ok_ && text_.substr(pos_, expected.size()) == expected)
      pos_ += expected.size();
    else
      ok_ = false;
  }
  // Finding no blank is not a failure; the result tells the caller whether there was one.
  bool skipBlanks() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    return pos_ > start;
  }
  bool atEnd() const { return pos_ == text_.size(); }
  bool ok() const { return ok_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace

std::string ScoreField(const std::string& record) {
  // Without a comma the whole record counts as the score.
  return record.substr(0, record.find(','));
}

std::string DateTimeField(const std::string& record) {
  const std::size_t comma = record.rfind(',');
  return comma == std::string::npos ? std::string() : record.substr(comma + 1);
}

double ScoreValue(const std::string& text) {
  // Skips the blank NumberText puts before a number. Reading stops at the first character that
  // does not fit: "12ab" gives 12, ".5" gives 0.5, and a text without digits gives 0.
  std::size_t pos = text.find_first_not_of(' ');
  if (pos == std::string::npos) return 0;
  const bool negative = text[pos] == '-';
  if (text[pos] == '-' || text[pos] == '+') ++pos;
  const std::size_t start = pos;
  // Tells the two range errors apart later: a non-zero digit before the point means too large,
  // otherwise too small.
  bool wholeNonZero = false;
  std::size_t digits = 0;
  for (; pos < text.size() && IsDigit(text[pos]); ++pos, ++digits) wholeNonZero |= text[pos] != '0';
  if (pos < text.size() && text[pos] == '.')
    for (++pos; pos < text.size() && IsDigit(text[pos]); ++pos) ++digits;
  if (digits == 0) return 0;

  double value = 0;
  // The sign was read above because from_chars accepts no plus. It also ignores the locale, so the
  // decimal mark is a point everywhere.
  const auto [end, error] =
      std::from_chars(text.data() + start, text.data() + pos, value, std::chars_format::fixed);
  (void)end;
  // Hundreds of digits do not fit a double: they are as large, or as small, as one can be.
  if (error == std::errc::result_out_of_range)
    value = wholeNonZero ? std::numeric_limits<double>::infinity() : 0.0;
  return negative ? -value : value;
}

std::string MakeRecord(const std::string& score, const std::string& note, const tk::DateTime& at,
                       const DateTimeSeparators& separators) {
  char year[8];
  std::snprintf(year, sizeof year, "%04d", at.year);
  // A score of " 85" and an empty note begin the record with " 85,,"; both commas are written even
  // then.
  return score + "," + note + "," + year + separators.date + TwoDigits(at.month) + separators.date +
         TwoDigits(at.day) + " " + TwoDigits(at.hour) + separators.time + TwoDigits(at.minute) +
         separators.time + TwoDigits(at.second);
}

std::optional<tk::DateTime> ReadRecordDateTime(const std::string& field,
                                               const DateTimeSeparators& separators) {
  DateTimeReader reader(field);
  tk::DateTime t;
  reader.skipBlanks();
  t.year = reader.number(4, 4);
  reader.literal(separators.date);
  t.month = reader.number(1, 2);
  reader.literal(separators.date);
  t.day = reader.number(1, 2);
  // The time is optional: a date alone, or one followed only by blanks, is accepted.
  if (reader.skipBlanks() && !reader.atEnd()) {
    t.hour = reader.number(1, 2);
    reader.literal(separators.time);
    t.minute = reader.number(1, 2);
    // Seconds are optional too, but anything other than a blank after the minutes must be the
    // separator and seconds.
    if (!reader.atEnd() && !reader.skipBlanks()) {
      reader.literal(separators.time);
      t.second = reader.number(1, 2);
      reader.skipBlanks();
    }
  }
  if (!reader.ok() || !reader.atEnd()) return std::nullopt;
  // The month is tested before DaysInMonth is called, which keeps its table index in range.
  if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > DaysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 59)
    return std::nullopt;
  return t;
}
