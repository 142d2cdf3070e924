// Termination requests on Windows: console close, logoff and shutdown events
// (a console handler runs on a thread of its own already). The end of the
// session for a program with windows comes to its windows (WM_ENDSESSION).
#include "platform/app/Termination.h"

#include <windows.h>

#include <stdexcept>

namespace ls {
namespace {

std::function<void()>* g_onRequest = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD) {
  if (!g_onRequest) return FALSE;
  (*g_onRequest)();
  return TRUE;
}

}  // namespace

class TerminationRequests::Impl {
 public:
  explicit Impl(std::function<void()> onRequest) : onRequest_(std::move(onRequest)) {
    if (g_onRequest) throw std::logic_error("termination requests are watched already");
    g_onRequest = &onRequest_;
    SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
  }
  ~Impl() {
    SetConsoleCtrlHandler(&OnConsoleEvent, FALSE);
    g_onRequest = nullptr;
  }

 private:
  std::function<void()> onRequest_;
};

TerminationRequests::TerminationRequests(std::function<void()> onRequest)
    : impl_(std::make_unique<Impl>(std::move(onRequest))) {}

TerminationRequests::~TerminationRequests() = default;

}  // namespace ls
