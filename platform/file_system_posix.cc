// The file system on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/std_file_system.h"

namespace quarvel::platform {
namespace {

// Call it straight after the failing call, before another one can overwrite errno. The generic
// category lets callers compare the result with std::errc values.
std::error_code LastError() { return {errno, std::generic_category()}; }

// A descriptor, closed when it ends.
class Descriptor {
 public:
  // Takes ownership of fd; a negative one stands for nothing to close.
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, with the system's answer.
  int Close() {
    // The number is given up whatever close answers, because the system may already have handed it
    // to another open; the destructor then finds -1 and does not close it again.
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

class PosixInputFile : public InputFile {
 public:
  explicit PosixInputFile(int fd) : fd_(fd) {}
  std::size_t Read(char* buffer, std::size_t size, std::error_code& ec) override {
    // A read interrupted by a signal is tried again. At the end of the file read gives 0, which is
    // returned with ec untouched, so callers need ec to tell it from a failure.
    for (;;) {
      const ssize_t got = ::read(fd_.get(), buffer, size);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) {
        ec = LastError();
        return 0;
      }
    }
  }

 private:
  Descriptor fd_;
};

class PosixOutputFile : public OutputFile {
 public:
  explicit PosixOutputFile(int fd) : fd_(fd) {}
  void Write(const char* data, std::size_t size, std::error_code& ec) override {
    // One write may take only part of the data: if 6 of 10 bytes are taken, the next turn offers
    // the remaining 4.
    while (size > 0) {
      const ssize_t put = ::write(fd_.get(), data, size);
      if (put < 0) {
        if (errno == EINTR) continue;
        ec = LastError();
        return;
      }
      data += put;
      size -= static_cast<std::size_t>(put);
    }
  }
  void Sync(std::error_code& ec) override {
    if (::fsync(fd_.get()) != 0) ec = LastError();
  }
  void Close(std::error_code& ec) override {
    // A second Close finds -1 and does nothing. An interrupted close is not reported as a failure.
    if (fd_.get() >= 0 && fd_.Close() != 0 && errno != EINTR) ec = LastError();
  }

 private:
  Descriptor fd_;
};

// Flushes the folder's entries, so that a rename survives a power loss.
// File systems that cannot sync a folder say so with EINVAL; that is no
// failure of the save.
std::error_code SyncFolder(const std::filesystem::path& folder) {
  // A bare file name has an empty parent path, which means the current folder.
  const Descriptor fd(
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return LastError();
  if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != ENOTSUP) return LastError();
  return {};
}

// Overrides the calls that need descriptors, permission bits or system limits; the rest of
// FileSystem comes from StdFileSystem.
class PosixFileSystem : public StdFileSystem {
 public:
  std::unique_ptr<InputFile> OpenForReading(const std::filesystem::path& path,
                                            std::error_code& ec) override {
    // Non-blocking, so that a FIFO without a writer cannot stop the open;
    // the type is checked on the open file itself.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      ec = LastError();
      // A socket cannot be opened at all (ENXIO); say what it is.
      struct stat info {};
      // The reason was stored in ec first, since this stat may change errno; it stands when stat
      // fails or finds a regular file.
      if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        ec = FileErrc::kNotRegularFile;
      }
      return nullptr;
    }
    // Owns fd from here on, so each early return below closes it.
    auto file = std::make_unique<PosixInputFile>(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
      ec = LastError();
      return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
      ec = FileErrc::kNotRegularFile;
      return nullptr;
    }
    // Only the open had to be non-blocking; the other flags are kept as they were.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      ec = LastError();
      return nullptr;
    }
    return file;
  }

  std::unique_ptr<OutputFile> OpenForWriting(
      const std::filesystem::path& path, WriteMode mode, std::error_code& ec,
      std::optional<std::filesystem::perms> permissions) override {
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
    if (mode == WriteMode::kTruncate) flags |= O_TRUNC;
    if (mode == WriteMode::kAppend) flags |= O_APPEND;
    if (mode == WriteMode::kCreateNew) flags |= O_EXCL;
    // Used only when open creates the file, and narrowed by the umask: 0666 under 022 becomes
    // 0644. The fchmod below restores requested bits for kCreateNew alone, because in the other
    // modes the file may have existed before, with permissions of its own.
    const mode_t bits =
        permissions ? static_cast<mode_t>(*permissions & std::filesystem::perms::mask) : 0666;
    const int fd = ::open(path.c_str(), flags, bits);
    if (fd < 0) {
      ec = LastError();
      return nullptr;
    }
    auto file = std::make_unique<PosixOutputFile>(fd);
    // The mask of the process took bits away; the wanted ones were asked for.
    if (permissions && mode == WriteMode::kCreateNew && ::fchmod(fd, bits) != 0) {
      ec = LastError();
      return nullptr;
    }
    return file;
  }

  void Replace(const std::filesystem::path& from, const std::filesystem::path& to,
               std::error_code& ec) override {
    // The single step that swaps the files; rename fails when the two paths are on different file
    // systems.
    if (::rename(from.c_str(), to.c_str()) != 0) {
      ec = LastError();
      return;
    }
    // An error from here comes after the swap, so the destination already has the new contents
    // although ec is set.
    ec = SyncFolder(to.parent_path());
  }

  std::error_code CheckWritable(const std::filesystem::path& path) override;
  std::size_t MaxNameLength(const std::filesystem::path& folder) override;
};

}  // namespace

std::error_code PosixFileSystem::CheckWritable(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return LastError();
  // Tested before access, which would let the superuser through: mode 0444 is read-only for
  // everyone, while 0644 passes here and access then decides for this user.
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return FileErrc::kReadOnly;
  if (::access(path.c_str(), W_OK) != 0) return LastError();
  return {};
}

std::size_t PosixFileSystem::MaxNameLength(const std::filesystem::path& folder) {
  errno = 0;
  const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  // pathconf gives -1 both on failure and when there is no limit; either way NAME_MAX is used.
  return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

FileSystem& SystemFileSystem() {
  static PosixFileSystem files;
  return files;
}

}  // namespace quarvel::platform
