// The preview as an SVG file: plain XML text that a browser opens.
#ifndef QUARVEL_PREVIEW_SVG_WRITER_H_
#define QUARVEL_PREVIEW_SVG_WRITER_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/conversion_error.h"
#include "platform/file_system.h"

#include "preview/map_picture.h"
#include "preview/picture_drawing.h"

namespace quarvel::preview {

// The drawing as an SVG document. Texts are escaped, and bytes that XML
// cannot hold (control bytes, broken UTF-8) become "?", so any map name
// gives a valid file.
std::string DrawingToSvg(const Drawing& drawing);

// `text` made fit for XML character data and attribute values.
std::string XmlText(std::string_view text);

// The picture at its default size, as an SVG document.
std::string PictureToSvg(const MapPicture& picture);

// The same, saved over `destination` the way the script is: never half
// written. Throws ConversionFailure naming the file.
void SavePreviewSvg(platform::FileSystem& files, const MapPicture& picture,
                    const std::filesystem::path& destination);

}  // namespace quarvel::preview

#endif  // QUARVEL_PREVIEW_SVG_WRITER_H_
