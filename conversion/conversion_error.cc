#include "conversion/conversion_error.h"

#include <filesystem>
#include <utility>

#include "conversion/utf8.h"

namespace quarvel {
namespace {

// The length of the valid UTF-8 sequence at `text[i]` that is neither a
// control nor a C1 control, or 0.
std::size_t PrintableSequence(std::string_view text, std::size_t i) {
  const Utf8Sequence sequence = DecodeUtf8(text, i);
  const char32_t code = sequence.code;
  if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return 0;
  return sequence.length;
}

}  // namespace

std::string EscapeControlBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (const std::size_t size = PrintableSequence(text, i); size > 0) {
      out.append(text.substr(i, size));
      i += size;
      continue;
    }
    const auto byte = static_cast<unsigned char>(text[i++]);
    if (byte == '\t') {
      out += "\\t";
      continue;
    }
    constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
  }
  return out;
}

std::string ConversionError::Message(bool with_folder) const {
  std::string message;
  if (!file.empty()) {
    // A path that ends in a separator has no name of its own to show.
    message = PathText(with_folder || !file.has_filename() ? file : file.filename());
    if (line > 0) message += ":" + std::to_string(line);
    message += ": ";
  }
  return EscapeControlBytes(message + reason);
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
