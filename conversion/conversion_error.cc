#include "conversion/conversion_error.h"

#include <filesystem>
#include <utility>

namespace quarvel {

std::string ConversionError::Message(bool with_folder) const {
  std::string message;
  if (!file.empty()) {
    message = with_folder ? file : std::filesystem::path(file).filename().string();
    if (line > 0) message += ":" + std::to_string(line);
    message += ": ";
  }
  return message + reason;
}

ConversionFailure::ConversionFailure(ConversionError error)
    : error_(std::move(error)), message_(error_.Message()) {}

void Fail(std::string file, int line, std::string reason) {
  throw ConversionFailure(ConversionError{std::move(file), line, std::move(reason)});
}

}  // namespace quarvel
