// Icon files: the tray icon and menu picture readers take any file (Qt's decoders under our size
// checks) and keep their bounds; the same bytes as the frame of an animated cursor go through our
// own icon directory and bitmap decoder.
#include <QImage>

#include "fuzz/FuzzSupport.h"
#include "platform/gui/Cursors.h"
#include "platform/gui/Menus.h"
#include "platform/gui/TrayIcon.h"
#include "platform/rtl/ByteOrder.h"

namespace {
TFakeTrayGuard *g_tray = nullptr;
TTrayIcon *g_icon = nullptr;
QString g_file;

QByteArray Chunk(const char *id, const QByteArray &body) {
  QByteArray c(id, 4);
  ByteOrder::put32(c, uint32_t(body.size()));
  c += body;
  if (body.size() & 1) c += '\0';
  return c;
}

// An animated cursor whose only frame is `frame`.
QByteArray AniWithFrame(const QByteArray &frame) {
  QByteArray header;
  for (uint32_t v : {36u, 1u, 1u, 0u, 0u, 0u, 0u, 6u, 1u}) ByteOrder::put32(header, v);
  QByteArray body("ACON");
  body += Chunk("anih", header);
  body += Chunk("LIST", QByteArray("fram") + Chunk("icon", frame));
  QByteArray riff("RIFF");
  ByteOrder::put32(riff, uint32_t(body.size()));
  return riff + body;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  Fuzz::Init(argc, argv);
  g_tray = new TFakeTrayGuard(true);
  g_icon = new TTrayIcon;
  g_file = Fuzz::CleanFolder("icons") + "/AppTray.ico";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  Fuzz::WriteFile(g_file, bytes);

  TImageList list;
  const int i = list.AddFromFile(g_file);
  if (i >= 0) {
    const QImage img = list.Image(i);
    FUZZ_CHECK(!img.isNull() && img.width() <= 512 && img.height() <= 512,
               QString("%1 x %2").arg(img.width()).arg(img.height()));
  }
  TFakeTrayBackend *shown = (*g_tray)->Last();
  shown->hasIcon = false;
  if (g_icon->LoadIconFromFile(g_file)) FUZZ_CHECK(shown->hasIcon, QString());

  QString error;
  const HCURSOR c = ParseAniCursor(AniWithFrame(bytes), &error);
  FUZZ_CHECK(c || !error.isEmpty(), QString());
  if (c) {
    FUZZ_CHECK(c->Frames.size() == 1, QString());
    const QImage &img = c->Frames[0].Image;
    FUZZ_CHECK(img.width() <= MaxCursorDimension && img.height() <= MaxCursorDimension &&
                   img.rect().contains(c->Frames[0].HotSpot),
               QString());
  }
  return 0;
}
