#include "preview/tga_writer.h"

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace quarvel::preview {
namespace {

void AppendLittleEndian16(std::string& out, int value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

std::string TgaBytes(const RasterImage& image) {
  const int width = image.width();
  const int height = image.height();
  if (width > 0xFFFF || height > 0xFFFF) {
    throw std::invalid_argument("a TGA image is at most 65535 pixels along each side");
  }
  const auto row_bytes = 3 * static_cast<std::size_t>(width);
  std::string out;
  out.reserve(kTgaHeaderSize + row_bytes * static_cast<std::size_t>(height) + kTgaFooterSize);
  out += '\0';                   // no image ID
  out += '\0';                   // no colour map
  out += '\x02';                 // uncompressed true colour
  out.append(5, '\0');           // the colour map's fields, unused
  AppendLittleEndian16(out, 0);  // x origin
  AppendLittleEndian16(out, 0);  // y origin
  AppendLittleEndian16(out, width);
  AppendLittleEndian16(out, height);
  out += '\x18';  // 24 bits a pixel
  // No alpha bits, and bit 5 clear: the first row stored is the bottom one,
  // as the stock pictures store theirs.
  out += '\0';
  const std::uint8_t* pixels = image.pixels().data();
  for (int y = height - 1; y >= 0; --y) {
    const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * row_bytes;
    for (std::size_t x = 0; x < row_bytes; x += 3) {
      out += static_cast<char>(row[x + 2]);
      out += static_cast<char>(row[x + 1]);
      out += static_cast<char>(row[x]);
    }
  }
  out.append(8, '\0');  // no extension area, no developer area
  // With its NUL, as the format's footer ends.
  constexpr std::string_view kSignature{"TRUEVISION-XFILE.\0", 18};
  out += kSignature;
  return out;
}

}  // namespace quarvel::preview
