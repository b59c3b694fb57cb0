// Work done beside the program's start-up: on a thread of its own that never takes a signal
// meant for the loop, and never still running once its owner has finished with it.
#include "toolkit/linux/background_job.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using tk::os::BackgroundJob;
using namespace std::chrono_literals;

sigset_t currentMask() {
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return mask;
}

TEST(BackgroundJob, RunsOnAThreadThatHoldsEverySignalAndLeavesTheCallersMaskAsItWas) {
  // The caller holds one signal of its own and lets the session's signals in.
  sigset_t callers;
  sigemptyset(&callers);
  sigaddset(&callers, SIGUSR1);
  sigset_t before;
  pthread_sigmask(SIG_SETMASK, &callers, &before);

  std::thread::id jobThread;
  sigset_t jobMask;
  sigemptyset(&jobMask);
  {
    BackgroundJob job([&] {
      jobThread = std::this_thread::get_id();
      jobMask = currentMask();
    });
    job.finish();
  }
  const sigset_t after = currentMask();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);

  EXPECT_NE(jobThread, std::this_thread::get_id());
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGUSR2, SIGCHLD})
    EXPECT_EQ(sigismember(&jobMask, signal), 1) << "signal " << signal;
  EXPECT_EQ(sigismember(&after, SIGUSR1), 1);
  for (int signal : {SIGTERM, SIGINT, SIGHUP})
    EXPECT_EQ(sigismember(&after, signal), 0) << "signal " << signal;
}

TEST(BackgroundJob, FinishAndTheOwnersEndWaitUntilTheJobIsDone) {
  for (const bool byFinish : {true, false}) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> done{false};
    {
      BackgroundJob job([&] {
        released.wait_for(60s);
        done = true;
      });
      // Held until released: it cannot have ended yet.
      EXPECT_FALSE(done);
      release.set_value();
      if (byFinish) {
        job.finish();
        EXPECT_TRUE(done);
        job.finish();  // once done, at once
      }
    }
    EXPECT_TRUE(done) << (byFinish ? "finish" : "the owner's end");
  }
}

}  // namespace
