// The Linux fonts that stand in for the Windows faces the forms name.
#include "toolkit/linux/face_map.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FaceMap, WindowsFacesFindTheirLinuxFamiliesAsWindowsComparesNames) {
  struct Case {
    const char* face;
    const char* family;
  };
  const Case cases[] = {
      {"ＭＳ Ｐゴシック", "IPAPGothic"},  // the game's own forms name it so
      {"MS UI Gothic", "IPAPGothic"},     // the toolkit's default
      {"ms ui gothic", "IPAPGothic"},
      {"MS GOTHIC", "IPAGothic"},
      {"ＭＳ 明朝", "IPAMincho"},
      {"Arial", "Liberation Sans"},
      {"courier new", "Liberation Mono"},
      {"Times New Roman", "Liberation Serif"},
      // Not one of them: asked of fontconfig as it is.
      {"DejaVu Sans", "DejaVu Sans"},
      {"MS UI Gothic2", "MS UI Gothic2"},
      {"MS UI", "MS UI"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(tk::os::familyFor(c.face)), c.family) << c.face;
}

}  // namespace
