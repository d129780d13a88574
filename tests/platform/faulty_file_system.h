// The system's file system, with reads or writes of chosen files failing
// part-way as a bad disk or a full one makes them fail.
#ifndef QUARVEL_TESTS_PLATFORM_FAULTY_FILE_SYSTEM_H_
#define QUARVEL_TESTS_PLATFORM_FAULTY_FILE_SYSTEM_H_

#include <algorithm>
#include <string>

#include "platform/file_system.h"

namespace quarvel::testing {

// Passes calls through to the system's file system and puts a FailingInput or FailingOutput around
// a file it opens when the file's name matches a fault. The byte count and error are copied into
// the wrapper at the open, so a fault has to be set before the file is opened, and each opened
// file counts its bytes afresh. Open faults create no wrapper: they stop the call before the real
// file system sees it.
class FaultyFileSystem : public platform::FileSystemWrapper {
 public:
  FaultyFileSystem() : FileSystemWrapper(platform::SystemFileSystem()) {}

  struct Fault {
    // An empty prefix matches nothing, which leaves a default Fault switched off. Only the last
    // part of the path is compared, not its folders.
    std::string name_prefix;  // files whose name begins with this fail
    std::size_t after = 0;    // bytes that go through before the failure
    std::errc error{};
  };
  Fault read_fault;
  Fault write_fault;
  Fault open_fault;  // opening for writing fails at once, as in a folder one may not write

  std::unique_ptr<platform::InputFile> OpenForReading(const std::filesystem::path& path,
                                                      std::error_code& ec) override {
    auto file = FileSystemWrapper::OpenForReading(path, ec);
    if (!file || !Matches(read_fault, path)) return file;
    return std::make_unique<FailingInput>(std::move(file), read_fault);
  }
  std::unique_ptr<platform::OutputFile> OpenForWriting(
      const std::filesystem::path& path, platform::WriteMode mode, std::error_code& ec,
      std::optional<std::filesystem::perms> permissions) override {
    // Tested before the real open, so a refused file is neither created nor truncated.
    if (Matches(open_fault, path)) {
      ec = std::make_error_code(open_fault.error);
      return nullptr;
    }
    auto file = FileSystemWrapper::OpenForWriting(path, mode, ec, permissions);
    if (!file || !Matches(write_fault, path)) return file;
    return std::make_unique<FailingOutput>(std::move(file), write_fault);
  }

 private:
  static bool Matches(const Fault& fault, const std::filesystem::path& path) {
    return !fault.name_prefix.empty() && path.filename().string().starts_with(fault.name_prefix);
  }

  class FailingInput : public platform::InputFile {
   public:
    FailingInput(std::unique_ptr<platform::InputFile> file, const Fault& fault)
        : file_(std::move(file)), left_(fault.after), error_(fault.error) {}
    std::size_t Read(char* buffer, std::size_t size, std::error_code& ec) override {
      // With `after` 5 and reads of 3 from a longer file, the calls can give 3, then 2, then the
      // error. A file shorter than `after` reaches its normal end instead.
      if (left_ == 0) {
        ec = std::make_error_code(error_);
        return 0;
      }
      const std::size_t got = file_->Read(buffer, std::min(size, left_), ec);
      left_ -= std::min(got, left_);
      return got;
    }

   private:
    std::unique_ptr<platform::InputFile> file_;
    std::size_t left_;
    std::errc error_;
  };

  class FailingOutput : public platform::OutputFile {
   public:
    FailingOutput(std::unique_ptr<platform::OutputFile> file, const Fault& fault)
        : file_(std::move(file)), left_(fault.after), error_(fault.error) {}
    void Write(const char* data, std::size_t size, std::error_code& ec) override {
      // With `after` 4, a write of 6 puts 4 bytes in the file and then fails, while a write of
      // exactly 4 succeeds and the next byte fails.
      const std::size_t take = std::min(size, left_);
      file_->Write(data, take, ec);
      left_ -= take;
      // An error of the real file is kept rather than covered by the chosen one.
      if (!ec && take < size) ec = std::make_error_code(error_);
    }
    void Sync(std::error_code& ec) override { file_->Sync(ec); }
    void Close(std::error_code& ec) override { file_->Close(ec); }

   private:
    std::unique_ptr<platform::OutputFile> file_;
    std::size_t left_;
    std::errc error_;
  };
};

}  // namespace quarvel::testing

#endif  // QUARVEL_TESTS_PLATFORM_FAULTY_FILE_SYSTEM_H_
