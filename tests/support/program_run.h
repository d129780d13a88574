// Runs of the converter for tests, and what a run gives back. Two ways, one
// result: in the test's own process, where the sanitizers watch the library
// and a run costs no start of a program; and as a child process, for what
// only the real program shows: its exit status, a command line as a user's
// console passes it, limits, signals and inherited descriptors.
#ifndef QUARVEL_TESTS_SUPPORT_PROGRAM_RUN_H_
#define QUARVEL_TESTS_SUPPORT_PROGRAM_RUN_H_

#include <cwchar>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifdef _WIN32
#include "platform/windows_api.h"
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "cli/converter.h"
#include "cli/options.h"
#include "tests/test_support.h"

namespace quarvel::testing {

struct RunResult {
  int status = -1;  // the exit status; -1 when the run did not exit
  int signal = 0;   // the signal that ended the run, if one did
  std::string out;
  std::string err;
};

// In this process, the two streams kept.
inline RunResult Convert(const cli::Options& options) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = cli::RunConverter(platform::SystemFileSystem(), options, out, err, false);
  return {status, 0, out.str(), err.str()};
}

// In this process, from the words of a command line as the program reads
// them: a usage error is the program's, with its message.
inline RunResult Convert(const std::vector<std::string>& args) {
  const std::vector<std::string_view> views(args.begin(), args.end());
  std::string error;
  const auto options = cli::ParseOptions(views, error);
  if (!options) return {cli::kExitUsage, 0, "", error};
  return Convert(*options);
}

// What the child is given before the program starts, as a shell, `nohup`
// or `ulimit` would give it.
struct ChildSetup {
  // Set on top of this process's environment.
  std::vector<std::pair<std::string, std::filesystem::path>> environment;
  // The folder to start in, entered one part at a time, so that it may lie
  // deeper than a whole name can reach; empty for this process's own.
  std::vector<std::filesystem::path> working_folder;
#ifndef _WIN32
  std::vector<int> ignored;                    // signals ignored across exec
  std::vector<std::pair<int, rlim_t>> limits;  // setrlimit's, soft and hard
  bool as_nobody = false;                      // when run by root, which no process limit holds
  int out_fd = -1;                             // standard output, when not kept in the result
#endif
};

#ifdef _WIN32
// One argument quoted as the C runtime reads it back.
inline std::wstring QuoteArgument(const std::wstring& arg) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(backslashes * 2, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

inline HANDLE InheritableFile(const std::filesystem::path& path) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// This process's environment block with `changes` in place of the
// variables they name, whose names Windows compares without case.
inline std::wstring EnvironmentBlock(
    const std::vector<std::pair<std::string, std::filesystem::path>>& changes) {
  const auto upper = [](std::wstring text) {
    for (wchar_t& c : text) {
      if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return text;
  };
  std::vector<std::wstring> names;
  for (const auto& change : changes) {
    names.push_back(upper(std::wstring(change.first.begin(), change.first.end())));
  }
  std::wstring block;
  wchar_t* const strings = ::GetEnvironmentStringsW();
  for (const wchar_t* entry = strings; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    const std::wstring text = entry;
    // Entries such as "=C:=C:\\" name a drive's folder and keep their "=".
    const std::wstring name = upper(text.substr(0, text.find(L'=', 1)));
    bool changed = false;
    for (const auto& changed_name : names) changed = changed || changed_name == name;
    if (!changed) block += text + L'\0';
  }
  ::FreeEnvironmentStringsW(strings);
  for (std::size_t k = 0; k < changes.size(); ++k) {
    const std::string& name = changes[k].first;
    block += std::wstring(name.begin(), name.end()) + L'=' + changes[k].second.native() + L'\0';
  }
  block += L'\0';
  return block;
}
#endif

// A started program, with standard output and standard error in files.
class Child {
 public:
  Child(const std::filesystem::path& program, const std::vector<std::filesystem::path>& args,
        const ChildSetup& setup = {}) {
    const auto out_file = streams_ / "out";
    const auto err_file = streams_ / "err";
#ifdef _WIN32
    std::wstring command_line = QuoteArgument(program.native());
    for (const auto& arg : args) command_line += L" " + QuoteArgument(arg.native());
    std::filesystem::path folder;
    for (const auto& part : setup.working_folder) folder /= part;
    std::wstring environment;
    if (!setup.environment.empty()) environment = EnvironmentBlock(setup.environment);
    HANDLE out = InheritableFile(out_file);
    HANDLE err = InheritableFile(err_file);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    if (::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                         CREATE_UNICODE_ENVIRONMENT,
                         environment.empty() ? nullptr : environment.data(),
                         folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
      ::CloseHandle(process.hThread);
      process_ = process.hProcess;
    }
    ::CloseHandle(out);
    ::CloseHandle(err);
#else
    // Everything the child needs is made before the fork: only
    // async-signal-safe calls between fork and exec.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      bool changed = false;
      for (const auto& change : setup.environment) {
        changed = changed || std::string_view(*e).starts_with(change.first + "=");
      }
      if (!changed) env.emplace_back(*e);
    }
    for (const auto& [name, value] : setup.environment) env.push_back(name + "=" + value.string());
    std::vector<std::string> argv{program.string()};
    for (const auto& arg : args) argv.push_back(arg.string());
    std::vector<char*> argv_pointers = Pointers(argv);
    std::vector<char*> env_pointers = Pointers(env);
    constexpr uid_t kNobody = 65534;
    const bool become_nobody = setup.as_nobody && geteuid() == 0;
    pid_ = fork();
    if (pid_ == 0) {
      for (const auto& part : setup.working_folder) {
        if (chdir(part.c_str()) != 0) _exit(125);
      }
      const int out = setup.out_fd >= 0
                          ? setup.out_fd
                          : open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out < 0 || err < 0) _exit(126);
      dup2(out, STDOUT_FILENO);
      dup2(err, STDERR_FILENO);
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      for (const int signal_number : setup.ignored) sigaction(signal_number, &ignore, nullptr);
      // No core file of a signal into the test's folder.
      const rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      if (become_nobody && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(126);
      for (const auto& [resource, limit] : setup.limits) {
        const rlimit wanted{limit, limit};
        if (setrlimit(resource, &wanted) != 0) _exit(126);
      }
      execve(argv_pointers[0], argv_pointers.data(), env_pointers.data());
      _exit(127);
    }
#endif
  }
  ~Child() { Wait(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Waits for the end of the run, once; later calls give the same result.
  const RunResult& Wait() {
#ifdef _WIN32
    if (process_ != nullptr) {
      ::WaitForSingleObject(process_, INFINITE);
      DWORD code = 0;
      ::GetExitCodeProcess(process_, &code);
      result_.status = static_cast<int>(code);
      ::CloseHandle(process_);
      process_ = nullptr;
      Collect();
    }
#else
    if (pid_ > 0) {
      int status = 0;
      while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      if (WIFEXITED(status)) result_.status = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) result_.signal = WTERMSIG(status);
      pid_ = -1;
      Collect();
    }
#endif
    return result_;
  }

#ifndef _WIN32
  pid_t pid() const { return pid_; }
  // Stops the program where it is; false when it has already ended.
  bool Stop() {
    int status = 0;
    if (pid_ <= 0 || kill(pid_, SIGSTOP) != 0) return false;
    while (waitpid(pid_, &status, WUNTRACED) < 0 && errno == EINTR) {
    }
    if (WIFSTOPPED(status)) return true;
    if (WIFEXITED(status)) result_.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result_.signal = WTERMSIG(status);
    pid_ = -1;
    Collect();
    return false;
  }
#endif

 private:
  void Collect() {
    result_.out = ReadFile(streams_ / "out");
    result_.err = ReadFile(streams_ / "err");
  }
#ifndef _WIN32
  static std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
  }
  pid_t pid_ = -1;
#else
  HANDLE process_ = nullptr;
#endif
  ScratchDir streams_;
  RunResult result_;
};

// A program run to its end.
inline RunResult RunProgram(const std::filesystem::path& program,
                            const std::vector<std::filesystem::path>& args,
                            const ChildSetup& setup = {}) {
  Child child(program, args, setup);
  return child.Wait();
}

}  // namespace quarvel::testing

#endif  // QUARVEL_TESTS_SUPPORT_PROGRAM_RUN_H_
