// A picture as a Truevision TGA file, in the one form the Remastered
// edition's own lobby pictures take.
#ifndef QUARVEL_PREVIEW_TGA_WRITER_H_
#define QUARVEL_PREVIEW_TGA_WRITER_H_

#include <cstddef>
#include <string>

#include "preview/raster_image.h"

namespace quarvel::preview {

inline constexpr std::size_t kTgaHeaderSize = 18;
inline constexpr std::size_t kTgaFooterSize = 26;

// The whole file: an 18-byte header (no image ID, no colour map, image
// type 2: uncompressed true colour; 24 bits a pixel; descriptor 0: no
// alpha, origin bottom left), the pixels as blue, green, red, the bottom
// row first, and the 26-byte TGA 2.0 footer (no extension or developer
// area). Throws std::invalid_argument for a side of more than 65535
// pixels, which the header cannot hold.
std::string TgaBytes(const RasterImage& image);

}  // namespace quarvel::preview

#endif  // QUARVEL_PREVIEW_TGA_WRITER_H_
