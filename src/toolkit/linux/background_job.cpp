#include "toolkit/linux/background_job.h"

#include <pthread.h>
#include <signal.h>

#include <system_error>

namespace tk::os {

BackgroundJob::BackgroundJob(std::function<void()> job) {
  // A new thread starts with its maker's mask: made with every signal held, it never takes one,
  // not even in the moment before it could hold them itself.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    thread_ = std::thread(job);
  } catch (const std::system_error&) {
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (!thread_.joinable()) job();
}

BackgroundJob::~BackgroundJob() {
  finish();
}

void BackgroundJob::finish() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace tk::os
