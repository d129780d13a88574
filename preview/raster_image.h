// A picture as pixels: an RGB buffer and the drawing of the preview's
// shapes into it, for an image file that no SVG renderer is there to make.
#ifndef QUARVEL_PREVIEW_RASTER_IMAGE_H_
#define QUARVEL_PREVIEW_RASTER_IMAGE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "preview/picture_drawing.h"

namespace quarvel::preview {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  bool operator==(const Rgb&) const = default;
};

class RasterImage {
 public:
  // `width` by `height` pixels of `ground`; a side below 0 counts as 0.
  RasterImage(int width, int height, Rgb ground = {});

  int width() const { return width_; }
  int height() const { return height_; }
  Rgb At(int x, int y) const;  // (0, 0) the top left pixel
  // Three bytes a pixel, red first, row by row from the top.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

  // Draws `shape` over what is there, as an SVG renderer draws it: a fill,
  // then a stroke centred on the outline; lines with butt ends; each
  // colour's alpha blended over the pixels, an edge pixel by the share of
  // it that the shape covers. Texts are not drawn (there is no font), nor
  // shapes with a number that is not finite.
  void Draw(const Shape& shape);
  // `colour` over pixel (x, y), which must lie in the image, by its alpha
  // times `coverage` (0 to 1).
  void Blend(int x, int y, const Colour& colour, double coverage);

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
};

// The whole drawing, its background first, at its size rounded to pixels.
RasterImage RasterizeDrawing(const Drawing& drawing);

}  // namespace quarvel::preview

#endif  // QUARVEL_PREVIEW_RASTER_IMAGE_H_
