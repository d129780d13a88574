// The file system on Windows: the wide ...W calls, so that every path
// reaches the system as the user gave it.
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <limits>

#include "platform/std_file_system.h"

namespace quarvel::platform {
namespace {

// Another program's open handle or lock is the usual reason why Windows
// refuses to replace a file; say so rather than "Access is denied".
std::error_code ErrorFrom(DWORD error) {
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return FileErrc::kOpenElsewhere;
    default:
      return {static_cast<int>(error), std::system_category()};
  }
}

std::error_code LastError() { return ErrorFrom(::GetLastError()); }

// A handle, closed when it ends.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  bool Close() {
    const BOOL closed = ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return closed != 0;
  }

 private:
  HANDLE handle_;
};

// At most this much per call, since the calls count in DWORDs.
DWORD Chunk(std::size_t size) {
  return static_cast<DWORD>(std::min<std::size_t>(size, std::numeric_limits<DWORD>::max()));
}

class WindowsInputFile : public InputFile {
 public:
  explicit WindowsInputFile(HANDLE handle) : handle_(handle) {}
  std::size_t Read(char* buffer, std::size_t size, std::error_code& ec) override {
    DWORD got = 0;
    if (!::ReadFile(handle_.get(), buffer, Chunk(size), &got, nullptr)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return 0;
      ec = ErrorFrom(error);
      return 0;
    }
    return got;
  }

 private:
  Handle handle_;
};

class WindowsOutputFile : public OutputFile {
 public:
  explicit WindowsOutputFile(HANDLE handle) : handle_(handle) {}
  void Write(const char* data, std::size_t size, std::error_code& ec) override {
    while (size > 0) {
      DWORD put = 0;
      if (!::WriteFile(handle_.get(), data, Chunk(size), &put, nullptr)) {
        ec = LastError();
        return;
      }
      data += put;
      size -= put;
    }
  }
  void Sync(std::error_code& ec) override {
    if (!::FlushFileBuffers(handle_.get())) ec = LastError();
  }
  void Close(std::error_code& ec) override {
    if (handle_.get() != INVALID_HANDLE_VALUE && !handle_.Close()) ec = LastError();
  }

 private:
  Handle handle_;
};

class WindowsFileSystem : public StdFileSystem {
 public:
  std::unique_ptr<InputFile> OpenForReading(const std::filesystem::path& path,
                                            std::error_code& ec) override {
    // Others may go on reading, writing or renaming the file meanwhile; a
    // folder opens too (backup semantics) so that it can be refused by type.
    HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      ec = LastError();
      return nullptr;
    }
    auto file = std::make_unique<WindowsInputFile>(handle);
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      ec = FileErrc::kNotRegularFile;
      return nullptr;
    }
    return file;
  }

  std::unique_ptr<OutputFile> OpenForWriting(
      const std::filesystem::path& path, WriteMode mode, std::error_code& ec,
      std::optional<std::filesystem::perms> /*permissions: Windows keeps none to copy*/) override {
    const DWORD disposition = mode == WriteMode::kTruncate ? CREATE_ALWAYS
                              : mode == WriteMode::kAppend ? OPEN_ALWAYS
                                                           : CREATE_NEW;
    HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      ec = error == ERROR_FILE_EXISTS ? std::make_error_code(std::errc::file_exists)
                                      : ErrorFrom(error);
      return nullptr;
    }
    auto file = std::make_unique<WindowsOutputFile>(handle);
    if (mode == WriteMode::kAppend &&
        !::SetFilePointerEx(handle, LARGE_INTEGER{}, nullptr, FILE_END)) {
      ec = LastError();
      return nullptr;
    }
    return file;
  }

  void Replace(const std::filesystem::path& from, const std::filesystem::path& to,
               std::error_code& ec) override {
    // One rename that either happens or leaves `to` as it was, on the disk
    // before it returns. (ReplaceFileW can fail half-way with the old file
    // gone, so it is not used.)
    if (!::MoveFileExW(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      const DWORD error = ::GetLastError();
      const DWORD attributes = ::GetFileAttributesW(to.c_str());
      // A file that may be written but not replaced is most often one that
      // another program holds open without letting others delete it.
      const bool read_only =
          attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
      ec = error != ERROR_ACCESS_DENIED ? ErrorFrom(error)
           : read_only                  ? make_error_code(FileErrc::kReadOnly)
                                        : make_error_code(FileErrc::kReplaceDenied);
    }
  }

  std::error_code CheckWritable(const std::filesystem::path& path) override;
  std::size_t MaxNameLength(const std::filesystem::path& folder) override;
};

}  // namespace

std::error_code WindowsFileSystem::CheckWritable(const std::filesystem::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return FileErrc::kReadOnly;
  return {};
}

std::size_t WindowsFileSystem::MaxNameLength(const std::filesystem::path& folder) {
  // The limit of the volume that holds the folder, 255 on NTFS and FAT. The
  // system finds the volume, long-path names such as \\?\C:\ included.
  std::wstring root(32768, L'\0');
  DWORD limit = 0;
  if (::GetVolumePathNameW(folder.c_str(), root.data(), static_cast<DWORD>(root.size())) &&
      ::GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, &limit, nullptr, nullptr, 0) &&
      limit > 0) {
    return limit;
  }
  return 255;
}

FileSystem& SystemFileSystem() {
  static WindowsFileSystem files;
  return files;
}

}  // namespace quarvel::platform
