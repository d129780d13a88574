// Files and folders that must not outlive an interrupted run: a working
// file, a scratch folder, a half-written save. When the program is
// interrupted (by any signal that would end it and that it may catch, but
// those of its own faults; on Windows Ctrl+C, Ctrl+Break or the console
// closing) the registered files are removed, then the registered folders,
// and the program ends as the signal would have ended it. A signal that the
// program was started with ignored stays ignored.
#ifndef QUARVEL_PLATFORM_INTERRUPT_CLEANUP_H_
#define QUARVEL_PLATFORM_INTERRUPT_CLEANUP_H_

#include <filesystem>

namespace quarvel::platform {

// Installs the handlers; call once, early in main. Without it the
// registrations below are kept but never acted on.
void InstallInterruptCleanup();

struct InterruptEntry;

// Registers `path` for removal on interruption for as long as it lives. A
// folder is removed only when empty. There is no limit on the number of
// paths or on their length: the room is allocated here (std::bad_alloc
// when there is none), never in the handler.
class RemoveOnInterrupt {
 public:
  enum class Kind { kFile, kFolder };
  explicit RemoveOnInterrupt(const std::filesystem::path& path, Kind kind = Kind::kFile);
  ~RemoveOnInterrupt();
  RemoveOnInterrupt(const RemoveOnInterrupt&) = delete;
  RemoveOnInterrupt& operator=(const RemoveOnInterrupt&) = delete;

 private:
  InterruptEntry* entry_ = nullptr;
};

}  // namespace quarvel::platform

#endif  // QUARVEL_PLATFORM_INTERRUPT_CLEANUP_H_
