/*
 * Turns one stored record into a menu caption, cutting out its date and score fields and
 * formatting each. The date is parsed and printed anew, so text that does not parse is replaced by
 * a fixed placeholder. The score is measured in decoded characters rather than bytes, which keeps
 * a cut from splitting a UTF-8 sequence.
 */
#include "score/hiscore_caption.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

constexpr std::array<std::string_view, 5> kPlaceMarks = {"１", "２", "３", "４", "５"};
constexpr char32_t kReplacement = 0xFFFD;

// Decodes UTF-8; every byte that does not belong to a well-formed sequence becomes one U+FFFD,
// so a damaged field still counts as characters and comes out as valid text.
std::vector<char32_t> DecodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // Length 0 marks a byte that cannot lead: 80 to BF only continue a sequence, C0 and C1 would
    // start overlong forms, and F5 upward would pass U+10FFFF.
    const int length = lead < 0x80                    ? 1
                       : lead >= 0xC2 && lead <= 0xDF ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
    char32_t code = length == 1   ? lead
                    : length == 2 ? lead & 0x1F
                    : length == 3 ? lead & 0x0F
                                  : lead & 0x07;
    // The whole sequence must fit in the text before the loop reads ahead.
    bool good = length > 0 && i + length <= text.size();
    for (int k = 1; good && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      good = (next & 0xC0) == 0x80;
      // Each continuation byte adds six bits: E4 BD 8D starts as 4, becomes 13D and ends as
      // U+4F4D.
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms fall below this minimum. Two-byte forms need none, as a lead of C2 already
    // gives at least 80.
    const char32_t least = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0;
    good = good && code >= least && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    out.push_back(good ? code : kReplacement);
    // After a bad sequence only its first byte is skipped, so E3 41 gives U+FFFD and then "A", and
    // the loop still advances.
    i += good ? length : 1;
  }
  return out;
}

std::string EncodeUtf8(const std::vector<char32_t>& codes, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < codes.size(); ++i) {
    // DecodeUtf8 has already replaced surrogates and values above U+10FFFF, so the four ranges
    // suffice.
    const char32_t c = codes[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The last count characters (not bytes) of the text.
std::string LastCharacters(const std::string& text, std::size_t count) {
  const std::vector<char32_t> codes = DecodeUtf8(text);
  // A text no longer than count is kept whole; the test also stops the unsigned subtraction from
  // wrapping.
  return EncodeUtf8(codes, codes.size() > count ? codes.size() - count : 0);
}

std::string DateShown(const std::string& field, const DateTimeSeparators& separators) {
  const auto at = ReadRecordDateTime(field, separators);
  if (!at) return kUnreadableDate;
  char text[64];
  std::snprintf(text, sizeof text, "%04d年%02d月%02d日 %02d:%02d:%02d", at->year, at->month,
                at->day, at->hour, at->minute, at->second);
  return text;
}

}  // namespace

std::string HiScoreCaption(int n, const std::string& record, const DateTimeSeparators& separators) {
  // n must be 1 to 5; at() throws for anything else, 0 included, since n - 1 then converts to a
  // huge index.
  const std::string mark(kPlaceMarks.at(static_cast<std::size_t>(n - 1)));
  if (record.empty()) return mark + "位：(なし)";
  // Three blanks are put in front before the cut: a field of " 85" becomes "  85".
  return mark + "位：" + DateShown(DateTimeField(record), separators) +
         "  スコア: " + LastCharacters("   " + ScoreField(record), 4) + " Points";
}
