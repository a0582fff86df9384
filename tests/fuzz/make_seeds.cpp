// Writes the binary seeds of the fuzz targets into the folder given as the argument: small zip
// archives and skin packages, static and animated cursors, icon files, PNG and BMP images, and
// key sequences for the main window. Everything is made here from our own code: the writers of
// the data generator, and a few variants of the formats that they never write.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

#include "platform/rtl/ByteOrder.h"
#include "tools/datagen/Formats.h"

using ByteOrder::put16;
using ByteOrder::put32;

namespace {

QString g_out;

void Write(const QString &target, const QString &name, const QByteArray &bytes) {
  QDir().mkpath(g_out + "/" + target);
  QFile f(g_out + "/" + target + "/" + name);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
    std::exit(1);
  }
}

template <size_t N>
QByteArray Bytes(const char (&s)[N]) {
  return QByteArray(s, qsizetype(N - 1));
}

QImage Picture(int w, int h, bool alpha) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(alpha ? Qt::transparent : Qt::white);
  QPainter p(&img);
  p.fillRect(0, 0, w / 2, h / 2, QColor(200, 0, 0, alpha ? 180 : 255));
  p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(0, 0, 200));
  p.end();
  return img;
}

QByteArray Encoded(const QImage &img, const char *format) {
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, format);
  return bytes;
}

// A 1-bit bitmap with a two-colour palette and a mask (the generator writes 32-bit ones only).
QByteArray Dib1(int w, int h) {
  QByteArray d;
  for (uint32_t v : {40u, uint32_t(w), uint32_t(2 * h)}) put32(d, v);
  put16(d, 1);
  put16(d, 1);
  for (int i = 0; i < 6; ++i) put32(d, 0);
  put32(d, 0x00000000);
  put32(d, 0x00ffffff);
  const int stride = ((w + 31) / 32) * 4;
  for (int y = 0; y < 2 * h; ++y)
    for (int i = 0; i < stride; ++i) d += char(y < h ? (y % 2 ? 0xAA : 0x55) : (y < h + h / 2 ? 0 : 0xF0));
  return d;
}

// An icon (type 1) or cursor (type 2) file with one image of any kind (a DIB or a PNG).
QByteArray OneImageFile(const QByteArray &image, int w, int h, int type) {
  QByteArray f;
  for (uint32_t v : {0u, uint32_t(type), 1u}) put16(f, v);
  f += char(w % 256);
  f += char(h % 256);
  f += QByteArray(2, '\0');
  put16(f, type == 2 ? uint32_t(w - 1) : 1);
  put16(f, type == 2 ? 0 : 32);
  put32(f, uint32_t(image.size()));
  put32(f, 22);
  return f + image;
}

QByteArray Chunk(const char *id, const QByteArray &body) {
  QByteArray c(id, 4);
  put32(c, uint32_t(body.size()));
  c += body;
  if (body.size() & 1) c += '\0';
  return c;
}

// An animated cursor with a sequence and rates of its own (the generator writes neither).
QByteArray SequencedAni(const QList<QByteArray> &frames, const QList<uint32_t> &seq,
                        const QList<uint32_t> &rates) {
  QByteArray header, s, r, fram("fram");
  for (uint32_t v : {36u, uint32_t(frames.size()), uint32_t(seq.size()), 0u, 0u, 0u, 0u, 6u, 1u})
    put32(header, v);
  for (uint32_t v : seq) put32(s, v);
  for (uint32_t v : rates) put32(r, v);
  for (const QByteArray &f : frames) fram += Chunk("icon", f);
  const QByteArray body = QByteArray("ACON") + Chunk("anih", header) + Chunk("rate", r) +
                          Chunk("seq ", s) + Chunk("LIST", fram);
  QByteArray riff("RIFF");
  put32(riff, uint32_t(body.size()));
  return riff + body;
}

const char kSkinIni[] =
    "[General]\r\nName=Blue\r\nAuthor=Us\r\n[Main]\r\nFontFace=DejaVu Sans\r\n"
    "[Horizontal]\r\nImage=blue.png\r\nBaseRect=0, 0, 60, 30\r\nSlideRect=0, 30, 100, 10\r\n"
    "BaseCenter=30, 25\r\nSlideCenter=5, 35\r\nCloseRect=48, 0, 10, 10, 0\r\n";

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_make_seeds FOLDER\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  g_out = QString::fromLocal8Bit(argv[1]);

  // Archives (members deflated, or stored when that is smaller) and skin packages.
  QByteArray noise;
  for (int i = 0; i < 64; ++i) noise += char((i * 7919) % 251);
  Write("zip", "mixed.zip", gen::zipArchive({{"dir/", {}}, {"dir/a.txt", "hello"},
                                             {"b.bin", QByteArray(300, 'x')}, {"noise", noise}}));
  Write("zip", "empty.zip", gen::zipArchive({}));
  const QByteArray png = Encoded(Picture(120, 80, true), "PNG");
  Write("package", "skin.protractorskin",
        gen::zipArchive({{"Blue/", {}}, {"Blue/blue.ini", kSkinIni}, {"Blue/blue.png", png}}));
  Write("package", "flat.protractorskin",
        gen::zipArchive({{"blue.ini", kSkinIni}, {"blue.ini", "[General]\r\nName=Again\r\n"}}));

  // Cursors and icons.
  const QImage small = Picture(8, 8, true);
  const QByteArray cur = gen::curFile(small, QPoint(3, 4));
  const QByteArray mono = OneImageFile(Dib1(16, 16), 16, 16, 2);
  Write("cursor", "arrow.cur", cur);
  Write("cursor", "mono.cur", mono);
  Write("cursor", "plain.ani", gen::aniFile({small, Picture(8, 8, false)}, QPoint(1, 1), 6, "Hand"));
  Write("cursor", "sequenced.ani", SequencedAni({cur, mono}, {0, 1, 1}, {6, 12, 3}));
  Write("icon", "two.ico", gen::icoFile({Picture(16, 16, true), Picture(32, 32, false)}));
  Write("icon", "mono.ico", OneImageFile(Dib1(8, 8), 8, 8, 1));
  Write("icon", "png.ico", OneImageFile(Encoded(Picture(16, 16, true), "PNG"), 16, 16, 1));

  // Images.
  const QImage indexed = Picture(8, 6, true).convertToFormat(QImage::Format_Indexed8);
  const QImage rgb = Picture(8, 6, false).convertToFormat(QImage::Format_RGB888);
  Write("image", "rgba.png", Encoded(Picture(8, 6, true), "PNG"));
  Write("image", "rgb.png", Encoded(rgb, "PNG"));
  Write("image", "palette.png", Encoded(indexed, "PNG"));
  Write("image", "grey.png", Encoded(Picture(8, 6, false).convertToFormat(QImage::Format_Grayscale8), "PNG"));
  Write("image", "rgb24.bmp", Encoded(rgb, "BMP"));
  Write("image", "palette.bmp", Encoded(indexed, "BMP"));
  Write("image", "argb.bmp", Encoded(Picture(5, 3, true), "BMP"));

  // Key sequences: the first byte chooses the unit; see keys_fuzz.cpp for the rest.
  const QByteArray keys[] = {
      Bytes("\x00" "45\r"),                               // type a reading
      Bytes("\x01" "+12.5\r*2\r/4\r-1\r"),                // the calculator's operators
      Bytes("\x00" "\x00\x00\x01\x01\x04\x02\x03\x05\x7f"),  // move, Shift extends, Ctrl steps
      Bytes("\x00" "\x00\x0c\x00\x0d\x00\x08\x00\x0b\x7f"),  // sticky, link, swap, flip
      Bytes("\x01" "\x82" "90" "\x84" "1e40" "\x84" "abcd"),  // pastes: a number, too large, text
      Bytes("\x00" "12\x08\x08" "3." "4.\r\x7f"),          // backspace and a second point
  };
  int n = 0;
  for (const QByteArray &k : keys) Write("keys", QString("seq%1.bin").arg(n++), k);

  // A beam tool's actions (see beam_keys_fuzz.cpp): the tool at (300, 200), opening 100, its
  // pivot at (302, 235), the slide from x 399 on.
  const QByteArray beam[] = {
      Bytes("\x00" "100\r" "\x7f"),                          // type an opening
      Bytes("\x40" "*0.5\r" "+3\r" "/0\r" "\x7f"),             // a circumference, the operators
      Bytes("\x00" "\xa0\x7c\xa3" "\xa1\x90\xa3" "\xa5\x90\xc0" "\xa2\x90\xc0"),  // drag the slide
      Bytes("\x00" "\xa0\x4a\x8f" "\xa1\x50\x95" "\xa9\x70\x95" "\xa2\x70\x95"),  // the base
      Bytes("\x01" "\xa0\x42\x83" "\xd0\x80" "\xd0\x10" "\xa2\x42\x83"),  // a held control
      Bytes("\x00" "\xc0\x05" "\xc0\x11" "\xc0\x20" "\xc0\x2e" "\x7f"),   // menu items
      Bytes("\x00" "\xf4" "45.5" "\xc0\x19" "\xfb" "abc" "\xc0\x19"),   // answers to questions
      Bytes("\x00" "\xe0" "\x83" "250" "\x00\x21" "\x00\x23" "\x7f"),   // double click, paste, keys
  };
  n = 0;
  for (const QByteArray &k : beam) Write("beam_keys", QString("seq%1.bin").arg(n++), k);
  return 0;
}
