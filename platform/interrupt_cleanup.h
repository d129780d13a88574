// Files and folders that must not outlive an interrupted run: a working
// file, a scratch folder, a half-written save. When the program is
// interrupted (SIGINT, SIGTERM or SIGHUP; on Windows Ctrl+C, Ctrl+Break or
// the console closing) the registered files are removed, then the
// registered folders, and the program ends as the signal would have ended it.
#ifndef QUARVEL_PLATFORM_INTERRUPT_CLEANUP_H_
#define QUARVEL_PLATFORM_INTERRUPT_CLEANUP_H_

#include <filesystem>

namespace quarvel::platform {

// Installs the handlers; call once, early in main. Without it the
// registrations below cost nothing and do nothing.
void InstallInterruptCleanup();

// Registers `path` for removal on interruption for as long as it lives. A
// folder is removed only when empty. When the registry is full the path is
// simply not registered.
class RemoveOnInterrupt {
 public:
  enum class Kind { kFile, kFolder };
  explicit RemoveOnInterrupt(const std::filesystem::path& path, Kind kind = Kind::kFile);
  ~RemoveOnInterrupt();
  RemoveOnInterrupt(const RemoveOnInterrupt&) = delete;
  RemoveOnInterrupt& operator=(const RemoveOnInterrupt&) = delete;

 private:
  int slot_ = -1;
};

}  // namespace quarvel::platform

#endif  // QUARVEL_PLATFORM_INTERRUPT_CLEANUP_H_
