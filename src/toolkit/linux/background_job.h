// Work that the program's start-up can do beside its own, on a thread of its own that takes
// none of the signals sent to the process: they stay for the thread that waits in the loop,
// which they must wake.
#pragma once

#include <functional>
#include <thread>

namespace tk::os {

class BackgroundJob {
 public:
  // Starts the job; where no thread can be had, it is done here and now.
  explicit BackgroundJob(std::function<void()> job);
  // Waits for the job: no thread of it outlives its owner.
  ~BackgroundJob();
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;

  // Waits until the job is done; at once when it is.
  void finish();

 private:
  std::thread thread_;
};

}  // namespace tk::os
