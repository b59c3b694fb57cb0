// Generated profile files and the reads and writes made on them, with every result printed.
// Built against the real calls (MinGW, run under Wine) and against the in-memory desktop's own;
// compare.py sets the two outputs side by side.
//
//   profile_diff FOLDER SEED CASES > output
//
// FOLDER is where the files go, spelled for the platform ("Z:/tmp/x" under Wine). Everything
// follows from SEED with a generator of our own, so both builds see the same bytes.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include "winapi.h"
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  bool percent(unsigned p) { return below(100) < p; }
  template <typename T>
  const T& pick(const std::vector<T>& items) {
    return items[below(items.size())];
  }

 private:
  std::uint64_t state_;
};

// Every byte outside the printable ASCII range, the backslash and the blank as \xHH, so that
// fields separated by blanks stay apart and the output is plain text.
std::string Escape(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u > 0x20 && u < 0x7F && c != '\\') {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    }
  }
  return out.empty() ? "\"\"" : out;
}

enum class Text { Ascii, ShiftJis, Utf8 };

const std::vector<std::string> kAsciiSections = {"Data", "data", "DATA", "Other", "Data2", "x"};
const std::vector<std::string> kAsciiKeys = {
    "HISCORE1", "HISCORE2", "HISCORE3", "HISCORE4", "HISCORE5", "hiscore1", "K", "Key", "HISCORE"};
// 名前, 表 and ソ (second byte "\"), あ (second byte 0xA0), ゾ (second byte "]"), ー ("[").
const std::vector<std::string> kShiftJisNames = {"\x96\xBC\x91\x4F", "\x95\x5C", "\x83\x5C",
                                                 "\x82\xA0",         "\x83\x5D", "\x81\x5B"};
// 名前, ぴこたん, ム (last byte 0xA0), ハイスコア.
const std::vector<std::string> kUtf8Names = {"名前", "ぴこたん", "ム", "ハイスコア"};
const std::vector<std::string> kAsciiValues = {"300,,2004/05/06 12:34:56",
                                               " 250,,2004/05/06 12:34:56",
                                               "1000,a,b,2020/01/01 00:00:00",
                                               "",
                                               "=",
                                               "a=b",
                                               "\"quoted\"",
                                               "'single'",
                                               "\"mismatch'",
                                               "\"",
                                               "''",
                                               "\" spaced \"",
                                               ";not a comment",
                                               "[Data]",
                                               "x"};
const std::vector<std::string> kShiftJisValues = {"\x82\xD2\x82\xB1\x82\xBD\x82\xF1",  // ぴこたん
                                                  "\x83\x5C\x83\x74\x83\x67",          // ソフト
                                                  "\x82\xA0", "\x81\x40\x95\x5C\x81\x40"};
const std::vector<std::string> kUtf8Values = {"ぴこたん", "スコア 300", "ム", "\xE3\x80\x80表"};
// Blanks and control characters that may stand around names and values.
const std::vector<std::string> kAround = {"",   "",   "",     " ",    "\t",   "  \t ",
                                          "\v", "\f", "\x1A", "\x01", "\x7F", " \v\f "};
const std::vector<std::string> kRareAround = {"\xA0", "\r", "\x1A\x1A"};

struct Generator {
  Random& random;
  Text text;

  std::string around() {
    if (text != Text::Ascii && random.percent(3)) return random.pick(kRareAround);
    return random.pick(kAround);
  }
  std::string sectionName() {
    if (text == Text::ShiftJis && random.percent(25)) return random.pick(kShiftJisNames);
    if (text == Text::Utf8 && random.percent(25)) return random.pick(kUtf8Names);
    return random.percent(70) ? "Data" : random.pick(kAsciiSections);
  }
  std::string keyName() {
    if (text == Text::ShiftJis && random.percent(20)) return random.pick(kShiftJisNames);
    if (text == Text::Utf8 && random.percent(20)) return random.pick(kUtf8Names);
    return random.pick(kAsciiKeys);
  }
  std::string value() {
    const std::size_t kind = random.below(100);
    if (kind < 4) return std::string(600, 'v');
    if (text == Text::ShiftJis && kind < 30) return random.pick(kShiftJisValues);
    if (text == Text::Utf8 && kind < 30) return random.pick(kUtf8Values);
    return random.pick(kAsciiValues);
  }
  std::string withNul(std::string line) {
    if (line.empty()) return std::string(1, '\0');
    line.insert(random.below(line.size() + 1), 1, '\0');
    return line;
  }

  std::string header(const std::string& name) {
    switch (random.below(10)) {
      case 0:
        return "[" + around() + name + around() + "]";
      case 1:
        return "[" + name + "] trailing text";
      case 2:
        return "[" + name;  // no closing bracket
      case 3:
        return "[" + name + "]]";
      default:
        return around() + "[" + name + "]" + around();
    }
  }
  std::string keyLine() {
    switch (random.below(12)) {
      case 0:
        return around() + keyName() + around();  // no "="
      case 1:
        return (random.percent(50) ? ";" : "#") + keyName() + "=" + value();
      case 2:
        return around();
      default:
        return around() + keyName() + around() + "=" + around() + value() + around();
    }
  }
};

const std::vector<std::string> kMixedEnds = {"\n", "\r\n", "\r", "\r\r\n", "\n\r", "\r\n\r\n"};

struct File {
  bool exists = true;
  std::string bytes;
  std::string tags;
  std::vector<std::string> sections, keys;  // names in the file, for the operations to use
};

// A file in the game's own form, now and then with the faults an editor or a transfer leaves.
File GameFile(Random& random) {
  File file;
  const std::string ends[] = {"\r\n", "\n", "\r", "\r\r\n"};
  const std::size_t endKind = random.below(8);
  const std::string end = endKind < 4 ? ends[endKind] : "\r\n";
  std::vector<std::string> lines = {"[Data]"};
  const std::size_t places = random.below(6);
  for (std::size_t n = 1; n <= places; ++n)
    lines.push_back("HISCORE" + std::to_string(n) + "=" + (random.percent(50) ? " " : "") +
                    std::to_string(300 - 40 * n) + ",,2004/05/0" + std::to_string(n) + " 12:34:56");
  const std::size_t fault = random.below(7);
  if (fault == 0 && lines.size() > 1) lines[random.below(lines.size() - 1) + 1] += "\r";
  if (fault == 1 && lines.size() > 1) lines[random.below(lines.size() - 1) + 1].insert(0, "\v");
  if (fault == 2) lines.insert(lines.begin(), {"[Data]", "HISCORE1=999,,2001/01/01 00:00:00"});
  if (fault == 3) lines.push_back("[Data]"), lines.push_back("HISCORE1=1,,2001/01/01 00:00:00");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    file.bytes += lines[i];
    if (i + 1 < lines.size() || random.percent(80)) file.bytes += end;
  }
  if (fault == 4) file.bytes += "\x1A";
  if (fault == 5) file.bytes.insert(0, "\xEF\xBB\xBF");  // saved as UTF-8 by an editor
  file.tags = "game=1 fault=" + std::to_string(fault) + " end=" + Escape(end);
  file.sections = {"Data"};
  for (int n = 1; n <= 5; ++n) file.keys.push_back("HISCORE" + std::to_string(n));
  return file;
}

// A file with the UTF-8 mark is read by the real calls as UTF-8 and handed over in the ANSI code
// page: 1252 under Wine, while the in-memory desktop's is UTF-8 itself. Such files hold ASCII
// only, so that both sides see the same bytes.
File AnyFile(Random& random) {
  File file;
  const bool bom = random.percent(8);
  const Text text = bom ? Text::Ascii : static_cast<Text>(random.below(3));
  Generator generate{random, text};
  const std::size_t endMode = random.below(4);  // LF, CRLF, CR, mixed
  const bool finalEnd = random.percent(70);
  const bool nul = random.percent(5);
  const bool huge = random.percent(2);

  std::vector<std::string> lines;
  if (random.percent(20)) lines.push_back(generate.keyLine());
  const std::size_t sections = 1 + random.below(4);
  for (std::size_t s = 0; s < sections; ++s) {
    const std::string name = generate.sectionName();
    file.sections.push_back(name);
    lines.push_back(generate.header(name));
    const std::size_t count = random.below(8);
    for (std::size_t k = 0; k < count; ++k) lines.push_back(generate.keyLine());
  }
  if (random.percent(20)) lines.push_back("[Data]");  // a second one, often
  if (nul) {
    std::string& line = lines[random.below(lines.size())];
    line = generate.withNul(line);
  }
  if (huge) {
    const std::size_t length = random.percent(50) ? 70000 : 600;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(random.below(lines.size() + 1)),
                 "HISCORE2=" + std::string(length, 'L'));
  }
  if (bom) file.bytes = "\xEF\xBB\xBF";
  static const char* const kEnds[] = {"\n", "\r\n", "\r"};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    file.bytes += lines[i];
    if (i + 1 == lines.size() && !finalEnd) break;
    file.bytes += endMode < 3 ? kEnds[endMode] : random.pick(kMixedEnds);
  }
  if (random.percent(4)) file.bytes += "\x1A";
  for (int i = 0; i < 4; ++i) file.keys.push_back(generate.keyName());
  static const char* const kTexts[] = {"ascii", "sjis", "utf8"};
  static const char* const kModes[] = {"lf", "crlf", "cr", "mixed"};
  file.tags = std::string("game=0 text=") + kTexts[static_cast<int>(text)] +
              " ends=" + kModes[endMode] + " final=" + (finalEnd ? "1" : "0") +
              " bom=" + (bom ? "1" : "0") + " nul=" + (nul ? "1" : "0") +
              " long=" + (huge ? "1" : "0");
  return file;
}

class Case {
 public:
  explicit Case(std::string path) : path_(std::move(path)) {}

  void printFile(const char* label) {
    std::FILE* in = std::fopen(path_.c_str(), "rb");
    if (!in) {
      std::printf("%s -\n", label);
      return;
    }
    std::string bytes;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.append(chunk, n);
    std::fclose(in);
    std::printf("%s %s\n", label, Escape(bytes).c_str());
  }

  // One read, printed as: section key default size = result, the text before the NUL, and
  // what else the call changed in the buffer.
  std::string read(const std::string& section, const std::string& key, const char* fallback,
                   std::size_t size, char fill = '#') {
    std::vector<char> buffer(size + 16, fill);
    const DWORD result =
        GetPrivateProfileStringA(section.c_str(), key.c_str(), fallback, buffer.data(),
                                 static_cast<DWORD>(size), path_.c_str());
    std::string text;
    bool terminated = false;
    for (std::size_t i = 0; i < size; ++i) {
      if (buffer[i] == '\0') {
        terminated = true;
        break;
      }
      text += buffer[i];
    }
    bool beyond = false;  // written past the NUL, or past the buffer's end
    for (std::size_t i = text.size() + 1; i < buffer.size(); ++i) beyond |= buffer[i] != fill;
    std::printf("read %s %s %s %zu = %lu %s%s%s\n", Escape(section).c_str(), Escape(key).c_str(),
                fallback ? Escape(fallback).c_str() : "-", size, static_cast<unsigned long>(result),
                Escape(text).c_str(), terminated || size == 0 ? "" : " no-nul",
                beyond ? " beyond" : "");
    return text;
  }

  void write(const std::string& section, const std::string& key, const std::string& value) {
    const BOOL result =
        WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path_.c_str());
    std::printf("write %s %s %s = %d\n", Escape(section).c_str(), Escape(key).c_str(),
                Escape(value).c_str(), result ? 1 : 0);
    printFile("after");
  }

  // The game's entry of a record at place i: each place from 4 up to i read at the game's
  // buffer size, blanks trimmed, and written one place down; then the record at i.
  void gameEntry(int place, const std::string& record) {
    for (int j = 4; j >= place; --j) {
      std::string text = read("Data", "HISCORE" + std::to_string(j), nullptr, 511, ' ');
      const std::size_t first = text.find_first_not_of(' ');
      text = first == std::string::npos
                 ? ""
                 : text.substr(first, text.find_last_not_of(' ') - first + 1);
      write("Data", "HISCORE" + std::to_string(j + 1), text);
    }
    write("Data", "HISCORE" + std::to_string(place), record);
  }

  void gameReadsAll() {
    for (int n = 1; n <= 5; ++n) read("Data", "HISCORE" + std::to_string(n), nullptr, 511, ' ');
  }

 private:
  std::string path_;
};

// A name as a caller might spell it. Only reads get blanks around it: a write of such a name makes
// the real calls create a section or key that keeps the trailing blank, which they then never
// find again.
std::string VaryName(Random& random, std::string name, bool blanks) {
  const std::size_t how = random.below(10);
  if (how == 0)
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  if (how == 1)
    for (char& c : name)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  if (how == 2 && blanks) name = " " + name + "\t";
  return name;
}

void RunCase(Random& random, const std::string& folder, int number) {
  const std::size_t kind = random.below(100);
  File file = kind < 4    ? File{false, "", "game=0 absent=1", {"Data"}, {"HISCORE1"}}
              : kind < 30 ? GameFile(random)
                          : AnyFile(random);
  const std::string path = folder + "/c" + std::to_string(number) + ".ini";
  if (file.exists) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      std::exit(2);
    }
    std::fwrite(file.bytes.data(), 1, file.bytes.size(), out);
    std::fclose(out);
  }
  std::printf("case %d %s\n", number, file.tags.c_str());
  Case run(path);
  run.printFile("file");

  Generator generate{random, Text::Ascii};
  const bool game = file.tags.rfind("game=1", 0) == 0;
  const std::size_t operations = 2 + random.below(game ? 4 : 7);
  static const std::vector<std::size_t> kSizes = {0, 1, 2, 3, 5, 16, 511, 511, 512, 512};
  static const std::vector<const char*> kDefaults = {nullptr, nullptr,  nullptr, "",
                                                     "dflt",  "dflt  ", "  dflt"};
  for (std::size_t i = 0; i < operations; ++i) {
    const std::size_t op = random.below(100);
    const bool reading = op >= (game ? 60 : 15) && op < 70;
    const std::string section = random.percent(85)
                                    ? VaryName(random, random.pick(file.sections), reading)
                                    : generate.sectionName();
    const std::string key =
        random.percent(85) ? VaryName(random, random.pick(file.keys), reading) : generate.keyName();
    if (game ? op < 35 : op < 10) {
      const int place = 1 + static_cast<int>(random.below(5));
      run.gameEntry(place, " " + std::to_string(random.below(301)) + ",,2026/12/20 12:00:0" +
                               std::to_string(i % 10));
    } else if (game ? op < 60 : op < 15) {
      run.gameReadsAll();
    } else if (op < 70) {
      const std::size_t size = file.tags.find("long=1") != std::string::npos && random.percent(30)
                                   ? 70016
                                   : random.pick(kSizes);
      run.read(section, key, random.pick(kDefaults), size);
    } else {
      std::string value = generate.value();
      if (random.percent(15)) value = " " + value;
      if (random.percent(10)) value += " ";
      run.write(section, key, value);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: profile_diff FOLDER SEED CASES\n");
    return 2;
  }
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  const std::string folder = argv[1];
  Random random(std::strtoull(argv[2], nullptr, 10));
  const int cases = std::atoi(argv[3]);
  for (int number = 0; number < cases; ++number) RunCase(random, folder, number);
  std::fflush(stdout);
  return 0;
}
