/*
 * Writes small images made in memory to fresh test folders and reads them back through the PNG and
 * general loaders. The two differ in what they hand over: LoadPNGintoBitmap32 gives premultiplied
 * colours and reports failure by returning false, while LoadFromFile gives straight colours and
 * throws EGraphicsError. The last test needs no files and moves alpha into grey levels and back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QFile>
#include <QImage>

#include "platform/gfx/ImageFiles.h"
#include "support/TestEnv.h"

namespace {
QByteArray Encode(const QImage &img, const char *format) {
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, format);
  return bytes;
}
// The top row runs through opaque, half and zero alpha; the differing colours in the two rows also
// reveal a flipped picture.
QImage Sample() {
  QImage img(3, 2, QImage::Format_ARGB32);
  img.setPixel(0, 0, qRgba(200, 100, 50, 255));
  img.setPixel(1, 0, qRgba(200, 100, 50, 128));
  img.setPixel(2, 0, qRgba(10, 20, 30, 0));
  img.setPixel(0, 1, qRgba(0, 0, 255, 255));
  img.setPixel(1, 1, qRgba(255, 255, 255, 1));
  img.setPixel(2, 1, qRgba(0, 255, 0, 255));
  return img;
}
}  // namespace

TEST(ImageFiles, PngIsHandedOverPremultipliedWithItsAlphaOrStraight) {
  const QString path = TestEnv::newFolder("png") + "/a.png";
  ASSERT_TRUE(TestEnv::writeFile(path, Encode(Sample(), "PNG")));
  TBitmap32 pre;
  ASSERT_TRUE(LoadPNGintoBitmap32(pre, path));
  ASSERT_EQ(pre.Width(), 3);
  EXPECT_EQ(pre.Pixel(0, 0), 0xFFC86432u);
  EXPECT_EQ(AlphaComponent(pre.Pixel(1, 0)), 128);
  // Premultiplied red is 200*128/255, about 100.4, so one step of rounding either way is accepted.
  EXPECT_NEAR(RedComponent(pre.Pixel(1, 0)), 100, 1);
  // The fully transparent pixel loses its colour (10, 20, 30) when multiplied by alpha 0.
  EXPECT_EQ(pre.Pixel(2, 0), 0u);
  TBitmap32 straight;
  straight.LoadFromFile(path);
  EXPECT_EQ(straight.Pixel(1, 0), 0x80C86432u);
}

TEST(ImageFiles, PngTransparentColourBecomesAlpha) {
  QImage pal(2, 1, QImage::Format_Indexed8);
  // Entry 0 is magenta with zero alpha, which a palette PNG stores apart from the colours, in its
  // transparency chunk.
  pal.setColorTable({qRgba(255, 0, 255, 0), qRgb(0, 128, 0)});
  pal.setPixel(0, 0, 0);
  pal.setPixel(1, 0, 1);
  const QString path = TestEnv::newFolder("pal") + "/p.png";
  ASSERT_TRUE(TestEnv::writeFile(path, Encode(pal, "PNG")));
  TBitmap32 b;
  ASSERT_TRUE(LoadPNGintoBitmap32(b, path));
  EXPECT_EQ(AlphaComponent(b.Pixel(0, 0)), 0);
  EXPECT_EQ(b.Pixel(1, 0), 0xFF008000u);
}

TEST(ImageFiles, BitmapsAreOpaque) {
  const QString path = TestEnv::newFolder("bmp") + "/a.bmp";
  QImage rgb = Sample().convertToFormat(QImage::Format_RGB32);
  ASSERT_TRUE(TestEnv::writeFile(path, Encode(rgb, "BMP")));
  TBitmap32 b;
  b.LoadFromFile(path);
  ASSERT_EQ(b.Height(), 2);
  // Blue lies in the lower row, so this also fails if the rows come out upside down.
  EXPECT_EQ(b.Pixel(0, 1), 0xFF0000FFu);
  int32_t w, h;
  EXPECT_TRUE(ReadImageSize(path, false, w, h));
  EXPECT_EQ(w, 3);
  // A PNG under a .bmp name is not a bitmap (no content sniffing).
  const QString disguised = TestEnv::newFolder("bmp2") + "/b.bmp";
  TestEnv::writeFile(disguised, Encode(Sample(), "PNG"));
  EXPECT_THROW(b.LoadFromFile(disguised), EGraphicsError);
}

TEST(ImageFiles, BrokenHugeAndOddFilesFailClearly) {
  const QString dir = TestEnv::newFolder("bad");
  const QByteArray png = Encode(Sample(), "PNG");
  // An image of 100000 x 100000 pixels declared by a small file.
  QImage big(1, 1, QImage::Format_ARGB32);
  big.fill(0);
  QByteArray huge = Encode(big, "PNG");
  // IHDR width and height start at byte 16.
  const unsigned char dims[8] = {0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0};
  // Both fields are big-endian: 0x000186A0 is 100000.
  huge.replace(16, 8, reinterpret_cast<const char *>(dims), 8);
  struct Case { const char *name; QByteArray bytes; };
  const Case cases[] = {
      {"empty.png", QByteArray()},
      {"garbage.png", QByteArray("not an image at all")},
      {"truncated.png", png.left(png.size() / 2)},
      {"huge.png", huge},
  };
  for (const Case &c : cases) {
    const QString path = dir + "/" + c.name;
    TestEnv::writeFile(path, c.bytes);
    TBitmap32 b;
    // Starting from a sized bitmap shows that a failed load empties it rather than leaving the old
    // picture.
    b.SetSize(5, 5);
    QString error;
    EXPECT_FALSE(LoadPNGintoBitmap32(b, path, &error)) << c.name;
    EXPECT_TRUE(b.Empty()) << c.name;
    EXPECT_FALSE(error.isEmpty()) << c.name;
    EXPECT_THROW(b.LoadFromFile(path), EGraphicsError) << c.name;
  }
  TBitmap32 b;
  EXPECT_FALSE(LoadPNGintoBitmap32(b, dir + "/missing.png"));
  EXPECT_FALSE(LoadPNGintoBitmap32(b, dir));  // a folder
  const QString fifo = dir + "/fifo.png";
  // Opening a pipe for plain reading waits until a writer appears, and none ever does, so a loader
  // that simply opened it would hang the test.
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  EXPECT_FALSE(LoadPNGintoBitmap32(b, fifo));  // does not block
}

TEST(ImageFiles, AlphaRoundTripsThroughGreyLevels) {
  TBitmap32 src, grey, dst;
  src.SetSize(256, 1);
  dst.SetSize(256, 1);
  for (int a = 0; a < 256; ++a) {
    src.SetPixel(a, 0, (uint32_t(a) << 24) | 0x123456);
    dst.SetPixel(a, 0, 0xFFABCDEF);
  }
  AlphaToGrayscale(grey, src);
  // Alpha 200 is 0xC8, repeated in all three channels of an opaque pixel; grey was never sized
  // here, so AlphaToGrayscale sizes it.
  EXPECT_EQ(grey.Pixel(200, 0), 0xFFC8C8C8u);
  IntensityToAlpha(dst, grey);
  // Each of the 256 levels must return exactly, since a weighted grey sum that rounds down would
  // lose one at some levels. The target's own colour ABCDEF must survive; only its alpha is
  // replaced.
  for (int a = 0; a < 256; ++a) ASSERT_EQ(dst.Pixel(a, 0), (uint32_t(a) << 24) | 0xABCDEF) << a;
}
