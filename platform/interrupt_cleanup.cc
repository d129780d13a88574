#include "platform/interrupt_cleanup.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

#ifdef _WIN32
#include "platform/windows_api.h"
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#endif

namespace quarvel::platform {

using Char = std::filesystem::path::value_type;

// One registered path. Entries are allocated when a path is registered and
// never freed, so the handler may walk them at any moment without
// allocating; an entry given up is reused by a later registration. Its
// state says who may touch the text: the registering thread while kFilling,
// the handler once it has moved a kLive entry to kRemoving.
struct InterruptEntry {
  enum State { kFree, kFilling, kLive, kRemoving, kRemoved };
  std::atomic<int> state{kFilling};
  bool folder = false;
  std::size_t length = 0;    // without the terminator
  std::size_t capacity = 0;  // of `path`, with the terminator
  Char* path = nullptr;
  InterruptEntry* next = nullptr;  // set before the entry is published, never changed
};

namespace {

static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<InterruptEntry*>::is_always_lock_free);

std::atomic<InterruptEntry*> entries{nullptr};
// Set by the first handler; any other waits for it to end the program.
std::atomic<bool> cleaning{false};

#ifdef _WIN32
bool RemoveEntry(InterruptEntry& entry) {
  if (entry.folder)
    return ::RemoveDirectoryW(entry.path) || ::GetLastError() == ERROR_FILE_NOT_FOUND;
  return ::DeleteFileW(entry.path) || ::GetLastError() == ERROR_FILE_NOT_FOUND;
}
#else
// unlinkat, also for a path longer than the system takes in one call: the
// folders on the way are opened a piece at a time, each piece cut at a
// slash within PATH_MAX. The text is cut in place and mended after.
bool RemoveEntry(InterruptEntry& entry) {
  const int flags = entry.folder ? AT_REMOVEDIR : 0;
  if (unlinkat(AT_FDCWD, entry.path, flags) == 0 || errno == ENOENT) return true;
  if (errno != ENAMETOOLONG) return false;
  int folder = AT_FDCWD;
  char* rest = entry.path;
  std::size_t left = entry.length;
  bool removed = false;
  while (true) {
    if (left < PATH_MAX) {
      removed = unlinkat(folder, rest, flags) == 0 || errno == ENOENT;
      break;
    }
    char* cut = rest + PATH_MAX - 1;
    while (cut > rest && *cut != '/') --cut;
    if (cut == rest) break;  // one name longer than PATH_MAX: no system takes it
    *cut = '\0';
    const int inner = openat(folder, rest, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    *cut = '/';
    if (folder != AT_FDCWD) close(folder);
    folder = inner;
    if (folder < 0) break;
    char* next = cut + 1;
    while (*next == '/') ++next;  // "a//b": the rest stays relative to the folder
    left -= static_cast<std::size_t>(next - rest);
    rest = next;
  }
  if (folder >= 0 && folder != AT_FDCWD) close(folder);
  return removed;
}
#endif

// Takes every registered path from the registering threads, removes the
// files, then the folders. A folder can hold another registered one, in
// whatever order they were registered: the folders are gone over again
// while that removes one more.
void RemoveRegistered() {
  for (InterruptEntry* entry = entries.load(); entry != nullptr; entry = entry->next) {
    int live = InterruptEntry::kLive;
    entry->state.compare_exchange_strong(live, InterruptEntry::kRemoving);
  }
  for (InterruptEntry* entry = entries.load(); entry != nullptr; entry = entry->next) {
    if (entry->state.load() == InterruptEntry::kRemoving && !entry->folder) {
      RemoveEntry(*entry);
      entry->state.store(InterruptEntry::kRemoved);
    }
  }
  for (bool progress = true; progress;) {
    progress = false;
    for (InterruptEntry* entry = entries.load(); entry != nullptr; entry = entry->next) {
      if (entry->state.load() == InterruptEntry::kRemoving && RemoveEntry(*entry)) {
        entry->state.store(InterruptEntry::kRemoved);
        progress = true;
      }
    }
  }
}

#ifdef _WIN32
BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (cleaning.exchange(true)) ::Sleep(INFINITE);  // the first one ends the program
  RemoveRegistered();
  // Ctrl+C ends a console program with this status.
  ::ExitProcess(event == CTRL_C_EVENT ? STATUS_CONTROL_C_EXIT : 1);
  return TRUE;
}
#else
extern "C" void OnSignal(int signal_number) {
  if (cleaning.exchange(true)) {
    while (true) pause();  // the first one ends the program
  }
  RemoveRegistered();
  // Ends with the signal's own status (and core file), as the shell expects.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  sigset_t own;
  sigemptyset(&own);
  sigaddset(&own, signal_number);
  sigprocmask(SIG_UNBLOCK, &own, nullptr);
  raise(signal_number);
  _exit(128 + signal_number);
}

// Every signal that ends the program by default and can be caught, except:
// - those of a fault in the program itself (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
//   SIGTRAP, SIGSYS, SIGABRT): its memory is not to be trusted then, and a
//   removal through a damaged path could hit the wrong file;
// - SIGPIPE, which the command line ignores to report the failed write.
// SIGVTALRM and SIGPROF are in: a profiler that uses them installs its own
// handler, which is left alone, and sent by anyone else they end the run.
std::vector<int> CleanedUpSignals() {
  std::vector<int> signals{SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGXFSZ, SIGXCPU,
                           SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF};
#ifdef SIGPOLL
  signals.push_back(SIGPOLL);
#endif
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGRTMIN
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    signals.push_back(signal_number);
  }
#endif
  return signals;
}
#endif

}  // namespace

void InstallInterruptCleanup() {
#ifdef _WIN32
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigfillset(&action.sa_mask);  // nothing else runs while the files go
  for (const int signal_number : CleanedUpSignals()) {
    // An ignored signal stays ignored: nohup, or a shell's background job,
    // asked for the run to go on. A handler already there is someone's own.
    struct sigaction old {};
    if (sigaction(signal_number, nullptr, &old) != 0) continue;
    if ((old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler == SIG_DFL) {
      sigaction(signal_number, &action, nullptr);
    }
  }
#endif
}

RemoveOnInterrupt::RemoveOnInterrupt(const std::filesystem::path& path, Kind kind) {
  const auto& text = path.native();
  if (text.empty()) return;
  const std::size_t needed = text.size() + 1;
  InterruptEntry* entry = nullptr;
  for (InterruptEntry* at = entries.load(); at != nullptr && entry == nullptr; at = at->next) {
    int free = InterruptEntry::kFree;
    if (at->state.compare_exchange_strong(free, InterruptEntry::kFilling)) entry = at;
  }
  if (entry == nullptr) {
    auto made = std::make_unique<InterruptEntry>();
    made->next = entries.load();
    entry = made.release();  // published below, and kept for good
    while (!entries.compare_exchange_weak(entry->next, entry)) {
    }
  }
  if (entry->capacity < needed) {
    // No handler reads a kFilling entry: the old text may go.
    try {
      const std::size_t capacity = std::max<std::size_t>(needed, 256);
      Char* grown = new Char[capacity];
      delete[] entry->path;
      entry->path = grown;
      entry->capacity = capacity;
    } catch (...) {
      entry->state.store(InterruptEntry::kFree);
      throw;
    }
  }
  std::memcpy(entry->path, text.c_str(), needed * sizeof(Char));
  entry->length = text.size();
  entry->folder = kind == Kind::kFolder;
  entry->state.store(InterruptEntry::kLive);
  entry_ = entry;
}

RemoveOnInterrupt::~RemoveOnInterrupt() {
  if (entry_ == nullptr) return;
  // Once a handler has taken the entry it is the handler's until the end.
  int live = InterruptEntry::kLive;
  entry_->state.compare_exchange_strong(live, InterruptEntry::kFree);
}

}  // namespace quarvel::platform
