#include <gtest/gtest.h>

#include <unistd.h>

#include <Magick++.h>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <vector>

#include "JpegFixture.h"
#include "PictureLoader.h"

namespace {

constexpr uint32_t Red = 0xFFFF0000u, Green = 0xFF00FF00u, Blue = 0xFF0000FFu, Yellow = 0xFFFFFF00u;

class PictureLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = std::filesystem::temp_directory_path() / ("picture_loader_" + std::to_string(::getpid()));
    std::filesystem::create_directories(Folder);
    Image = QImage(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) Image.setPixel(x, y, y < 15 ? (x < 20 ? Red : Green) : (x < 20 ? Blue : Yellow));
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }

  std::string PathOf(const std::string& Name) const { return (Folder / Name).string(); }

  static void ExpectQuadrants(const TPixelFrame& Frame) {
    ASSERT_EQ(Frame.Width, 40);
    ASSERT_EQ(Frame.Height, 30);
    EXPECT_TRUE(Near(Frame.At(0, 0), Red));
    EXPECT_TRUE(Near(Frame.At(39, 0), Green));
    EXPECT_TRUE(Near(Frame.At(0, 29), Blue));
    EXPECT_TRUE(Near(Frame.At(39, 29), Yellow));
  }

  std::filesystem::path Folder;
  QImage Image;
};

TEST_F(PictureLoader, ReadsTheFormatsQtKnows) {
  for (const char* Name : {"a.png", "a.bmp", "a.tiff", "a.tif", "a.webp", "a.dib"}) {
    const std::string Path = PathOf(Name);
    const char* Format = std::string(Name) == "a.dib" ? "BMP" : nullptr;
    ASSERT_TRUE(Image.save(QString::fromStdString(Path), Format, 100)) << Name;
    TPixelFrame Frame;
    ASSERT_TRUE(LoadPictureFile(Path, Frame)) << Name;
    ExpectQuadrants(Frame);
  }
}

// Formats Qt cannot read or write here: GIF, TGA, PCX and PSD made with ImageMagick.
TEST_F(PictureLoader, ReadsFormatsWrittenByImageMagick) {
  Magick::InitializeMagick(nullptr);
  for (const char* Name : {"a.gif", "a.tga", "a.pcx", "a.psd"}) {
    const std::string Path = PathOf(Name);
    Magick::Image Picture(Magick::Geometry(40, 30), Magick::Color("red"));
    Picture.fillColor(Magick::Color("yellow"));
    Picture.draw(Magick::DrawableRectangle(20, 15, 39, 29));
    Picture.fillColor(Magick::Color("lime"));
    Picture.draw(Magick::DrawableRectangle(20, 0, 39, 14));
    Picture.fillColor(Magick::Color("blue"));
    Picture.draw(Magick::DrawableRectangle(0, 15, 19, 29));
    Picture.write(Path);
    TPixelFrame Frame;
    ASSERT_TRUE(LoadPictureFile(Path, Frame)) << Name;
    ExpectQuadrants(Frame);
  }
}

TEST_F(PictureLoader, JpegByNameOrByContent) {
  const std::vector<uint8_t> Bytes = EncodeJpeg(QuadrantFrame(40, 30, 16, 16, Red, Green, Blue, Yellow));
  for (const char* Name : {"a.jpg", "a.JPEG", "a.bmp", "noext"}) {
    const std::string Path = PathOf(Name);
    std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()),
                                                static_cast<std::streamsize>(Bytes.size()));
    TPixelFrame Frame;
    ASSERT_TRUE(LoadPictureFile(Path, Frame)) << Name;
    EXPECT_EQ(Frame.Width, 40);
    ASSERT_TRUE(LoadPictureFile(Path, Frame, 10, 8)) << Name;
    EXPECT_EQ(Frame.Width, 10);  // a quarter-size decode
    EXPECT_EQ(Frame.Height, 8);
  }
}

TEST_F(PictureLoader, TransparentAreasComeOutBlack) {
  QImage Transparent(8, 8, QImage::Format_ARGB32);
  Transparent.fill(Qt::transparent);
  Transparent.setPixel(0, 0, 0xFF00FF00u);
  ASSERT_TRUE(Transparent.save(QString::fromStdString(PathOf("t.png"))));
  TPixelFrame Frame;
  ASSERT_TRUE(LoadPictureFile(PathOf("t.png"), Frame));
  EXPECT_EQ(Frame.At(0, 0), 0xFF00FF00u);
  EXPECT_EQ(Frame.At(5, 5), 0xFF000000u);
}

TEST_F(PictureLoader, DamagedOrMissingFilesFail) {
  ASSERT_TRUE(Image.save(QString::fromStdString(PathOf("whole.png"))));
  std::vector<char> Png(std::filesystem::file_size(PathOf("whole.png")));
  std::ifstream(PathOf("whole.png"), std::ios::binary).read(Png.data(), static_cast<std::streamsize>(Png.size()));
  std::ofstream(PathOf("cut.png"), std::ios::binary).write(Png.data(), static_cast<std::streamsize>(Png.size() / 2));
  std::ofstream(PathOf("junk.gif"), std::ios::binary) << std::string(500, '\x17');
  std::ofstream(PathOf("empty.bmp"), std::ios::binary).flush();
  TPixelFrame Frame;
  for (const char* Name : {"cut.png", "junk.gif", "empty.bmp", "missing.png"})
    EXPECT_FALSE(LoadPictureFile(PathOf(Name), Frame)) << Name;
  EXPECT_FALSE(LoadPictureFile(Folder.string(), Frame));
}

// A 24-bit BMP header declaring Width x Height pixels, followed by DataBytes zero bytes.
std::vector<uint8_t> BmpDeclaring(uint32_t Width, uint32_t Height, size_t DataBytes) {
  std::vector<uint8_t> Bmp(54 + DataBytes, 0);
  const auto Put32 = [&Bmp](size_t At, uint32_t Value) {
    for (int i = 0; i < 4; ++i) Bmp[At + static_cast<size_t>(i)] = static_cast<uint8_t>(Value >> (8 * i));
  };
  Bmp[0] = 'B';
  Bmp[1] = 'M';
  Put32(2, static_cast<uint32_t>(Bmp.size()));
  Put32(10, 54);
  Put32(14, 40);
  Put32(18, Width);
  Put32(22, Height);
  Bmp[26] = 1;
  Bmp[28] = 24;
  return Bmp;
}

// A GIF whose logical screen is Width x Height, holding one 1 x 1 image.
std::vector<uint8_t> GifDeclaring(uint16_t Width, uint16_t Height) {
  return {'G', 'I', 'F', '8', '9', 'a', static_cast<uint8_t>(Width), static_cast<uint8_t>(Width >> 8),
          static_cast<uint8_t>(Height), static_cast<uint8_t>(Height >> 8), 0x80, 0, 0,
          0xFF, 0, 0, 0, 0, 0,                     // two colours
          0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0,         // a 1 x 1 image at 0, 0
          2, 2, 0x44, 0x01, 0, 0x3B};              // its pixel, then the end
}

// TGA header of an uncompressed 24-bit picture of Width x Height, with no pixel data.
std::vector<uint8_t> TgaDeclaring(uint16_t Width, uint16_t Height) {
  return {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(Width), static_cast<uint8_t>(Width >> 8),
          static_cast<uint8_t>(Height), static_cast<uint8_t>(Height >> 8), 24, 0};
}

// Damaged headers declaring more pixels than the file could ever hold fail before anything is
// allocated: above the pixel cap, and above the size of a large photograph when the file is far
// too short for it. A large picture that really compresses that well still loads.
TEST_F(PictureLoader, RefusesSizesTheFileCannotHold) {
  const auto Write = [this](const char* Name, const std::vector<uint8_t>& Bytes) {
    std::ofstream(PathOf(Name), std::ios::binary)
        .write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  };
  Write("huge.bmp", BmpDeclaring(20000, 20000, 64));       // 400 megapixels
  Write("long.bmp", BmpDeclaring(4259597, 19, 1));         // 81 megapixels in 55 bytes
  Write("canvas.gif", GifDeclaring(2317, 24832));          // 57 megapixels of canvas
  Write("short.tga", TgaDeclaring(6000, 4000));            // ImageMagick's path
  QImage Plain(4200, 4200, QImage::Format_Mono);           // 17.6 megapixels, one colour
  Plain.fill(1);
  ASSERT_TRUE(Plain.save(QString::fromStdString(PathOf("plain.png")), "PNG", 0));
  ASSERT_LT(std::filesystem::file_size(PathOf("plain.png")), 4200u * 4200u / 2048u);  // 2000-fold smaller
  for (const char* Name : {"huge.bmp", "long.bmp", "canvas.gif", "short.tga"}) {
    TPixelFrame Frame;
    EXPECT_FALSE(LoadPictureFile(PathOf(Name), Frame)) << Name;
  }
  TPixelFrame Frame;
  ASSERT_TRUE(LoadPictureFile(PathOf("plain.png"), Frame));
  EXPECT_EQ(Frame.Width, 4200);
  EXPECT_EQ(Frame.Height, 4200);
}

// ImageMagick decodes only the formats the player hands it, by the coder named for the
// file's extension or signature; everything else it could read fails.
TEST_F(PictureLoader, ImageMagickReadsOnlyTheFormatsHandedToIt) {
  Magick::InitializeMagick(nullptr);
  Magick::Image Picture(Magick::Geometry(40, 30), Magick::Color("red"));
  Picture.magick("MIFF");
  Picture.write(PathOf("a.miff"));
  Picture.write(PathOf("psd.bin"));  // written as MIFF: the name has no known extension
  Picture.magick("PSD");
  Picture.write(PathOf("photo.bin"));  // a Photoshop file under another name
  Picture.magick("SGI");
  Picture.write(PathOf("sgi.data"));
  std::ofstream(PathOf("a.mvg")) << "viewbox 0 0 40 30 fill red rectangle 0,0 40,30\n";
  std::ofstream(PathOf("mvg.pcx")) << "viewbox 0 0 40 30 fill red rectangle 0,0 40,30\n";
  std::ofstream(PathOf("a.svg")) << "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='30'>"
                                    "<rect width='40' height='30' fill='red'/></svg>\n";
  std::ofstream(PathOf("a.txt")) << "some text ImageMagick would render\n";
  std::ofstream(PathOf("list.psd")) << "@" << PathOf("a.miff") << "\n";
  struct TCase {
    const char* Name;
    bool Decodes;
  };
  for (const TCase Case : {TCase{"photo.bin", true}, TCase{"sgi.data", true}, TCase{"a.miff", false},
                           TCase{"psd.bin", false}, TCase{"a.mvg", false}, TCase{"mvg.pcx", false},
                           TCase{"a.svg", false}, TCase{"a.txt", false}, TCase{"list.psd", false}}) {
    TPixelFrame Frame;
    EXPECT_EQ(LoadPictureFile(PathOf(Case.Name), Frame), Case.Decodes) << Case.Name;
    if (Case.Decodes) {
      EXPECT_TRUE(Near(Frame.At(5, 5), Red)) << Case.Name;
    }
  }
}

// A placeable Windows metafile filling its 100 x 100 units (5 x 5 pixels at 1440 units an
// inch) with a red rectangle, read by extension and by its signature.
TEST_F(PictureLoader, ReadsWindowsMetafiles) {
  const std::vector<uint8_t> Metafile = {
      0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 100, 0, 100, 0, 0xA0, 0x05, 0, 0, 0, 0, 0xB1, 0x52,  // placeable
      1, 0, 9, 0, 0, 3, 35, 0, 0, 0, 1, 0, 7, 0, 0, 0, 0, 0,                                     // header
      5, 0, 0, 0, 0x0C, 0x02, 100, 0, 100, 0,                                                    // window extent
      7, 0, 0, 0, 0xFC, 0x02, 0, 0, 0xFF, 0, 0, 0, 0, 0,                                          // red brush
      4, 0, 0, 0, 0x2D, 0x01, 0, 0,                                                               // select it
      7, 0, 0, 0, 0x1B, 0x04, 100, 0, 100, 0, 0, 0, 0, 0,                                         // rectangle
      3, 0, 0, 0, 0, 0,                                                                           // end
  };
  for (const char* Name : {"red.wmf", "red.bin"}) {
    std::ofstream(PathOf(Name), std::ios::binary)
        .write(reinterpret_cast<const char*>(Metafile.data()), static_cast<std::streamsize>(Metafile.size()));
    TPixelFrame Frame;
    ASSERT_TRUE(LoadPictureFile(PathOf(Name), Frame)) << Name;
    ASSERT_GE(Frame.Width, 3) << Name;
    const uint32_t Centre = Frame.At(Frame.Width / 2, Frame.Height / 2);
    EXPECT_GT((Centre >> 16) & 0xFF, 120u) << std::hex << Centre;
    EXPECT_LT((Centre >> 8) & 0xFF, 60u) << std::hex << Centre;
    EXPECT_LT(Centre & 0xFF, 60u) << std::hex << Centre;
  }
}

}  // namespace
