#include "pdf/writer/temp_file_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "pdf/writer/writer_limits.h"

namespace {

enum SlotState : int { kFree = 0, kFilling = 1, kReady = 2 };

struct Slot {
  std::atomic<int> state{kFree};
  char path[kMaxCleanedTempPath];
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads slot states");

// Process-wide by nature: a signal handler reaches nothing else.
Slot g_slots[kMaxCleanedTempFiles];
std::once_flag g_installed;

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void OnTerminationSignal(int sig) {
  for (Slot& slot : g_slots) {
    if (slot.state.load(std::memory_order_acquire) == kReady) ::unlink(slot.path);
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(sig, &fallback, nullptr);
  ::raise(sig);
}

// Only signals still at their default action are taken over: one the program ignores or
// handles itself stays as it is.
void InstallHandlers() {
  for (const int sig : kSignals) {
    struct sigaction current {};
    if (::sigaction(sig, nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    for (const int other : kSignals) sigaddset(&action.sa_mask, other);
    ::sigaction(sig, &action, nullptr);
  }
}

}  // namespace

CPDF_TempFileCleanup::CPDF_TempFileCleanup(const char* path) {
  const size_t length = path ? std::strlen(path) : 0;
  if (length == 0 || length >= kMaxCleanedTempPath) return;
  std::call_once(g_installed, InstallHandlers);
  for (int i = 0; i < kMaxCleanedTempFiles; ++i) {
    int expected = kFree;
    if (!g_slots[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acq_rel))
      continue;
    std::memcpy(g_slots[i].path, path, length + 1);
    g_slots[i].state.store(kReady, std::memory_order_release);
    slot_ = i;
    return;
  }
}

CPDF_TempFileCleanup::~CPDF_TempFileCleanup() {
  if (slot_ >= 0) g_slots[slot_].state.store(kFree, std::memory_order_release);
}
