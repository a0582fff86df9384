/*
 * Icon, cursor, animated cursor and ZIP files are built here as byte arrays in memory; nothing is
 * written to disk. icoFile and curFile share `directory`, which has dibImage encode each picture,
 * and aniFile wraps whole curFile results in RIFF chunks. zipArchive stands apart and uses zlib.
 * Bad picture sizes, missing animation frames and zlib errors are reported by throwing
 * std::runtime_error.
 */
#include "Formats.h"
#include "platform/rtl/ByteOrder.h"

#include <zlib.h>

#include <cstdint>
#include <stdexcept>

namespace gen {

namespace {

using ByteOrder::put16;
using ByteOrder::put32;

// Appends a RIFF chunk, padded to an even length.
void chunk(QByteArray &out, const char id[4], const QByteArray &data) {
  out.append(id, 4);
  // The size field counts neither the 8 byte header nor the padding: 7 bytes of data store size 7
  // but take up 16 bytes in all.
  put32(out, uint32_t(data.size()));
  out.append(data);
  if (data.size() % 2) out.append('\0');
}

}  // namespace

QByteArray dibImage(const QImage &source) {
  // After this conversion each pixel is a 32-bit QRgb with straight alpha, which the row casts
  // below rely on.
  const QImage img = source.convertToFormat(QImage::Format_ARGB32);
  const int w = img.width(), h = img.height();
  if (w <= 0 || h <= 0 || w > 256 || h > 256) throw std::runtime_error("icon image size out of range");
  // Mask rows hold one bit per pixel and are padded to 4 bytes: a width of 16 gives 4 bytes, 48
  // gives 8.
  const int maskStride = ((w + 31) / 32) * 4;
  QByteArray b;
  put32(b, 40);         // header size
  put32(b, uint32_t(w));
  put32(b, uint32_t(h * 2));  // colour rows and mask rows
  put16(b, 1);          // planes
  put16(b, 32);         // bits per pixel
  put32(b, 0);          // no compression
  // For 32 x 32 this is 4096 bytes of colour plus 128 of mask, while the height field above holds
  // 64.
  put32(b, uint32_t(w * h * 4 + maskStride * h));
  put32(b, 0);
  put32(b, 0);
  put32(b, 0);
  put32(b, 0);
  for (int y = h - 1; y >= 0; --y) {  // bottom-up, BGRA
    const QRgb *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      b.append(char(qBlue(row[x])));
      b.append(char(qGreen(row[x])));
      b.append(char(qRed(row[x])));
      b.append(char(qAlpha(row[x])));
    }
  }
  for (int y = h - 1; y >= 0; --y) {  // AND mask: 1 where fully transparent
    const QRgb *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
    QByteArray bits(maskStride, '\0');
    for (int x = 0; x < w; ++x)
      if (qAlpha(row[x]) == 0) bits[x / 8] = char(uchar(bits[x / 8]) | (0x80 >> (x % 8)));
    b.append(bits);
  }
  return b;
}

// Type 1 is an icon and type 2 a cursor. A cursor needs one hot spot per image; for icons the list
// is not read and may be empty.
static QByteArray directory(int type, const QList<QImage> &images, const QList<QPoint> &hotSpots) {
  QByteArray head, body;
  put16(head, 0);
  put16(head, uint32_t(type));
  put16(head, uint32_t(images.size()));
  // Picture data begins after the 6 byte header and the 16 byte entries, at 38 for two images. The
  // offsets hold because `body` grows in the same order as the entries.
  uint32_t offset = 6 + 16 * uint32_t(images.size());
  for (int i = 0; i < images.size(); ++i) {
    const QByteArray dib = dibImage(images[i]);
    // The field is a single byte, in which 0 stands for 256. Larger images have already made
    // dibImage throw.
    head.append(char(images[i].width() >= 256 ? 0 : images[i].width()));
    head.append(char(images[i].height() >= 256 ? 0 : images[i].height()));
    head.append('\0');  // no palette
    head.append('\0');
    if (type == 2) {
      put16(head, uint32_t(hotSpots[i].x()));
      put16(head, uint32_t(hotSpots[i].y()));
    } else {
      put16(head, 1);   // planes
      put16(head, 32);  // bits per pixel
    }
    put32(head, uint32_t(dib.size()));
    put32(head, offset);
    offset += uint32_t(dib.size());
    body.append(dib);
  }
  return head + body;
}

QByteArray icoFile(const QList<QImage> &images) { return directory(1, images, {}); }

QByteArray curFile(const QImage &image, QPoint hotSpot) { return directory(2, {image}, {hotSpot}); }

// The header takes its size from the first frame, so the frames need to share one size. `jiffies`
// are sixtieths of a second per frame: 6 shows each for a tenth of a second.
QByteArray aniFile(const QList<QImage> &frames, QPoint hotSpot, int jiffies, const QString &title) {
  if (frames.isEmpty()) throw std::runtime_error("an animated cursor needs frames");
  QByteArray anih;
  // 36 is the length of this header, nine 32-bit fields counting this one.
  put32(anih, 36);
  put32(anih, uint32_t(frames.size()));  // frames
  put32(anih, uint32_t(frames.size()));  // steps
  put32(anih, uint32_t(frames[0].width()));
  put32(anih, uint32_t(frames[0].height()));
  put32(anih, 32);
  put32(anih, 1);
  put32(anih, uint32_t(jiffies));
  put32(anih, 1);  // frames are icon/cursor resources, shown in order

  // A LIST chunk's data starts with its four-letter type, so the type goes in before the inner
  // chunks.
  QByteArray info("INFO");
  // Characters outside Latin-1 are lost here. The terminating zero belongs to the data and counts
  // in the chunk size.
  QByteArray name = title.toLatin1();
  name.append('\0');
  chunk(info, "INAM", name);
  QByteArray art("Olvaren");
  art.append('\0');
  chunk(info, "IART", art);

  QByteArray fram("fram");
  // Each frame is a complete one-image cursor file with its own directory, so the hot spot is
  // repeated in every one.
  for (const QImage &f : frames) chunk(fram, "icon", curFile(f, hotSpot));

  QByteArray body("ACON");
  chunk(body, "LIST", info);
  chunk(body, "anih", anih);
  chunk(body, "LIST", fram);
  QByteArray out;
  chunk(out, "RIFF", body);
  return out;
}

// Each member adds a local header and data to `out` and a matching record to `central`, which
// follows after the last member. Shared fields must agree in both.
QByteArray zipArchive(const QList<ZipMember> &members) {
  QByteArray out, central;
  const uint32_t dosTime = 0, dosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01, reproducible
  for (const ZipMember &m : members) {
    const QByteArray name = m.name.toUtf8();
    // The checksum covers the uncompressed data, whichever method is chosen below.
    const uint32_t crc = uint32_t(crc32(0L, reinterpret_cast<const Bytef *>(m.data.constData()), uInt(m.data.size())));
    QByteArray packed;
    uint16_t method = 0;
    if (!m.data.isEmpty()) {
      z_stream zs{};
      // Negative window bits make zlib write a raw deflate stream without its own header and
      // checksum, as ZIP method 8 requires.
      if (deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
      // deflateBound gives the worst-case size, so a single call with Z_FINISH can complete the
      // stream.
      packed.resize(int(deflateBound(&zs, uLong(m.data.size()))));
      zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(m.data.constData()));
      zs.avail_in = uInt(m.data.size());
      zs.next_out = reinterpret_cast<Bytef *>(packed.data());
      zs.avail_out = uInt(packed.size());
      const int rc = deflate(&zs, Z_FINISH);
      // The zlib state is released before the result is tested, so the throw does not leak it.
      deflateEnd(&zs);
      if (rc != Z_STREAM_END) throw std::runtime_error("deflate failed");
      packed.resize(int(zs.total_out));
      method = 8;
      // Data that does not shrink is stored as it is. A single byte, for example, deflates to 3
      // bytes, so it is kept with method 0.
      if (packed.size() >= m.data.size()) {
        packed = m.data;
        method = 0;
      }
    }
    // This must be read before the local header is appended, because the central record points to
    // that header's first byte.
    const uint32_t offset = uint32_t(out.size());
    const uint16_t flags = 0x0800;  // names are UTF-8
    QByteArray local;
    put32(local, 0x04034b50);
    put16(local, 20);
    put16(local, flags);
    put16(local, method);
    put16(local, dosTime);
    put16(local, dosDate);
    put32(local, crc);
    put32(local, uint32_t(packed.size()));
    put32(local, uint32_t(m.data.size()));
    put16(local, uint32_t(name.size()));
    put16(local, 0);
    out.append(local).append(name).append(packed);

    put32(central, 0x02014b50);
    put16(central, 20);
    put16(central, 20);
    put16(central, flags);
    put16(central, method);
    put16(central, dosTime);
    put16(central, dosDate);
    put32(central, crc);
    put32(central, uint32_t(packed.size()));
    put32(central, uint32_t(m.data.size()));
    put16(central, uint32_t(name.size()));
    put16(central, 0);  // extra
    put16(central, 0);  // comment
    put16(central, 0);  // disk
    put16(central, 0);  // internal attributes
    put32(central, m.name.endsWith('/') ? 0x10 : 0);  // external attributes: folder flag
    put32(central, offset);
    central.append(name);
  }
  // Taken before `central` is appended, so it marks where the central directory starts.
  const uint32_t centralOffset = uint32_t(out.size());
  out.append(central);
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, uint32_t(members.size()));
  put16(out, uint32_t(members.size()));
  put32(out, uint32_t(central.size()));
  put32(out, centralOffset);
  put16(out, 0);
  return out;
}

}  // namespace gen
