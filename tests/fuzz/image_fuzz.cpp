// Image files (PNG, Windows bitmaps) through Qt's decoders under our checks: what the header
// declares is checked before decoding, every reader either fails cleanly or gives a bitmap within
// the size bounds whose size is the declared one, and the premultiplied reader never gives a
// colour above its alpha.
#include "fuzz/FuzzSupport.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/ImageFiles.h"

namespace {
QString g_file;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  Fuzz::Init(argc, argv);
  g_file = Fuzz::CleanFolder("images") + "/skin.img";
  return 0;
}

namespace {
void CheckBounds(const TBitmap32 &b, bool known, int32_t w, int32_t h) {
  FUZZ_CHECK(b.Width() <= MaxImageSide && b.Height() <= MaxImageSide &&
                 int64_t(b.Width()) * b.Height() <= MaxImagePixels,
             QString("%1 x %2").arg(b.Width()).arg(b.Height()));
  if (known && !b.Empty())
    FUZZ_CHECK(b.Width() == w && b.Height() == h,
               QString("%1 x %2, declared %3 x %4").arg(b.Width()).arg(b.Height()).arg(w).arg(h));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  Fuzz::WriteFile(g_file, bytes);
  for (bool png : {true, false}) {
    int32_t w = 0, h = 0;
    QString error;
    const bool known = ReadImageSize(g_file, png, w, h, &error);
    FUZZ_CHECK(known || !error.isEmpty(), QString());
    TBitmap32 b;
    try {
      if (png)
        LoadPngStraight(b, g_file);
      else
        LoadWindowsBitmap(b, g_file);
      CheckBounds(b, known, w, h);
    } catch (const EGraphicsError &e) {
      FUZZ_CHECK(!e.Message.isEmpty(), QString());
    }
  }
  TBitmap32 pre;
  QString error;
  if (LoadPNGintoBitmap32(pre, g_file, &error)) {
    CheckBounds(pre, false, 0, 0);
    const TColor32 *p = pre.Bits();
    for (int64_t i = 0, n = int64_t(pre.Width()) * pre.Height(); i < n; ++i) {
      const uint32_t a = p[i] >> 24;
      FUZZ_CHECK(((p[i] >> 16) & 0xFF) <= a && ((p[i] >> 8) & 0xFF) <= a && (p[i] & 0xFF) <= a,
                 QString::number(p[i], 16));
    }
  } else {
    FUZZ_CHECK(pre.Empty(), QString());
  }
  return 0;
}
