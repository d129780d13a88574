// The lobby picture of a map in a Remastered pack, `<Name>_thumb.tga`
// beside its `<Name>.level`: the map from above, as the preview's view
// from above shows it, at the size and in the form of the stock pictures.
#ifndef QUARVEL_PREVIEW_MAP_THUMBNAIL_H_
#define QUARVEL_PREVIEW_MAP_THUMBNAIL_H_

#include <filesystem>
#include <string>

#include "platform/file_system.h"

#include "preview/map_picture.h"
#include "preview/raster_image.h"

namespace quarvel::preview {

// Its name in the pack: PackThumbnailFile (conversion/remastered_pack.h).
inline constexpr int kThumbnailWidth = 1024;
inline constexpr int kThumbnailHeight = 512;
// The lobby shows the picture at a fraction of its size: its marks are
// drawn this many times as large as in the preview.
inline constexpr double kThumbnailInk = 2;

// The view from above alone (DrawTopView) over the whole picture, as pixels.
RasterImage DrawThumbnail(const MapPicture& picture);

// The same as a TGA file: 1024 by 512, 24 bits, uncompressed, origin bottom
// left, with the TGA 2.0 footer; 1,572,908 bytes.
std::string PictureToThumbnailTga(const MapPicture& picture);

// The same, saved over `destination` the way the script is: never half
// written. Throws ConversionFailure naming the file.
void SaveThumbnailTga(platform::FileSystem& files, const MapPicture& picture,
                      const std::filesystem::path& destination);

}  // namespace quarvel::preview

#endif  // QUARVEL_PREVIEW_MAP_THUMBNAIL_H_
