#pragma once
// Image files: PNG and Windows bitmaps, decoded by Qt into TBitmap32, and the grey-scale and
// intensity-to-alpha filters.
//
// Every image file is outside input. Only regular files of at most MaxImageFileBytes are read;
// the size in the header is checked against MaxImageSide / MaxImagePixels before anything is
// decoded; a file that is missing, of another format, truncated or corrupt is a failure. Pixel
// values are taken as stored (no colour-space conversion).

#include <QString>

#include "platform/gfx/Bitmap32.h"

constexpr qint64 MaxImageFileBytes = 64ll * 1024 * 1024;
constexpr int32_t MaxImageSide = 16384;
constexpr int64_t MaxImagePixels = int64_t(1) << 25;  // 32 Mpixel (128 MiB of ARGB)

// The width and height an image file declares, after the checks above (without decoding).
// False, with `error` set, when the file cannot be used.
bool ReadImageSize(const QString &fileName, bool png, int32_t &width, int32_t &height,
                   QString *error = nullptr);

// A PNG file as a PNG reader for 32-bit bitmaps hands it over: the colours composited onto black
// (premultiplied by the pixel's alpha) together with the file's alpha (an alpha channel, or the
// transparent colour of a palette or grey/RGB image). False, with `dest` left empty (0 x 0), when
// the file cannot be read; no exception.
bool LoadPNGintoBitmap32(TBitmap32 &dest, const QString &fileName, QString *error = nullptr);

// A PNG file with its straight colours and alpha. Throws EGraphicsError.
void LoadPngStraight(TBitmap32 &dest, const QString &fileName);
// A Windows bitmap (BMP), opaque (alpha 255). Throws EGraphicsError.
void LoadWindowsBitmap(TBitmap32 &dest, const QString &fileName);

// Dest := Src's alpha as grey levels (r = g = b = alpha, alpha 255).
void AlphaToGrayscale(TBitmap32 &dest, const TBitmap32 &source);
// Dest's alpha := the intensity of Src's colour, (77 r + 150 g + 29 b + 128) >> 8 (so a grey
// level comes back unchanged); Dest's colours stay. Both must have the same size (else nothing).
void IntensityToAlpha(TBitmap32 &dest, const TBitmap32 &source);
