// Writes the binary seeds of the fuzz targets into the folder given as the argument: small zip
// archives and skin packages, static and animated cursors, icon files, PNG and BMP images, and
// key sequences for the main window. Everything is made here, from nothing but our own code.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <vector>
#include <zlib.h>

#include "platform/rtl/ByteOrder.h"

using ByteOrder::put16;
using ByteOrder::put32;

namespace {

QString g_out;

template <size_t N>
QByteArray Bytes(const char (&s)[N]) {
  return QByteArray(s, qsizetype(N - 1));
}

void Write(const QString &target, const QString &name, const QByteArray &bytes) {
  QDir().mkpath(g_out + "/" + target);
  QFile f(g_out + "/" + target + "/" + name);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
    std::exit(1);
  }
}

// ---- zip archives ----

QByteArray RawDeflate(const QByteArray &data) {
  z_stream zs{};
  deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  QByteArray out(int(deflateBound(&zs, uLong(data.size()))), '\0');
  zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
  zs.avail_in = uInt(data.size());
  zs.next_out = reinterpret_cast<Bytef *>(out.data());
  zs.avail_out = uInt(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(qsizetype(zs.total_out));
  deflateEnd(&zs);
  return out;
}

struct Member {
  QByteArray name, data;
  bool deflate;
};

QByteArray Zip(const std::vector<Member> &members, const QByteArray &comment = QByteArray()) {
  QByteArray out, central;
  for (const Member &m : members) {
    const QByteArray payload = m.deflate ? RawDeflate(m.data) : m.data;
    const uint32_t crc =
        uint32_t(crc32(0, reinterpret_cast<const Bytef *>(m.data.constData()), uInt(m.data.size())));
    const uint32_t offset = uint32_t(out.size());
    const uint16_t method = m.deflate ? 8 : 0;
    put32(out, 0x04034b50);
    for (uint32_t v : {20u, 0u, uint32_t(method), 0u, 0u}) put16(out, v);
    put32(out, crc);
    put32(out, uint32_t(payload.size()));
    put32(out, uint32_t(m.data.size()));
    put16(out, uint32_t(m.name.size()));
    put16(out, 0);
    out += m.name + payload;
    put32(central, 0x02014b50);
    for (uint32_t v : {20u, 20u, 0u, uint32_t(method), 0u, 0u}) put16(central, v);
    put32(central, crc);
    put32(central, uint32_t(payload.size()));
    put32(central, uint32_t(m.data.size()));
    put16(central, uint32_t(m.name.size()));
    for (int i = 0; i < 4; ++i) put16(central, 0);
    put32(central, 0);
    put32(central, offset);
    central += m.name;
  }
  const uint32_t cd = uint32_t(out.size());
  out += central;
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, uint32_t(members.size()));
  put16(out, uint32_t(members.size()));
  put32(out, uint32_t(central.size()));
  put32(out, cd);
  put16(out, uint32_t(comment.size()));
  return out + comment;
}

// ---- images ----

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

// ---- cursors and icons ----

// A 32-bit device-independent bitmap with its (all clear) mask, as icon files hold it.
QByteArray Dib32(int w, int h) {
  QByteArray d;
  for (uint32_t v : {40u, uint32_t(w), uint32_t(2 * h)}) put32(d, v);
  put16(d, 1);
  put16(d, 32);
  for (int i = 0; i < 6; ++i) put32(d, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) put32(d, (x + y) % 3 ? 0xff20a040u : 0x80ffffffu);
  d += QByteArray(((w + 31) / 32) * 4 * h, '\0');
  return d;
}

// A 1-bit bitmap with a two-colour palette and a mask.
QByteArray Dib1(int w, int h) {
  QByteArray d;
  for (uint32_t v : {40u, uint32_t(w), uint32_t(2 * h)}) put32(d, v);
  put16(d, 1);
  put16(d, 1);
  for (int i = 0; i < 6; ++i) put32(d, 0);
  put32(d, 0x00000000);
  put32(d, 0x00ffffff);
  const int stride = ((w + 31) / 32) * 4;
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < stride; ++i) d += char(y % 2 ? 0xAA : 0x55);
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < stride; ++i) d += char(y < h / 2 ? 0x00 : 0xF0);
  return d;
}

// An icon (type 1) or cursor (type 2) file with one image.
QByteArray IconFile(const QByteArray &image, int w, int h, int type, int hotX = 0, int hotY = 0) {
  QByteArray f;
  put16(f, 0);
  put16(f, uint32_t(type));
  put16(f, 1);
  f += char(w % 256);
  f += char(h % 256);
  f += char(0);
  f += char(0);
  put16(f, uint32_t(type == 2 ? hotX : 1));
  put16(f, uint32_t(type == 2 ? hotY : 32));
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

QByteArray Ani(const std::vector<QByteArray> &frames, const std::vector<uint32_t> &seq,
               const std::vector<uint32_t> &rates) {
  QByteArray header;
  const uint32_t steps = seq.empty() ? uint32_t(frames.size()) : uint32_t(seq.size());
  for (uint32_t v : {36u, uint32_t(frames.size()), steps, 0u, 0u, 0u, 0u, 6u, 1u}) put32(header, v);
  QByteArray body("ACON");
  body += Chunk("LIST", QByteArray("INFO") + Chunk("INAM", "Hand\0") + Chunk("IART", "Us\0"));
  body += Chunk("anih", header);
  if (!rates.empty()) {
    QByteArray r;
    for (uint32_t v : rates) put32(r, v);
    body += Chunk("rate", r);
  }
  if (!seq.empty()) {
    QByteArray s;
    for (uint32_t v : seq) put32(s, v);
    body += Chunk("seq ", s);
  }
  QByteArray fram("fram");
  for (const QByteArray &f : frames) fram += Chunk("icon", f);
  body += Chunk("LIST", fram);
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

  // Archives.
  Write("zip", "stored.zip", Zip({{"a.txt", "hello", false}, {"dir/", "", false}}));
  Write("zip", "deflated.zip", Zip({{"skin.ini", QByteArray(kSkinIni), true},
                                    {"b.bin", QByteArray(300, 'x'), true}},
                                   "a comment"));
  Write("zip", "empty.zip", Zip({}));

  // Packages: a skin folder as people zip it.
  const QByteArray png = Encoded(Picture(120, 80, true), "PNG");
  Write("package", "skin.protractorskin",
        Zip({{"Blue/", "", false}, {"Blue/blue.ini", QByteArray(kSkinIni), true},
             {"Blue/blue.png", png, false}}));
  Write("package", "flat.protractorskin",
        Zip({{"blue.ini", QByteArray(kSkinIni), false}, {"blue.ini", "[General]\r\nName=Again\r\n", true}}));

  // Cursors.
  const QByteArray cur32 = IconFile(Dib32(8, 8), 8, 8, 2, 3, 4);
  const QByteArray cur1 = IconFile(Dib1(16, 16), 16, 16, 2, 15, 0);
  Write("cursor", "arrow32.cur", cur32);
  Write("cursor", "mono.cur", cur1);
  Write("cursor", "two.ani", Ani({cur32, cur1}, {0, 1, 1}, {6, 12, 3}));
  Write("cursor", "plain.ani", Ani({cur32}, {}, {}));

  // Icons.
  Write("icon", "dib32.ico", IconFile(Dib32(16, 16), 16, 16, 1));
  Write("icon", "mono.ico", IconFile(Dib1(8, 8), 8, 8, 1));
  Write("icon", "png.ico", IconFile(Encoded(Picture(16, 16, true), "PNG"), 16, 16, 1));
  Write("icon", "qt.ico", Encoded(Picture(16, 16, true), "ICO"));

  // Images.
  Write("image", "rgba.png", Encoded(Picture(8, 6, true), "PNG"));
  Write("image", "rgb.png", Encoded(Picture(8, 6, false).convertToFormat(QImage::Format_RGB888), "PNG"));
  QImage indexed = Picture(8, 6, true).convertToFormat(QImage::Format_Indexed8);
  Write("image", "palette.png", Encoded(indexed, "PNG"));
  Write("image", "grey.png", Encoded(Picture(8, 6, false).convertToFormat(QImage::Format_Grayscale8), "PNG"));
  Write("image", "rgb24.bmp", Encoded(Picture(8, 6, false).convertToFormat(QImage::Format_RGB888), "BMP"));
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
  return 0;
}
