#include "preview/map_thumbnail.h"

#include "conversion/file_replace.h"
#include "preview/picture_drawing.h"
#include "preview/tga_writer.h"

namespace quarvel::preview {

RasterImage DrawThumbnail(const MapPicture& picture) {
  return RasterizeDrawing(DrawTopView(picture, kThumbnailWidth, kThumbnailHeight, kThumbnailInk));
}

std::string PictureToThumbnailTga(const MapPicture& picture) {
  return TgaBytes(DrawThumbnail(picture));
}

void SaveThumbnailTga(platform::FileSystem& files, const MapPicture& picture,
                      const std::filesystem::path& destination) {
  ReplaceFileWithText(files, PictureToThumbnailTga(picture), destination);
}

}  // namespace quarvel::preview
