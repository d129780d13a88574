#include "conversion/volume_draws.h"

namespace quarvel {
namespace {

// SplitMix64's step and finaliser: a counter in, 64 well-mixed bits out.
constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ULL;

std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// FNV-1a over the bytes, in order.
constexpr std::uint64_t kFnvOffset = 0xCBF29CE484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001B3ULL;

std::uint64_t HashByte(std::uint64_t hash, unsigned byte) { return (hash ^ byte) * kFnvPrime; }

std::uint64_t Hash(std::uint64_t hash, std::string_view bytes) {
  for (const char c : bytes) hash = HashByte(hash, static_cast<unsigned char>(c));
  return hash;
}

}  // namespace

VolumeDraws::VolumeDraws(std::string_view file, int line, std::string_view text) {
  // A NUL after the name, which no file name holds, and the line number in
  // four bytes: no two volumes' parts run together alike.
  std::uint64_t hash = HashByte(Hash(kFnvOffset, file), 0);
  const auto number = static_cast<std::uint32_t>(line);
  for (unsigned shift = 0; shift < 32; shift += 8) hash = HashByte(hash, (number >> shift) & 0xFFU);
  seed_ = Mix(Hash(HashByte(hash, 0), text));
}

double VolumeDraws::Draw(std::uint64_t object, std::uint64_t slot) const {
  const std::uint64_t counter = object * kDrawsPerObject + slot + 1;
  return static_cast<double>(Mix(seed_ + counter * kGolden) >> 11) * 0x1p-53;
}

}  // namespace quarvel
