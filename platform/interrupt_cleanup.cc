#include "platform/interrupt_cleanup.h"

#include <array>
#include <atomic>
#include <cstring>

#ifdef _WIN32
#include "platform/windows_api.h"
#else
#include <unistd.h>
#include <csignal>
#endif

namespace quarvel::platform {
namespace {

using Char = std::filesystem::path::value_type;

// Fixed storage that a signal handler may read without allocating. A slot
// is published by setting `used` after its text is complete.
constexpr std::size_t kPathSize = 4096;
struct Slot {
  std::atomic<bool> used{false};
  bool folder = false;
  std::array<Char, kPathSize> path{};
};
constexpr int kSlots = 16;
std::array<Slot, kSlots> slots;

// Files first, then the folders that held them.
void RemoveRegistered() {
  for (const bool folders : {false, true}) {
    for (Slot& slot : slots) {
      if (!slot.used.load() || slot.folder != folders) continue;
#ifdef _WIN32
      if (folders) {
        ::RemoveDirectoryW(slot.path.data());
      } else {
        ::DeleteFileW(slot.path.data());
      }
#else
      if (folders) {
        rmdir(slot.path.data());
      } else {
        unlink(slot.path.data());
      }
#endif
      slot.used.store(false);
    }
  }
}

#ifdef _WIN32
BOOL WINAPI OnConsoleEvent(DWORD event) {
  RemoveRegistered();
  // Ctrl+C ends a console program with this status.
  ::ExitProcess(event == CTRL_C_EVENT ? STATUS_CONTROL_C_EXIT : 1);
  return TRUE;
}
#else
extern "C" void OnSignal(int signal_number) {
  RemoveRegistered();
  // Ends with the signal's own status, as the shell expects.
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}
#endif

}  // namespace

void InstallInterruptCleanup() {
#ifdef _WIN32
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signal_number);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal_number, &action, nullptr);
#endif
}

RemoveOnInterrupt::RemoveOnInterrupt(const std::filesystem::path& path, Kind kind) {
  const auto& text = path.native();
  if (text.empty() || text.size() >= kPathSize) return;
  for (int i = 0; i < kSlots; ++i) {
    Slot& slot = slots[static_cast<std::size_t>(i)];
    if (slot.used.load()) continue;
    std::memcpy(slot.path.data(), text.c_str(), (text.size() + 1) * sizeof(Char));
    slot.folder = kind == Kind::kFolder;
    slot.used.store(true);
    slot_ = i;
    return;
  }
}

RemoveOnInterrupt::~RemoveOnInterrupt() {
  if (slot_ >= 0) slots[static_cast<std::size_t>(slot_)].used.store(false);
}

}  // namespace quarvel::platform
