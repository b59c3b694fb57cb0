// mod_RGN_Proc's RGN_EntryHiScore and the mod_RGN_UserFunction wrappers around the list.
#include <string>

#include "score/high_scores.h"
#include "score/score_record.h"
#include "toolkit/app.h"

namespace {

const std::string kSection = "Data";

std::string PlaceKey(int n) {
  return "HISCORE" + std::to_string(n);
}

bool Outranks(double newScore, double placeScore, int order) {
  return (order == 0 && newScore > placeScore) || (order == 1 && newScore < placeScore);
}

// The place the score takes, with the list changed in the update; 0 where it takes none.
std::int16_t EnterInto(tk::ProfileUpdate& update, const std::string& score, const std::string& note,
                       int order) {
  const auto writeRecord = [&](int n) {
    WriteIni(update, kSection, PlaceKey(n),
             MakeRecord(score, note, tk::now(), {tk::dateSeparator(), tk::timeSeparator()}));
  };
  if (ReadIni(update, kSection, PlaceKey(1)).empty()) {
    writeRecord(1);
    return 1;
  }
  for (std::int16_t i = 1; i <= 5; ++i) {
    const std::string place = ReadIni(update, kSection, PlaceKey(i));
    if (place.empty()) {
      writeRecord(i);
      return i;
    }
    if (Outranks(ScoreValue(score), ScoreValue(ScoreField(place)), order)) {
      // Every place from i to 4 moves down, free ones too; place 5's record drops out.
      for (int j = 4; j >= i; --j)
        WriteIni(update, kSection, PlaceKey(j + 1), ReadIni(update, kSection, PlaceKey(j)));
      writeRecord(i);
      return i;
    }
  }
  return 0;
}

}  // namespace

// The new list is made whole and replaces the old one in one write, under the file's lock, so
// that no interruption leaves a list of neither, and two copies of the game never lose each
// other's record. A score that could not be kept took no place: it is not shown as one.
std::int16_t RGN_EntryHiScore(const std::string& score, const std::string& note, int order) {
  tk::ProfileUpdate update(ProfilePath());
  const std::int16_t place = EnterInto(update, score, note, order);
  return update.commit() ? place : 0;
}

std::int32_t EntryHiScore(const std::string& score, const std::string& note, int order) {
  return RGN_EntryHiScore(score, note, order);
}

std::string GetHiScore(int n) {
  return RGN_GetIni(kSection, PlaceKey(n));
}
