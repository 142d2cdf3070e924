// Termination requests on POSIX: the signal handler only writes the signal's
// number into a pipe (the one thing a handler may safely do); a thread of our
// own reads it and runs the request outside the handler.
#include "platform/app/Termination.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

namespace ls {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr unsigned char kStop = 0;  // no signal has number 0: the thread's end
int g_writeEnd = -1;

void OnSignal(int signal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  if (g_writeEnd >= 0) (void)!::write(g_writeEnd, &byte, 1);
  errno = saved;
}

}  // namespace

class TerminationRequests::Impl {
 public:
  explicit Impl(std::function<void()> onRequest) {
    if (g_writeEnd >= 0) throw std::logic_error("termination requests are watched already");
    if (::pipe2(pipe_, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    g_writeEnd = pipe_[1];
    thread_ = std::thread([this, onRequest = std::move(onRequest)] {
      for (;;) {
        unsigned char byte = kStop;
        const ssize_t n = ::read(pipe_[0], &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || byte == kStop) return;
        onRequest();
      }
    });
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
  }
  ~Impl() {
    for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
    const unsigned char stop = kStop;
    (void)!::write(pipe_[1], &stop, 1);
    thread_.join();
    g_writeEnd = -1;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
  }

 private:
  int pipe_[2] = {-1, -1};
  std::thread thread_;
  struct sigaction previous_[std::size(kSignals)] {};
};

TerminationRequests::TerminationRequests(std::function<void()> onRequest)
    : impl_(std::make_unique<Impl>(std::move(onRequest))) {}

TerminationRequests::~TerminationRequests() = default;

}  // namespace ls
