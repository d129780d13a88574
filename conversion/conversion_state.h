// Everything that an Open gathers and a Convert reads, for one run.
#ifndef QUARVEL_CONVERSION_CONVERSION_STATE_H_
#define QUARVEL_CONVERSION_CONVERSION_STATE_H_

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "conversion/conversion_error.h"

namespace quarvel {

inline constexpr int kMaxPlayers = 6;

struct PlayerSlot {
  std::int32_t SphereX = 0;
  std::int32_t SphereY = 0;
  std::int32_t SphereZ = 0;
  std::string MissionFile;
  std::int32_t StartX = 0;
  std::int32_t StartY = 0;
  std::int32_t StartZ = 0;
  std::int16_t Heading = 0;
};

// Where in the level file a value came from, for error messages.
struct ValueOrigin {
  std::filesystem::path file;
  int line = 0;
};

struct ConversionState {
  int MapOpened = 0;
  std::filesystem::path MapDirectory;  // the level file's folder
  int PlayerCount = 0;
  std::array<PlayerSlot, kMaxPlayers> Players{};

  std::optional<std::string> ZoomMax;
  std::optional<std::string> ZoomMin;
  std::optional<std::string> UniverseSizeX;
  std::string UniverseSizeY;
  std::optional<std::string> UniverseSizeZ;
  std::optional<std::string> ResourceFileName;

  int AsteroidCount = 0;
  int DustCloudCount = 0;
  int NebulaCount = 0;

  std::optional<std::string> ResourceField1;
  std::optional<std::string> ResourceField2;
  std::optional<std::string> ResourceField3;
  std::optional<std::string> ResourceField6;
  std::optional<std::string> ResourceField7;
  std::optional<std::string> ResourceField8;

  // Whether the most recent Open ran to its end, and how long the working
  // file was then: Convert cuts the file back to that length before it
  // appends its trailer, so a script never holds two trailers.
  bool OpenCompleted = false;
  std::uintmax_t ScriptBodySize = 0;

  // The level, mission and resource files the most recent Open read, so a
  // Convert never saves over the map it came from.
  std::vector<std::filesystem::path> InputFiles;

  ValueOrigin ZoomMaxOrigin;
  ValueOrigin ZoomMinOrigin;

  // What the most recent Open converted but the user should hear about,
  // such as a player left without a start point.
  std::vector<ConversionError> Warnings;
};

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_CONVERSION_STATE_H_
