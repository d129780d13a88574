#include "conversion/conversion_error.h"

#include <filesystem>
#include <utility>

namespace quarvel {
namespace {

// The length of the valid UTF-8 sequence at `text[i]` that is neither a
// control nor a C1 control, or 0.
std::size_t PrintableSequence(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead >= 0x20 && lead < 0x7F) return 1;
  std::size_t size = 0;
  char32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (i + size > text.size()) return 0;
  for (std::size_t k = 1; k < size; ++k) {
    if ((byte(i + k) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(i + k) & 0x3Fu);
  }
  // Overlong forms, surrogates and C1 controls are refused.
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[size] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
      code <= 0x9F) {
    return 0;
  }
  return size;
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
