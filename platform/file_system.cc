/*
 * Lets a FileErrc travel as a std::error_code: its number is paired with one category, whose
 * message turns the number back into text for the user.
 */
#include "platform/file_system.h"

#include <string>

namespace quarvel::platform {
namespace {

class FileCategoryImpl : public std::error_category {
 public:
  const char* name() const noexcept override { return "quarvel.file"; }
  std::string message(int value) const override {
    switch (static_cast<FileErrc>(value)) {
      case FileErrc::kNotRegularFile:
        return "not a regular file";
      case FileErrc::kOpenElsewhere:
        return "the file is open in another program; close it there and try again";
      case FileErrc::kReadOnly:
        return "permission denied: the file is read-only";
      case FileErrc::kReplaceDenied:
        return "access denied; the file may be open in another program";
    }
    // Reached for a number that is no FileErrc, such as 0.
    return "unknown file error";
  }
};

}  // namespace

const std::error_category& FileCategory() {
  // Error categories compare by address, so all codes must share this one object.
  static const FileCategoryImpl category;
  return category;
}

std::error_code make_error_code(FileErrc errc) { return {static_cast<int>(errc), FileCategory()}; }

}  // namespace quarvel::platform
