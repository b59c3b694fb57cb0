// Small forms for the in-memory desktop's own tests, loaded the way a FormRef loads them, on a
// 1024 x 768 screen at 15 twips per pixel. A failing test leaves a picture of the desktop.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/forms.h"
#include "toolkit/headless/desktop.h"

namespace headless_test {

inline constexpr int kTwips = 15;

// A form at (x, y) with a client area of w x h, all in pixels.
inline tk::FormDesign designAt(std::string name, int x, int y, int w, int h,
                               tk::Border border = tk::Border::None) {
  tk::FormDesign d;
  d.name = std::move(name);
  d.border = border;
  d.left = x * kTwips;
  d.top = y * kTwips;
  d.width = w * kTwips;
  d.height = h * kTwips;
  d.backColour = tk::rgb(0, 0, 255);
  return d;
}

// The forms' unloadings so far, as "name mode"; a form is freed soon after it is unloaded, so
// what it saw is kept here.
inline std::vector<std::string>& unloads() {
  static std::vector<std::string> log;
  return log;
}

class PlainForm : public tk::Form {
 public:
  explicit PlainForm(tk::FormDesign design) : tk::Form(std::move(design)) {}
  void Form_QueryUnload(int& cancel, int unloadMode) override {
    (void)cancel;
    unloads().push_back(name() + " " + std::to_string(unloadMode));
  }
};

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::reset();
    unloads().clear();
  }
  void TearDown() override {
    if (HasFailure()) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      const std::string path =
          ::testing::TempDir() + info->test_suite_name() + "." + info->name() + ".png";
      if (hl::writePng(hl::render(), path)) std::cerr << "desktop picture: " << path << "\n";
    }
    hl::reset();
  }

  // Creates and loads a form as its first touch would.
  template <class T = PlainForm, class... Args>
  T& load(Args&&... args) {
    auto form = std::make_unique<T>(std::forward<Args>(args)...);
    T& loaded = *form;
    tk::detail::adopt(std::move(form), &slots_.emplace_back(nullptr));
    loaded.Form_Load();
    return loaded;
  }

 private:
  std::deque<tk::Form*> slots_;  // outlive the forms: unloading clears a form's slot
};

}  // namespace headless_test
