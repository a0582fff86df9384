/*
 * Loads PNG and Windows bitmap files into 32-bit bitmaps and converts between alpha and grey
 * levels. A load reads the file within a byte limit, decodes it as one fixed format after checking
 * the declared size, and copies the converted rows into the target. Failures travel as exceptions,
 * which the functions with an error parameter turn into a false result and a message.
 */
#include "platform/gfx/ImageFiles.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <cstring>

namespace {

// Rethrows a read failure as EGraphicsError with the same message, so callers of the loaders meet
// one exception type for both file and image errors.
QByteArray ReadImageBytes(const QString &fileName) {
  try {
    return ReadFileBytes(fileName, MaxImageFileBytes);
  } catch (const Exception &e) {
    throw EGraphicsError(e.Message);
  }
}

// Decodes `bytes` as exactly the given format, after checking the declared size.
QImage Decode(const QByteArray &bytes, const QString &fileName, const char *format) {
  // The buffer works on this array and the reader on the buffer, so they are declared in that
  // order and outlive the decoding.
  QByteArray data = bytes;
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  // With detection off, content of another format is refused even if Qt could decode it.
  reader.setAutoDetectImageFormat(false);
  reader.setAutoTransform(false);
  if (!reader.canRead())
    throw EGraphicsError(QStringLiteral("\"%1\" is not a valid %2 image.")
                             .arg(fileName, QString::fromLatin1(format)));
  const QSize size = reader.size();
  if (!size.isValid() || size.width() <= 0 || size.height() <= 0)
    throw EGraphicsError(QStringLiteral("\"%1\" has no valid image size.").arg(fileName));
  // Checked before read(), so an oversized declared image is refused before its pixels are
  // decoded. The product is in 64 bits to avoid overflow.
  if (size.width() > MaxImageSide || size.height() > MaxImageSide ||
      int64_t(size.width()) * size.height() > MaxImagePixels)
    throw EGraphicsError(QStringLiteral("The image \"%1\" is too large (%2 x %3 pixels).")
                             .arg(fileName)
                             .arg(size.width())
                             .arg(size.height()));
  QImage image;
  if (!reader.read(&image) || image.isNull())
    throw EGraphicsError(QStringLiteral("The image \"%1\" cannot be read: %2")
                             .arg(fileName, reader.errorString()));
  if (image.size() != size)
    throw EGraphicsError(QStringLiteral("The image \"%1\" is damaged.").arg(fileName));
  return image;
}

// SetSize and the final Changed are batched into one notification. The explicit Changed is needed
// because SetSize stays silent when the size is the same. Rows are copied one by one, and both
// sides use four bytes per pixel, so `format` must be a 32-bit one.
void CopyImage(TBitmap32 &dest, const QImage &image, QImage::Format format, bool opaque) {
  const QImage converted = image.convertToFormat(format);
  if (converted.isNull())
    throw EGraphicsError(QStringLiteral("Out of memory while converting an image."));
  dest.BeginUpdate();
  dest.SetSize(converted.width(), converted.height());
  for (int y = 0; y < converted.height(); ++y) {
    const uchar *src = converted.constScanLine(y);
    TColor32 *row = dest.ScanLine(y);
    std::memcpy(row, src, size_t(converted.width()) * 4);
    if (opaque)
      for (int x = 0; x < converted.width(); ++x) row[x] |= 0xFF000000u;
  }
  dest.Changed();
  dest.EndUpdate();
}

}  // namespace

bool ReadImageSize(const QString &fileName, bool png, int32_t &width, int32_t &height,
                   QString *error) {
  // Zeroed first, so a failed call leaves 0 x 0 in the results.
  width = height = 0;
  try {
    const QByteArray bytes = ReadImageBytes(fileName);
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, png ? "PNG" : "BMP");
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.canRead() ? reader.size() : QSize();
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0)
      throw EGraphicsError(QStringLiteral("\"%1\" is not a valid image.").arg(fileName));
    if (size.width() > MaxImageSide || size.height() > MaxImageSide ||
        int64_t(size.width()) * size.height() > MaxImagePixels)
      throw EGraphicsError(QStringLiteral("The image \"%1\" is too large.").arg(fileName));
    width = size.width();
    height = size.height();
    return true;
  } catch (const Exception &e) {
    if (error) *error = e.Message;
    return false;
  }
}

bool LoadPNGintoBitmap32(TBitmap32 &dest, const QString &fileName, QString *error) {
  try {
    const QImage image = Decode(ReadImageBytes(fileName), fileName, "PNG");
    // Colours are stored multiplied by alpha here, unlike in LoadPngStraight: half-transparent red
    // 0x80FF0000 arrives as 0x80800000.
    CopyImage(dest, image, QImage::Format_ARGB32_Premultiplied, false);
    return true;
  } catch (const Exception &e) {
    if (error) *error = e.Message;
    // A failed load empties the target, so no earlier picture remains.
    dest.SetSize(0, 0);
    return false;
  }
}

void LoadPngStraight(TBitmap32 &dest, const QString &fileName) {
  const QImage image = Decode(ReadImageBytes(fileName), fileName, "PNG");
  CopyImage(dest, image, QImage::Format_ARGB32, false);
}

// Decoding finishes before the target is touched, so a file that cannot be decoded leaves the old
// picture in place.
void LoadWindowsBitmap(TBitmap32 &dest, const QString &fileName) {
  const QImage image = Decode(ReadImageBytes(fileName), fileName, "BMP");
  CopyImage(dest, image, QImage::Format_RGB32, true);
}

void TBitmap32::LoadFromFile(const QString &fileName) {
  // The file name's suffix picks the decoder, not the content: a PNG named with another suffix
  // goes to the bitmap decoder and is refused.
  if (QFileInfo(fileName).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0)
    LoadPngStraight(*this, fileName);
  else
    LoadWindowsBitmap(*this, fileName);
}

void AlphaToGrayscale(TBitmap32 &dest, const TBitmap32 &source) {
  // Source and target may be the same bitmap, as each pixel is read before it is overwritten.
  // Otherwise the target is resized before Bits() is taken, since resizing can move the pixels.
  if (&dest != &source) {
    dest.BeginUpdate();
    dest.SetSize(source.Width(), source.Height());
  }
  const size_t n = size_t(source.Width()) * size_t(source.Height());
  const TColor32 *s = source.Bits();
  TColor32 *d = dest.Bits();
  for (size_t i = 0; i < n; ++i) {
    const uint32_t a = s[i] >> 24;
    d[i] = 0xFF000000u | (a << 16) | (a << 8) | a;
  }
  dest.Changed();
  if (&dest != &source) dest.EndUpdate();
}

void IntensityToAlpha(TBitmap32 &dest, const TBitmap32 &source) {
  // Different sizes change nothing and report nothing, so the caller has to match them beforehand.
  if (dest.Width() != source.Width() || dest.Height() != source.Height()) return;
  const size_t n = size_t(source.Width()) * size_t(source.Height());
  const TColor32 *s = source.Bits();
  TColor32 *d = dest.Bits();
  for (size_t i = 0; i < n; ++i) {
    const TColor32 c = s[i];
    // The weights add up to 256, so the shift by 8 keeps the result within 0 to 255, and 128
    // rounds it. White gives 65408 >> 8 = 255, pure red 19763 >> 8 = 77. The source's alpha plays
    // no part, and the target keeps its colours.
    const uint32_t v = (77u * ((c >> 16) & 0xFF) + 150u * ((c >> 8) & 0xFF) + 29u * (c & 0xFF) + 128u) >> 8;
    d[i] = (d[i] & 0x00FFFFFFu) | (v << 24);
  }
  dest.Changed();
}
