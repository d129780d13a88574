#include "platform/env_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace quarvel::platform {
namespace {

constexpr std::array<std::string_view, 4> kSystemInformationPrograms = {
    "hardinfo2", "hardinfo", "kinfocenter", "gnome-system-monitor"};

bool IsExecutableFile(const std::filesystem::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::filesystem::path> PosixEnv::SystemInformationProgram() {
  for (std::string_view program : kSystemInformationPrograms) {
    std::size_t begin = 0;
    while (begin <= search_path_.size()) {
      std::size_t end = search_path_.find(':', begin);
      if (end == std::string::npos) end = search_path_.size();
      const std::filesystem::path folder = search_path_.substr(begin, end - begin);
      // An empty entry is the current folder; it and other relative ones are
      // never searched here.
      if (folder.is_absolute()) {
        const std::filesystem::path candidate = folder / program;
        if (IsExecutableFile(candidate)) return candidate;
      }
      begin = end + 1;
    }
  }
  return std::nullopt;
}

bool PosixEnv::IsNormalFile(const std::filesystem::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool PosixEnv::StartProgram(const std::filesystem::path& path) {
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
