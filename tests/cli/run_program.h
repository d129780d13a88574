// Runs a program with arguments given as paths, with standard output and
// standard error in files: no shell in between, and on Windows a UTF-16
// command line, as a user's console would pass it.
#ifndef QUARVEL_TESTS_CLI_RUN_PROGRAM_H_
#define QUARVEL_TESTS_CLI_RUN_PROGRAM_H_

#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include "platform/windows_api.h"
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "tests/test_support.h"

namespace quarvel::testing {

// The status stays -1 if no exit code was obtained: the process could not be created or, on POSIX,
// a signal ended it. A failed execv shows as 127 instead.
struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

#ifdef _WIN32
// One argument quoted as the C runtime reads it back.
inline std::wstring QuoteArgument(const std::wstring& arg) {
  std::wstring quoted = L"\"";
  // Counts backslashes held back until the next character shows whether they must be doubled.
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Before a quote the backslashes double and one more escapes the quote: a\"b has 1, so 1 * 2 +
    // 1 = 3 are written. Before other characters they go out unchanged, as in C:\maps.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  // Backslashes at the end stand before the closing quote and double, or the last one would escape
  // it.
  quoted.append(backslashes * 2, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

// The TRUE marks the handle as inheritable, which a child needs to use it as a standard stream.
// The caller closes it.
inline HANDLE InheritableFile(const std::filesystem::path& path) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}
#endif

inline ProgramRun RunProgram(const std::filesystem::path& program,
                             const std::vector<std::filesystem::path>& args) {
  // Must live until both files are read back at the end. Files, unlike pipes, need no reader while
  // the program runs, so long output cannot block it.
  ScratchDir streams;
  const auto out_file = streams / "out";
  const auto err_file = streams / "err";
  ProgramRun run;
#ifdef _WIN32
  std::wstring command_line = QuoteArgument(program.native());
  for (const auto& arg : args) command_line += L" " + QuoteArgument(arg.native());
  HANDLE out = InheritableFile(out_file);
  HANDLE err = InheritableFile(err_file);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write to the command line, so it gets the string's own buffer.
  if (::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       nullptr, &startup, &process)) {
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    run.status = static_cast<int>(code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }
  ::CloseHandle(out);
  ::CloseHandle(err);
#else
  const pid_t child = fork();
  if (child == 0) {
    const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(err, 2);
    // The pointers refer to the strings of program and args, which outlast the call; execv needs
    // the null at the end.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only if execv fails. _exit leaves the test program's exit handlers and buffered
    // output alone in the child.
    _exit(127);
  }
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
  }
#endif
  run.out = ReadFile(out_file);
  run.err = ReadFile(err_file);
  return run;
}

// Sets an environment variable for the test's lifetime.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const std::string& name, const std::filesystem::path& value) : name_(name) {
#ifdef _WIN32
    // Widens the name character by character, which suits ASCII names.
    const std::wstring wide(name.begin(), name.end());
    wchar_t old[32768];
    const DWORD length = ::GetEnvironmentVariableW(wide.c_str(), old, 32768);
    had_ = length > 0 && length < 32768;
    if (had_) old_ = old;
    ::SetEnvironmentVariableW(wide.c_str(), value.c_str());
#else
    const char* old = std::getenv(name.c_str());
    had_ = old != nullptr;
    // Copied before setenv, which may invalidate the pointer from getenv.
    if (had_) old_ = old;
    setenv(name.c_str(), value.c_str(), 1);
#endif
  }
  ~ScopedEnvironment() {
#ifdef _WIN32
    const std::wstring wide(name_.begin(), name_.end());
    ::SetEnvironmentVariableW(wide.c_str(), had_ ? old_.c_str() : nullptr);
#else
    if (had_) {
      setenv(name_.c_str(), old_.c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
#endif
  }
  // A copy would restore the variable a second time, when its own life ends.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::filesystem::path::string_type old_;
  bool had_ = false;
};

}  // namespace quarvel::testing

#endif  // QUARVEL_TESTS_CLI_RUN_PROGRAM_H_
