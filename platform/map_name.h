// File names as a map's own files write them: 8-bit text in the system's
// code page, as the game's tools wrote it on Windows.
#ifndef QUARVEL_PLATFORM_MAP_NAME_H_
#define QUARVEL_PLATFORM_MAP_NAME_H_

#include <filesystem>
#include <string_view>

namespace quarvel::platform {

// The path that `text` names: on Windows decoded with the system's ANSI
// code page, elsewhere the bytes as they are.
std::filesystem::path PathFromMapText(std::string_view text);

}  // namespace quarvel::platform

#endif  // QUARVEL_PLATFORM_MAP_NAME_H_
