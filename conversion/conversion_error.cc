#include "conversion/conversion_error.h"

#include <filesystem>
#include <utility>

namespace quarvel {

std::string ConversionError::Message(bool with_folder) const {
  std::string message;
  if (!file.empty()) {
    message = PathText(with_folder ? file : file.filename());
    if (line > 0) message += ":" + std::to_string(line);
    message += ": ";
  }
  return message + reason;
}

ConversionFailure::ConversionFailure(ConversionError error)
    : error_(std::move(error)), message_(error_.Message()) {}

void Fail(std::filesystem::path file, int line, std::string reason) {
  throw ConversionFailure(ConversionError{std::move(file), line, std::move(reason)});
}

std::string PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace quarvel
