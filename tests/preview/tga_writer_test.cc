// The TGA file byte for byte: the header of the stock lobby pictures, the
// rows bottom up in blue, green, red, and the TGA 2.0 footer.
#include "preview/tga_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace quarvel::preview {
namespace {

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (const int value : values) out += static_cast<char>(value);
  return out;
}

const std::string kFooter =
    Bytes({0, 0, 0, 0, 0, 0, 0, 0}) + std::string("TRUEVISION-XFILE.") + std::string(1, '\0');

TEST(TgaWriterTest, ASmallImageByteForByte) {
  RasterImage image(3, 2);
  // Top row: red, green, blue; bottom row: three greys.
  image.Blend(0, 0, Colour{255, 0, 0}, 1);
  image.Blend(1, 0, Colour{0, 255, 0}, 1);
  image.Blend(2, 0, Colour{0, 0, 255}, 1);
  image.Blend(0, 1, Colour{10, 20, 30}, 1);
  image.Blend(1, 1, Colour{40, 50, 60}, 1);
  image.Blend(2, 1, Colour{70, 80, 90}, 1);
  const std::string expected = Bytes({0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 24, 0}) +
                               // The bottom row first, each pixel blue, green, red.
                               Bytes({30, 20, 10, 60, 50, 40, 90, 80, 70}) +
                               Bytes({0, 0, 255, 0, 255, 0, 255, 0, 0}) + kFooter;
  EXPECT_EQ(TgaBytes(image), expected);
}

// The stock pictures' header, 00 00 02 00 00 00 00 00 00 00 00 00 00 04
// 00 02 18 00, and their size.
TEST(TgaWriterTest, TheLobbysSizeHasTheStockHeaderAndLength) {
  const std::string tga = TgaBytes(RasterImage(1024, 512, Rgb{1, 2, 3}));
  ASSERT_EQ(tga.size(), 1'572'908u);
  EXPECT_EQ(tga.substr(0, kTgaHeaderSize),
            Bytes({0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 2, 0x18, 0}));
  EXPECT_EQ(tga.substr(tga.size() - kTgaFooterSize), kFooter);
  EXPECT_EQ(tga.substr(kTgaHeaderSize, 6), Bytes({3, 2, 1, 3, 2, 1}));
}

TEST(TgaWriterTest, ASideTheHeaderCannotHoldIsRefused) {
  EXPECT_THROW(TgaBytes(RasterImage(65536, 1)), std::invalid_argument);
  EXPECT_EQ(TgaBytes(RasterImage(65535, 1)).size(), 18u + 65535u * 3u + 26u);
}

}  // namespace
}  // namespace quarvel::preview
