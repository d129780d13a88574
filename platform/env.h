// What the program needs from the operating system, behind one narrow
// interface so that tests can put an in-memory fake in its place.
#ifndef QUARVEL_PLATFORM_ENV_H_
#define QUARVEL_PLATFORM_ENV_H_

#include <filesystem>
#include <optional>

namespace quarvel::platform {

class Env {
 public:
  virtual ~Env() = default;

  // The system's own: the registry's programs on Windows, the search path
  // elsewhere.
  static Env& Default();

  // The system information program, if the system has one: on Windows the
  // one the registry names, elsewhere the first known one on the search path.
  // A path given here may still fail to start.
  virtual std::optional<std::filesystem::path> SystemInformationProgram() = 0;

  // Whether `path` is a normal file: not a folder, and on Windows neither
  // hidden nor a system file.
  virtual bool IsNormalFile(const std::filesystem::path& path) = 0;

  // Starts the program file at `path` as a separate process in a normal
  // window, without waiting; blanks in the path do not split it. False when
  // it could not be started.
  virtual bool StartProgram(const std::filesystem::path& path) = 0;

  // The folder that holds the running program.
  virtual std::filesystem::path ProgramFolder() = 0;
};

}  // namespace quarvel::platform

#endif  // QUARVEL_PLATFORM_ENV_H_
