// The game's own costs on the in-memory desktop: one tick of Timer1 in each phase,
// SetRGNPicture of each sprite, and a game's entry and the submenu's reading of a profile file
// of a hundred megabytes. Each phase is reached by playing a game; every measured tick
// starts from the same state, restored outside the timing, and only the tick itself is timed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "game/game_controller.h"
#include "rgn/sprite_window.h"
#include "score/high_scores.h"
#include "toolkit/headless/desktop.h"
#include "ui/plain_forms.h"
#include "ui/program.h"
#include "ui/speech_bubble.h"

namespace {

constexpr std::int64_t kPatienceMs = 120000;  // virtual time; no phase takes this long

int gaugePixels() {
  return FrmMbox->Image1.width() / 15;
}

const std::filesystem::path& profileDir() {
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("pktn-bench-" + std::to_string(::getpid()));
  return dir;
}

// A fresh game on a 96 dpi desktop, its profile file in a folder of its own, the landing board
// at its nearest place at start-up and for the first attempt.
bool startGame() {
  std::filesystem::create_directories(profileDir());
  hl::reset();
  hl::setExecutable(profileDir().string(), "PKTN");
  hl::scriptRandom({0.5f / 120, 0.5f / 120});
  return hl::start(StartProgram);
}

void pressText() {
  hl::pressControl(FrmMbox->Label1);
  hl::advance(0);
}

bool runTo(const std::function<bool()>& condition) {
  return hl::runUntil(condition, kPatienceMs);
}

bool inMode(const std::string& mode) {
  return runTo([&] { return Mode == mode; });
}

// Starts an attempt and stops the gauge at `gauge` pixels: Mode is then "wait". With the board
// at its nearest place, a gauge of 1 ends in a stand and a walk, 13 in a fall.
bool launch(int gauge) {
  if (!startGame()) return false;
  pressText();
  if (!runTo([&] { return Mode == "waits" && gaugePixels() == gauge; })) return false;
  pressText();
  return Mode == "wait";
}

// What a tick reads and changes, so that every measured tick starts alike.
class GameState {
 public:
  GameState()
      : mode_(Mode),
        base_(*FrmBase),
        interval_(FrmBase->Timer1.interval()),
        left_(FrmBase->left()),
        top_(FrmBase->top()),
        gauge_(FrmMbox->Image1.width()) {}

  void restore() const {
    Mode = mode_;
    FrmBaseForm& f = *FrmBase;
    f.Budget = base_.Budget;
    f.HopCount = base_.HopCount;
    f.Speed = base_.Speed;
    f.WalkFrame = base_.WalkFrame;
    f.HopUnit = base_.HopUnit;
    f.GaugeStep = base_.GaugeStep;
    f.Attempt = base_.Attempt;
    f.Points = base_.Points;
    f.Total = base_.Total;
    if (f.Timer1.interval() != interval_) f.Timer1.setInterval(interval_);
    if (f.left() != left_ || f.top() != top_) f.move(left_, top_);
    FrmMbox->Image1.setWidth(gauge_);
  }

 private:
  struct Members {
    explicit Members(const FrmBaseForm& f)
        : Budget(f.Budget),
          HopCount(f.HopCount),
          Speed(f.Speed),
          WalkFrame(f.WalkFrame),
          HopUnit(f.HopUnit),
          GaugeStep(f.GaugeStep),
          Attempt(f.Attempt),
          Points(f.Points),
          Total(f.Total) {}
    std::int32_t Budget, HopCount, Speed, WalkFrame, HopUnit, GaugeStep, Attempt, Points, Total;
  };
  std::string mode_;
  Members base_;
  int interval_, left_, top_, gauge_;
};

struct Phase {
  const char* name;
  std::function<bool()> reach;
};

const Phase kPhases[] = {
    {"wait0", [] { return startGame() && Mode == "wait0"; }},
    {"wait1",
     [] {
       if (!startGame()) return false;
       pressText();
       return Mode == "wait1";
     }},
    {"waits",
     [] {
       if (!startGame()) return false;
       pressText();
       return inMode("waits");
     }},
    {"wait", [] { return launch(1); }},
    {"kumi", [] { return launch(1) && inMode("kumi"); }},
    {"play", [] { return launch(1) && inMode("play"); }},
    {"play/slowing",
     [] {
       return launch(1) &&
              runTo([] { return Mode == "play" && FrmBase->Budget < FrmBase->HopUnit; });
     }},
    {"stop", [] { return launch(1) && inMode("stop"); }},
    {"walk", [] { return launch(1) && inMode("walk"); }},
    {"miss", [] { return launch(13) && inMode("miss"); }},
    {"end", [] { return launch(1) && inMode("end"); }},
    {"allend",
     [] {
       if (!launch(1) || !inMode("end")) return false;
       FrmBase->Attempt = 3;
       return inMode("allend");
     }},
};

void tickOf(benchmark::State& state, const Phase& phase) {
  if (!phase.reach()) {
    state.SkipWithError("the phase was not reached");
    return;
  }
  const GameState before;
  for (auto _ : state) {
    before.restore();
    const auto started = std::chrono::steady_clock::now();
    FrmBase->Timer1_Timer();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    state.SetIterationTime(took.count());
  }
  hl::reset();
}

// The window the game makes each sprite of: the two boards, and the jumper's poses.
tk::Form& windowOf(int index) {
  if (index == 0) return *FrmDisp;
  if (index == 1) return *frmPow;
  return *FrmBase;
}

void setRgnPictureOf(benchmark::State& state, int index) {
  if (!startGame()) {
    state.SkipWithError("the game did not start");
    return;
  }
  tk::Form& form = windowOf(index);
  for (auto _ : state) SetRGNPicture(index, form, true);
  hl::reset();
}

// Five records and then a hundred megabytes of lines that are no records, as a damaged or
// hand-made file may hold; each entry starts from the same file, laid outside the timing.
void hugeProfile(benchmark::State& state, bool entry) {
  std::filesystem::create_directories(profileDir());
  hl::reset();
  hl::setExecutable(profileDir().string(), "PKTN");
  std::string text = "[Data]\r\n";
  for (int n = 1; n <= 5; ++n)
    text += "HISCORE" + std::to_string(n) + "=" + std::to_string(300 - 10 * n) + ",,x\r\n";
  const std::string junk = "junk" + std::string(96, 'j') + "\r\n";
  while (text.size() < (100u << 20)) text += junk;
  const auto lay = [&] { std::ofstream(profileDir() / "PKTN.ini", std::ios::binary) << text; };
  lay();
  for (auto _ : state) {
    if (entry) {
      state.PauseTiming();
      lay();
      state.ResumeTiming();
      benchmark::DoNotOptimize(EntryHiScore(" 300", "", 0));
    } else {
      for (int n = 1; n <= 5; ++n) benchmark::DoNotOptimize(GetHiScore(n));
    }
  }
  hl::reset();
}

}  // namespace

int main(int argc, char** argv) {
  for (const Phase& phase : kPhases)
    benchmark::RegisterBenchmark((std::string("tick/") + phase.name).c_str(), tickOf, phase)
        ->UseManualTime();
  for (int index = 0; index <= 8; ++index)
    benchmark::RegisterBenchmark(("SetRGNPicture/" + std::to_string(index)).c_str(),
                                 setRgnPictureOf, index);
  benchmark::RegisterBenchmark("profile-100MB/entry", hugeProfile, true)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("profile-100MB/five-places-read", hugeProfile, false)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(profileDir());
  return 0;
}
