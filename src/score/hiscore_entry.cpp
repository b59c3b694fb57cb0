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

}  // namespace

std::int16_t RGN_EntryHiScore(const std::string& score, const std::string& note, int order) {
  const auto writeRecord = [&](int n) {
    WriteIni(kSection, PlaceKey(n),
             MakeRecord(score, note, tk::now(), {tk::dateSeparator(), tk::timeSeparator()}));
  };
  if (ReadIni(kSection, PlaceKey(1)).empty()) {
    writeRecord(1);
    return 1;
  }
  for (std::int16_t i = 1; i <= 5; ++i) {
    const std::string place = ReadIni(kSection, PlaceKey(i));
    if (place.empty()) {
      writeRecord(i);
      return i;
    }
    if (Outranks(ScoreValue(score), ScoreValue(ScoreField(place)), order)) {
      // Every place from i to 4 moves down, free ones too; place 5's record drops out.
      for (int j = 4; j >= i; --j)
        WriteIni(kSection, PlaceKey(j + 1), ReadIni(kSection, PlaceKey(j)));
      writeRecord(i);
      return i;
    }
  }
  return 0;
}

std::int32_t EntryHiScore(const std::string& score, const std::string& note, int order) {
  return RGN_EntryHiScore(score, note, order);
}

std::string GetHiScore(int n) {
  return RGN_GetIni(kSection, PlaceKey(n));
}
