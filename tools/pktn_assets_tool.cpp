// Build-time asset tool:
//   pktn_assets_tool regions OUT.cpp sprite0.bmp ... sprite8.bmp
//     writes the region record initialisers RGN_Data0..RGN_Data8 from the sprite pictures;
//   pktn_assets_tool embed OUT.cpp resource_ids.h PKTN.rc
//     writes standin::embeddedResource with the script's pictures and icons compiled in;
//   pktn_assets_tool png OUT.png SIZE app.ico
//     writes the icon's picture as a SIZE x SIZE PNG, nearest-scaled (no blending).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "embed_source.h"
#include "icon_png.h"
#include "region_source.h"
#include "rgn/region_tables.h"
#include "toolkit/bitmap_file.h"

namespace {

constexpr int kSpriteCount = 9;
// What is left of a slot after its 32-byte header, at 16 bytes a rectangle; the division drops a
// partial one, so a 120-byte slot would hold (120 - 32) / 16 = 5.
constexpr std::size_t kMaxRects = (kRgnSlotBytes - 32) / 16;

// Throws if the file can't be opened; an empty file gives an empty vector, which callers must
// check for themselves.
std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readText(const std::filesystem::path& path) {
  const auto bytes = readFile(path);
  return {bytes.begin(), bytes.end()};
}

// Also carries PNG bytes: the string keeps its own length, so zero bytes survive, and binary mode
// prevents newline translation.
void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Closing flushes the buffer, so a write that fails only at that point still shows in the check
  // below.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The order of the pictures is the order of the records: the first becomes RGN_Data0.
std::string regions(const std::vector<std::string>& pictures) {
  std::vector<SpriteRegion> sprites;
  for (const std::string& file : pictures) {
    const std::string name = std::filesystem::path(file).filename().string();
    const auto bytes = readFile(file);
    const auto picture = tk::decodeBmp(bytes);
    if (!picture) throw std::runtime_error(file + ": not an uncompressed bitmap");
    auto rects = regionRectangles(*picture);
    // The top-left pixel's colour counts as background, so a picture of one single colour ends up
    // here.
    if (rects.empty()) throw std::runtime_error(file + ": no opaque pixel");
    if (rects.size() > kMaxRects) {
      throw std::runtime_error(file + ": " + std::to_string(rects.size()) +
                               " rectangles, but a region slot holds " + std::to_string(kMaxRects));
    }
    sprites.push_back({name, std::move(rects)});
  }
  return regionRecordSource(sprites);
}

std::string embed(const std::filesystem::path& idsHeader, const std::filesystem::path& script) {
  const auto entries = parseResourceScript(readText(script), parseResourceIds(readText(idsHeader)));
  std::vector<EmbeddedFile> files;
  for (const ResourceEntry& entry : entries) {
    const auto path = script.parent_path() / entry.file;
    // A file listed under several ids is stored once: ids 101 and 102 both naming a.bmp give one
    // entry with ids {101, 102}. Names are compared as spelled in the script, without its
    // directory.
    auto same = std::find_if(files.begin(), files.end(),
                             [&](const EmbeddedFile& f) { return f.name == entry.file.string(); });
    if (same != files.end()) {
      same->ids.push_back(entry.id);
      continue;
    }
    auto bytes = readFile(path);
    if (bytes.empty()) throw std::runtime_error(path.string() + ": empty file");
    files.push_back({entry.file.string(), std::move(bytes), {entry.id}});
  }
  return embeddedAssetsSource(files);
}

std::string iconPngFile(const std::string& icon, const std::string& sizeText) {
  // Text that doesn't start with a number makes stoi throw, which main reports like any other
  // failure.
  const int size = std::stoi(sizeText);
  const auto picture = tk::decodeIcon(readFile(icon));
  if (!picture) throw std::runtime_error(icon + ": not an icon file");
  const auto png = iconPng(*picture, size);
  return {png.begin(), png.end()};
}

int usage() {
  std::cerr << "usage: pktn_assets_tool regions OUT.cpp sprite0.bmp ... sprite8.bmp\n"
               "       pktn_assets_tool embed OUT.cpp resource_ids.h PKTN.rc\n"
               "       pktn_assets_tool png OUT.png SIZE app.ico\n";
  return 2;
}

}  // namespace

// Returns 0 on success, 1 on a failure and 2 on wrong arguments. Each mode builds its whole result
// before writeFile opens the output, so bad input leaves an existing output file untouched.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    // The mode, the output path and nine pictures: exactly 11 arguments.
    if (args.size() == 2 + kSpriteCount && args[0] == "regions") {
      writeFile(args[1], regions({args.begin() + 2, args.end()}));
    } else if (args.size() == 4 && args[0] == "embed") {
      writeFile(args[1], embed(args[2], args[3]));
    } else if (args.size() == 4 && args[0] == "png") {
      // The size comes before the icon on the command line, but iconPngFile takes the icon first.
      writeFile(args[1], iconPngFile(args[3], args[2]));
    } else {
      return usage();
    }
  } catch (const std::exception& e) {
    std::cerr << "pktn_assets_tool: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
