// The in-memory desktop as a whole: its screen, ending the process, and what it shows.
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "headless_test_forms.h"
#include "resource_ids.h"
#include "toolkit/app.h"
#include "toolkit/timer.h"

namespace {

using namespace headless_test;

using HeadlessDesktop = DesktopTest;

TEST_F(HeadlessDesktop, TheScreenReportsItsSetUp) {
  hl::ScreenSetup setup;
  setup.width = 1280;
  setup.height = 1024;
  setup.dpi = 120;
  // The work area is 1024 - 30 = 994 pixels high, the sum that the two metrics below must give.
  setup.workArea = {0, 30, 1280, 1024};  // the taskbar at the top
  setup.captionHeight = 23;
  hl::reset(setup);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 23);
  // A maximised window's client height: the work area less its caption.
  EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION), 994);
  RECT area{};
  EXPECT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
  EXPECT_EQ(std::memcmp(&area, &setup.workArea, sizeof area), 0);
  // An inch has 1440 twips, so 120 dpi makes 1440 / 120 = 12 twips per pixel instead of the usual
  // 15.
  EXPECT_EQ(tk::twipsPerPixelX(), 12.0f);
  EXPECT_EQ(tk::twipsPerPixelY(), 12.0f);
  tk::FormDesign d = designAt("Placed", 0, 0, 10, 10);
  // Set in twips for this dpi: 1200 / 12 = 100 and 360 / 12 = 30 pixels, the position expected
  // below.
  d.left = 1200;
  d.top = 360;
  load(d);
  EXPECT_EQ(hl::window("Placed")->x, 100);
  EXPECT_EQ(hl::window("Placed")->y, 30);
}

// The log of how far the program's handlers got. It lives outside the forms so that it can still
// be read after the process has ended and its windows are gone; each test that uses it clears it
// first.
std::vector<std::string> said;

// Nests four levels of program code: the tick sleeps and calls doEvents, which delivers the press,
// whose handler opens the menu, whose command ends the process. Each level logs a line after its
// inner call, so a level that wrongly carries on leaves a trace in the log.
class Program : public PlainForm {
 public:
  Program() : PlainForm(designAt("Program", 0, 0, 50, 50)) {
    root.add(quit);
    quit.onClick = [] {
      tk::messageBox("Bye.", "PKTN");
      said.push_back("box answered");
      // This call does not come back: the line after it must never reach the log.
      tk::endProcess(3);
      said.push_back("after the end");
    };
    text.setBounds(0, 0, 50 * kTwips, 50 * kTwips);
    text.onMouseDown = [this](tk::MouseButton) {
      timer.setEnabled(false);
      popupMenu(root);
      said.push_back("after the menu");
      timer.setEnabled(true);
    };
    timer.onTimer = [this] {
      timer.setEnabled(false);
      said.push_back("tick");
      Sleep(20);
      tk::doEvents();
      said.push_back("after DoEvents");
      timer.setEnabled(true);
    };
  }
  tk::Label text{*this, "text"};
  tk::Timer timer{*this, 10, true};
  tk::MenuItem root{"root", "root"};
  tk::MenuItem quit{"quit", "Quit"};
};

TEST_F(HeadlessDesktop, EndingTheProcessStopsEverythingAtOnce) {
  said.clear();
  hl::onMenu([](hl::OpenMenu& menu) { menu.choose("quit"); });
  // A second window, loaded outside the program, shows that the end also removes windows that took
  // no part in it.
  load(designAt("Other", 100, 0, 10, 10)).show();
  ASSERT_TRUE(hl::start([&] { load<Program>().show(); }));
  // The tick starts at 10 and sleeps until 30, so a press due at 15 is waiting when doEvents runs.
  hl::pressAt(15, 5, 5);  // while the tick sleeps
  hl::advance(1000);
  // The end came inside the menu, inside the mouse handler, inside DoEvents, inside a tick.
  EXPECT_EQ(said, (std::vector<std::string>{"tick", "box answered"}));
  EXPECT_TRUE(hl::ended());
  EXPECT_EQ(hl::processEnd().exitCode, 3);
  // The tick's start at 10 plus its sleep of 20; neither the menu nor the message box moved the
  // clock.
  EXPECT_EQ(hl::processEnd().at, 30);
  ASSERT_EQ(hl::messageBoxes().size(), 1u);
  EXPECT_EQ(hl::messageBoxes()[0].text, "Bye.");
  EXPECT_EQ(hl::messageBoxes()[0].caption, "PKTN");
  EXPECT_TRUE(hl::windows().empty());
  EXPECT_TRUE(unloads().empty());  // no window was asked

  // Nothing of the program runs again.
  hl::press(5, 5);
  hl::advance(100);
  // The clock stands still after the end, although both calls to advance asked for more time.
  EXPECT_EQ(hl::now(), 30);
  EXPECT_FALSE(hl::start([] { said.push_back("started again"); }));
  EXPECT_EQ(said.size(), 2u);
  EXPECT_TRUE(hl::windows().empty());
}

// Ends the process from a tick 30 ms after loading, well inside the 100 ms that the dialog drivers
// let pass.
class Ender : public PlainForm {
 public:
  Ender() : PlainForm(designAt("Ender", 0, 0, 10, 10)) {
    timer.onTimer = [] { tk::endProcess(5); };
  }
  tk::Timer timer{*this, 30, true};
};

TEST_F(HeadlessDesktop, TheEndUnwindsThroughEveryNestedLoop) {
  // A tick ends the process while a dialog's driver lets time pass, in either way it can.
  const std::vector<std::function<void(hl::OpenDialog&)>> drivers = {
      [](hl::OpenDialog& dialog) { dialog.wait(100); },
      [](hl::OpenDialog&) { hl::advance(100); },
  };
  for (const auto& driver : drivers) {
    // The previous round ended the process, and nothing can start again on that desktop until it
    // is reset.
    hl::reset();
    said.clear();
    hl::onDialog([&](hl::OpenDialog& dialog) {
      driver(dialog);
      said.push_back("driver went on");
    });
    load<Ender>();
    hl::start([&] {
      load(designAt("Dialog", 0, 0, 50, 50, tk::Border::FixedDialog)).showModal();
      said.push_back("after the dialog");
    });
    // Neither the driver nor the code after showModal may continue, so both log lines must be
    // absent.
    EXPECT_TRUE(said.empty());
    EXPECT_EQ(hl::processEnd().at, 30);
  }
}

// The pixels of a rectangle of the screen that have the colour.
int count(const hl::Image& shot, RECT r, std::uint32_t colour) {
  // The right and bottom edges are left out, as usual for a RECT: {110, 140, 135, 141} is one row
  // of 25 pixels.
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += shot.at(x, y) == colour;
  return n;
}

// Its client area starts at (100, 100) on the screen, so the gauge covers columns 110 to 134 from
// row 140, and the label columns 110 to 149 and rows 105 to 134. The line runs far past both sides
// of the window to show that drawing is clipped.
class Shown : public PlainForm {
 public:
  Shown() : PlainForm(designAt("Shown", 100, 100, 120, 50)) {
    gauge.setBounds(10 * kTwips, 40 * kTwips, 25 * kTwips, 8 * kTwips);
    gauge.picture = tk::Picture(IDB_GAUGE);
    text.setBounds(10 * kTwips, 5 * kTwips, 40 * kTwips, 30 * kTwips);
    text.backColour = tk::kWhite;
    text.border = true;
    rule.colour = tk::rgb(0, 255, 0);
  }
  tk::Image gauge{*this, "gauge"};
  tk::Line rule{*this, "rule", -1, -100 * kTwips, 41 * kTwips, 500 * kTwips, 41 * kTwips, 0, 2};
  tk::Label text{*this, "text"};
};

TEST_F(HeadlessDesktop, ControlsAreDrawnBottomUpInsideTheWindow) {
  Shown& form = load<Shown>();
  form.show();
  const std::uint32_t white = 0xFFFFFF, black = 0x000000, blue = 0x0000FF, green = 0x00FF00;
  hl::Image shot = hl::render();
  // The picture at its own size, cut at the control's width: 25 columns of the 58.
  EXPECT_EQ(count(shot, {110, 140, 135, 141}, 0xFF0000), 25);
  EXPECT_EQ(count(shot, {110, 143, 135, 144}, 0x800000), 25);
  // The first column right of the gauge and, on the next line, the first row below the picture.
  // The picture is four rows high, and the rest of the eight-row control lets the window's
  // background through.
  EXPECT_EQ(shot.at(135, 140), blue);
  EXPECT_EQ(shot.at(110, 144), blue);
  // A line two pixels wide across the whole client area and no further, under the picture.
  EXPECT_EQ(count(shot, {0, 141, 1024, 143}, green), 2 * (120 - 25));
  // Row 142 belongs to the line as well, so red here proves that the picture is drawn over it.
  EXPECT_EQ(count(shot, {110, 142, 135, 143}, 0xFF0000), 25);
  // The label: its border, its background and its text, which wraps and stays inside.
  EXPECT_EQ(shot.at(110, 105), black);
  EXPECT_EQ(shot.at(149, 134), black);
  // A one-pixel border leaves 38 x 28 of the 40 x 30 label. Black and white together fill it, so
  // no blended shades occur.
  EXPECT_EQ(count(shot, {111, 106, 149, 134}, white) + count(shot, {111, 106, 149, 134}, black),
            38 * 28);
  form.text.setCaption("WORDS ON LINES");
  shot = hl::render();
  EXPECT_GT(count(shot, {111, 106, 149, 113}, black), 0);  // first line
  EXPECT_GT(count(shot, {111, 115, 149, 122}, black), 0);  // second line
  EXPECT_EQ(count(shot, {150, 100, 220, 150}, black), 0);
  // Hidden, the label shows what lies under it.
  form.text.setVisible(false);
  shot = hl::render();
  EXPECT_EQ(shot.at(120, 110), blue);
}

TEST_F(HeadlessDesktop, CentredTextStandsInTheMiddle) {
  Shown& form = load<Shown>();
  form.show();
  // Scans the label's inside, columns 111 to 148, for black pixels. Ink from column 113 to 140
  // would give margins of 2 and 8.
  auto inkColumns = [&] {
    const hl::Image shot = hl::render();
    int first = -1, last = -1;
    for (int x = 111; x < 149; ++x)
      if (count(shot, {x, 106, x + 1, 134}, 0) > 0) {
        if (first < 0) first = x;
        last = x;
      }
    return std::pair(first - 111, 148 - last);  // margins left and right of the ink
  };
  form.text.setCaption("ABC");
  const auto [left, right] = inkColumns();
  EXPECT_LT(left, right);
  form.text.alignment = tk::Alignment::Center;
  form.text.setCaption("ABC");
  const auto [cl, cr] = inkColumns();
  // An odd number of spare columns cannot be split evenly, so the margins may differ by one.
  EXPECT_LE(std::abs(cl - cr), 1);
}

TEST_F(HeadlessDesktop, WindowsStackAndTheImageShowsOnlyWithAutoRedraw) {
  PlainForm& lower = load(designAt("Lower", 0, 0, 40, 40));
  tk::FormDesign d = designAt("Upper", 20, 20, 40, 40);
  d.backColour = tk::rgb(255, 0, 0);
  PlainForm& upper = load(d);
  lower.show();
  upper.show();
  hl::Image shot = hl::render();
  // The windows overlap from 20 to 39 both ways: (30, 30) lies in both, (10, 10) only in the lower
  // one and (50, 10) in neither.
  EXPECT_EQ(shot.at(30, 30), 0xFF0000u);
  EXPECT_EQ(shot.at(10, 10), 0x0000FFu);
  EXPECT_EQ(shot.at(50, 10), hl::kDesktopColour);
  // Hiding and showing a window again puts it on top of the stack.
  lower.hide();
  lower.show();
  EXPECT_EQ(hl::render().at(30, 30), 0x0000FFu);

  // Painted without AutoRedraw, the picture is not kept: the window shows its background.
  tk::Picture gauge(IDB_GAUGE);
  lower.paintPicture(gauge, 0, 0);
  EXPECT_EQ(hl::render().at(0, 0), 0x0000FFu);
  lower.setAutoRedraw(true);
  lower.paintPicture(gauge, 0, 0);
  EXPECT_EQ(hl::render().at(0, 0), 0xFF0000u);
  // Row 4 is just below the four-row picture, so the background is left there.
  EXPECT_EQ(hl::render().at(0, 4), 0x0000FFu);
}

// PNG's own check value, computed bit by bit.
std::uint32_t crc(const std::uint8_t* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFF;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    // The subtraction turns the low bit into a mask: 1 gives all ones and applies the polynomial,
    // 0 gives zero and leaves just the shift.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

// PNG fields and the Adler-32 store their highest byte first, unlike the lengths of the stored
// blocks further down.
std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

TEST_F(HeadlessDesktop, ThePictureOfTheScreenIsAValidPng) {
  hl::ScreenSetup small;
  small.width = 300;
  small.height = 250;  // more than one stored block of image data
  small.workArea = {0, 0, 300, 220};
  hl::reset(small);
  load<Shown>().show();
  const hl::Image shot = hl::render();
  const std::string path = ::testing::TempDir() + "headless_screen.png";
  ASSERT_TRUE(hl::writePng(shot, path));
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
  ASSERT_GT(file.size(), 8u);
  EXPECT_EQ(std::memcmp(file.data(), "\x89PNG\r\n\x1a\n", 8), 0);

  std::vector<std::string> chunks;
  std::vector<std::uint8_t> zlib;
  // A chunk is a length, a type, the data and a check value, with four bytes for each part but the
  // data. That makes 12 bytes besides the data, the least that must remain for another round.
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = be32(&file[at]);
    ASSERT_LE(at + 12 + length, file.size());
    const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    chunks.push_back(type);
    // The check value covers the type and the data but not the length field, hence the start at +
    // 4 and the length + 4.
    EXPECT_EQ(be32(&file[at + 8 + length]), crc(&file[at + 4], length + 4)) << type;
    if (type == "IHDR") {
      ASSERT_EQ(length, 13u);
      EXPECT_EQ(be32(&file[at + 8]), 300u);
      EXPECT_EQ(be32(&file[at + 12]), 250u);
      // Eight bits per channel, RGB colour without alpha, then the standard compression, the
      // standard filtering and no interlacing.
      EXPECT_EQ(std::vector<std::uint8_t>(&file[at + 16], &file[at + 21]),
                (std::vector<std::uint8_t>{8, 2, 0, 0, 0}));
    }
    if (type == "IDAT") zlib.insert(zlib.end(), &file[at + 8], &file[at + 8 + length]);
    at += 12 + length;
  }
  EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

  // The image data: a zlib stream of stored blocks, then its Adler-32.
  ASSERT_GE(zlib.size(), 6u);
  // A zlib header is valid only if its two bytes, read as one big-endian number, are a multiple of
  // 31.
  EXPECT_EQ((zlib[0] * 256 + zlib[1]) % 31, 0);
  std::vector<std::uint8_t> raw;
  std::size_t at = 2;
  // Stored blocks are aligned to whole bytes, so each header can be read as five bytes: the flags,
  // the length and its complement, low byte first. Bit 0 of the flags marks the last block. A
  // block holds at most 65535 bytes, so the 225250 bytes of this image need at least four.
  for (bool last = false; !last;) {
    ASSERT_LE(at + 5, zlib.size());
    last = zlib[at] & 1;
    ASSERT_EQ(zlib[at] & 6, 0);  // stored
    const unsigned length = zlib[at + 1] | (zlib[at + 2] << 8);
    ASSERT_EQ(length ^ (zlib[at + 3] | (zlib[at + 4] << 8)), 0xFFFFu);
    raw.insert(raw.end(), &zlib[at + 5], &zlib[at + 5] + length);
    at += 5 + length;
  }
  std::uint32_t a = 1, b = 0;
  // Both sums are reduced at each step, so they cannot overflow; b adds up the running values of
  // a, which makes the check depend on byte order.
  for (std::uint8_t byte : raw) a = (a + byte) % 65521, b = (b + a) % 65521;
  ASSERT_EQ(at + 4, zlib.size());
  EXPECT_EQ(be32(&zlib[at]), (b << 16) | a);

  // Each row is one filter byte and 300 pixels of three bytes, 901 bytes in all.
  ASSERT_EQ(raw.size(), 250u * (1 + 300 * 3));
  for (int y = 0; y < 250; ++y) {
    const std::uint8_t* row = &raw[y * (1 + 300 * 3)];
    ASSERT_EQ(row[0], 0) << "filter of row " << y;
    for (int x = 0; x < 300; ++x) {
      // Puts the bytes back together as 0xRRGGBB, the form in which the image returns its pixels.
      const std::uint32_t rgb = (row[1 + 3 * x] << 16) | (row[2 + 3 * x] << 8) | row[3 + 3 * x];
      ASSERT_EQ(rgb, shot.at(x, y)) << x << "," << y;
    }
  }
}

}  // namespace
