// Writes the pictures and icons of the resource script as C++ arrays, for a desktop that has
// no resource section: the definition of standin::embeddedResource.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The numeric ids of a resource header's "#define NAME NUMBER" lines.
std::map<std::string, int> parseResourceIds(std::string_view header);

struct ResourceEntry {
  std::string name;  // as the script writes the id
  int id = 0;
  std::filesystem::path file;  // as the script writes it, relative to the script's folder
};

// The script's BITMAP and ICON lines. Throws std::runtime_error for an unknown id name or an
// id used twice.
std::vector<ResourceEntry> parseResourceScript(std::string_view script,
                                               const std::map<std::string, int>& ids);

struct EmbeddedFile {
  std::string name;  // for the reader of the generated file
  std::vector<std::uint8_t> bytes;
  std::vector<int> ids;  // the resources that are this file
};

std::string embeddedAssetsSource(const std::vector<EmbeddedFile>& files);
