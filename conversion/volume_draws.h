// The random draws that fill one resource volume: seeded by the volume's
// own line, so that a map gives the same objects alone or among others, at
// any number of threads and on every platform, and apart from the run's
// one generator, whose draws the default script takes.
#ifndef QUARVEL_CONVERSION_VOLUME_DRAWS_H_
#define QUARVEL_CONVERSION_VOLUME_DRAWS_H_

#include <cstdint>
#include <string_view>

namespace quarvel {

// Draws an object of a volume may take: three for its place and the rest
// for its kind's own (a pebble's type, a cloud's paired asteroid).
inline constexpr std::uint64_t kDrawsPerObject = 8;

class VolumeDraws {
 public:
  // The draws of the volume that line `line` of `file` (the sphere file's
  // name as the level file writes it) gives with the text `text`.
  VolumeDraws(std::string_view file, int line, std::string_view text);

  // Draw `slot` of object `object`, uniform over [0, 1). Each is a function
  // of the seed and its index alone, so that any run of objects can be
  // made apart from the others.
  [[nodiscard]] double Draw(std::uint64_t object, std::uint64_t slot) const;

  std::uint64_t seed() const { return seed_; }

 private:
  std::uint64_t seed_ = 0;
};

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_VOLUME_DRAWS_H_
