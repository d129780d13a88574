// The pixels of a PNG file as renderers write it (8-bit RGB or RGBA, not
// interlaced), for tests that look at a rendered picture.
#ifndef QUARVEL_TESTS_PREVIEW_PNG_PIXELS_H_
#define QUARVEL_TESTS_PREVIEW_PNG_PIXELS_H_

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace quarvel::testing {

// Decodes a PNG held in memory into rows of unfiltered bytes that tests can query by pixel.
// ReadPng walks the chunks, takes size and channel count from IHDR, joins the IDAT data, inflates
// it, then undoes the row filters from top to bottom. That order matters, since a row may be
// predicted from the one above. CRCs are skipped, not checked.
struct Rgb {
  int r = 0, g = 0, b = 0;
};

struct PngPixels {
  std::size_t width = 0;
  std::size_t height = 0;
  std::size_t channels = 0;  // 3 or 4
  std::vector<std::uint8_t> bytes;

  Rgb At(std::size_t x, std::size_t y) const {
    // Bytes are interleaved by row: with width 2 and 3 channels, pixel (1, 1) starts at (1 * 2 +
    // 1) * 3 = 9. An alpha byte is left out of the result.
    const std::size_t at = (y * width + x) * channels;
    return {bytes[at], bytes[at + 1], bytes[at + 2]};
  }
};

namespace png_detail {

inline std::uint32_t BigEndian(const std::string& data, std::size_t at) {
  std::uint32_t value = 0;
  // The cast stops a signed char of 0x80 or more from setting the higher bits.
  for (std::size_t k = 0; k < 4; ++k) value = value << 8 | static_cast<std::uint8_t>(data[at + k]);
  return value;
}

inline int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  // Ties go to a, then b, as the PNG standard demands. For a=10, b=20, c=12, p is 18 and the
  // distances 8, 2, 6, so b wins.
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace png_detail

// The pixels of `data`, a whole PNG file; nullopt for a kind this does not read.
inline std::optional<PngPixels> ReadPng(const std::string& data) {
  using png_detail::BigEndian;
  if (data.size() < 8 || data.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return std::nullopt;
  PngPixels png;
  std::string compressed;
  for (std::size_t at = 8; at + 12 <= data.size();) {
    const std::uint32_t length = BigEndian(data, at);
    const std::string type = data.substr(at + 4, 4);
    if (at + 12 + length > data.size()) return std::nullopt;
    const std::size_t body = at + 8;
    if (type == "IHDR") {
      png.width = BigEndian(data, body);
      png.height = BigEndian(data, body + 4);
      const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(data[i]); };
      const int depth = byte(body + 8), colour = byte(body + 9), interlace = byte(body + 12);
      if (depth != 8 || interlace != 0 || (colour != 2 && colour != 6)) return std::nullopt;
      png.channels = colour == 2 ? 3 : 4;
    } else if (type == "IDAT") {
      // The IDAT chunks together carry one zlib stream, so they are joined before inflating.
      compressed.append(data, body, length);
    }
    at = body + length + 4;  // past the CRC
  }
  if (png.channels == 0) return std::nullopt;
  const std::size_t stride = png.width * png.channels;
  // One filter byte precedes each row: 2 RGB pixels take 7 bytes here, 6 in the result.
  std::vector<std::uint8_t> filtered((stride + 1) * png.height);
  uLongf size = static_cast<uLongf>(filtered.size());
  if (uncompress(filtered.data(), &size, reinterpret_cast<const Bytef*>(compressed.data()),
                 static_cast<uLong>(compressed.size())) != Z_OK ||
      size != filtered.size()) {
    return std::nullopt;
  }
  png.bytes.resize(stride * png.height);
  for (std::size_t y = 0; y < png.height; ++y) {
    const std::uint8_t* in = &filtered[y * (stride + 1)];
    std::uint8_t* row = &png.bytes[y * stride];
    const std::uint8_t* up = y > 0 ? row - stride : nullptr;
    for (std::size_t x = 0; x < stride; ++x) {
      const int a = x >= png.channels ? row[x - png.channels] : 0;
      const int b = up ? up[x] : 0;
      const int c = up && x >= png.channels ? up[x - png.channels] : 0;
      int predicted = 0;
      switch (in[0]) {
        case 0:
          break;
        case 1:
          predicted = a;
          break;
        case 2:
          predicted = b;
          break;
        case 3:
          predicted = (a + b) / 2;
          break;
        case 4:
          predicted = png_detail::Paeth(a, b, c);
          break;
        default:
          return std::nullopt;
      }
      // The sum wraps modulo 256, as the filters require: 250 + 10 gives 4.
      row[x] = static_cast<std::uint8_t>(in[1 + x] + predicted);
    }
  }
  return png;
}

}  // namespace quarvel::testing

#endif  // QUARVEL_TESTS_PREVIEW_PNG_PIXELS_H_
