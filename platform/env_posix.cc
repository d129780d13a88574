#include "platform/env_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace quarvel::platform {
namespace {

constexpr std::string_view kMsInfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr RegistryKey kMsInfoHandle = 0x51;  // the one key this stand-in opens
constexpr std::array<std::string_view, 4> kSystemInformationPrograms = {
    "hardinfo2", "hardinfo", "kinfocenter", "gnome-system-monitor"};

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string PosixEnv::FindSystemInformationProgram() const {
  for (std::string_view program : kSystemInformationPrograms) {
    std::size_t begin = 0;
    while (begin <= search_path_.size()) {
      std::size_t end = search_path_.find(':', begin);
      if (end == std::string::npos) end = search_path_.size();
      const std::string folder = search_path_.substr(begin, end - begin);
      // An empty entry is the current folder, which is never searched here.
      if (!folder.empty() && folder.front() == '/') {
        const std::string candidate = folder + "/" + std::string(program);
        if (IsExecutableFile(candidate)) return candidate;
      }
      begin = end + 1;
    }
  }
  return "";
}

long PosixEnv::OpenRegistryKey(RegistryKey root, const std::string& sub_key, std::uint32_t,
                               std::uint32_t, RegistryKey* result) {
  if (root != kHkeyLocalMachine || sub_key != kMsInfoKey) return kErrorFileNotFound;
  *result = kMsInfoHandle;
  return 0;
}

long PosixEnv::QueryRegistryValue(RegistryKey key, const std::string& value_name,
                                  std::uint32_t* type, unsigned char* data, std::uint32_t* size) {
  if (key != kMsInfoHandle || value_name != "PATH") return kErrorFileNotFound;
  const std::string program = FindSystemInformationProgram();
  if (program.empty()) return kErrorFileNotFound;
  const auto needed = static_cast<std::uint32_t>(program.size() + 1);  // with its zero
  if (needed > *size) {
    *size = needed;
    return 234;  // ERROR_MORE_DATA
  }
  std::memcpy(data, program.c_str(), needed);
  *type = kRegSz;
  *size = needed;
  return 0;
}

long PosixEnv::CloseRegistryKey(RegistryKey key) { return key == kMsInfoHandle ? 0 : 6; }

bool PosixEnv::IsNormalFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool PosixEnv::StartProgram(const std::string& path) {
  if (path.empty()) return false;
  // A short-lived child starts the program and ends at once, so the program
  // belongs to init: nothing waits for it and it leaves no zombie. Between
  // fork and exec only async-signal-safe calls are made. The close-on-exec
  // pipe stays silent when the exec succeeds and carries errno when not.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    setsid();
    const pid_t program = fork();
    if (program == 0) {
      char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
      execv(path.c_str(), argv);
      const int error = errno;
      [[maybe_unused]] const ssize_t ignored = write(report[1], &error, sizeof error);
      _exit(127);
    }
    _exit(program < 0 ? 1 : 0);
  }
  close(report[1]);
  if (child < 0) {
    close(report[0]);
    return false;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got;
  while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  return got == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::filesystem::path PosixEnv::ProgramFolder() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path(ec) : self.parent_path();
}

}  // namespace quarvel::platform
