#pragma once
// Requests to end the process, as the system makes them: SIGTERM (a
// screensaver daemon ending its hack), SIGINT and SIGHUP on POSIX; the end of
// the session and console close events on Windows. While an object of this
// class lives, such a request no longer kills the process: `onRequest` runs
// instead, on a thread of its own, once per request, and is expected to
// start the normal close of whatever runs (which then deletes its working
// files and ends with exit code 0).
//
// One object at a time per process.

#include <functional>
#include <memory>

namespace ls {

class TerminationRequests {
 public:
  explicit TerminationRequests(std::function<void()> onRequest);
  ~TerminationRequests();
  TerminationRequests(const TerminationRequests&) = delete;
  TerminationRequests& operator=(const TerminationRequests&) = delete;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace ls
