// Fan-made maps from the public archive, as players have them.
#include <gtest/gtest.h>

namespace quarvel {
namespace {}  // namespace
}  // namespace quarvel
