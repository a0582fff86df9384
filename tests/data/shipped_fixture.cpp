/*
 * Small readers for the data files the tests check: ini text, zip archives and lists of RIFF-style
 * chunks, built on Qt and zlib alone. IniData parses a whole file into a map of lower-cased
 * sections and keys, and its typed getters turn the stored text into rectangles, points and
 * numbers on demand. Bad input is reported through a false return. The little-endian helpers give
 * 0 past the end of the data, so a signature read there fails to match.
 */
#include "data/ShippedFiles.h"

#include <QFile>
#include <QRegularExpression>
#include <zlib.h>

namespace shipped {

QString programDir(const QString &program) { return QString(OLV_BINARY_DIR) + "/" + program + "/"; }

quint32 le32(const QByteArray &b, int at) {
  if (at < 0 || at + 4 > b.size()) return 0;
  const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
  return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
quint16 le16(const QByteArray &b, int at) {
  if (at < 0 || at + 2 > b.size()) return 0;
  const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
  return quint16(p[0] | p[1] << 8);
}

bool IniData::load(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  return loadText(f.readAll());
}

// Earlier contents are dropped first, so an object can be loaded again. Text without a single
// section header gives false, and so does a malformed line, though the keys read before it stay in
// the map.
bool IniData::loadText(const QByteArray &bytes) {
  data_.clear();
  QString section;
  bool any = false;
  for (QString line : QString::fromUtf8(bytes).split('\n')) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(';')) continue;
    if (line.startsWith('[') && line.endsWith(']')) {
      section = line.mid(1, line.size() - 2).trimmed().toLower();
      // The lookup alone creates the section, so one without keys still exists in the map.
      data_[section];
      any = true;
      continue;
    }
    const int eq = line.indexOf('=');
    // At 0 the line starts with '=' and has no key name, so it is refused like a line without '='.
    if (eq <= 0) return false;  // a line that is neither a section, a key nor a comment
    data_[section][line.left(eq).trimmed().toLower()] = line.mid(eq + 1).trimmed();
  }
  return any;
}

bool IniData::has(const QString &s, const QString &k) const {
  return data_.value(s.toLower()).contains(k.toLower());
}
QString IniData::text(const QString &s, const QString &k) const { return data_.value(s.toLower()).value(k.toLower()); }

QStringList IniData::items(const QString &s, const QString &k) const {
  return text(s, k).split(QRegularExpression("[,\\s]+"), Qt::SkipEmptyParts);
}

static bool toInts(const QStringList &items, QList<int> *out) {
  for (const QString &i : items) {
    bool ok = false;
    out->append(i.toInt(&ok));
    if (!ok) return false;
  }
  return true;
}

// Takes four whole numbers and an optional fifth, the attach code. "10, 20, 30, 40, 2" gives a 30
// by 40 rectangle at (10, 20) with code 2; without the fifth number the code is -1.
bool IniData::rect(const QString &s, const QString &k, QRect *out, int *code) const {
  QList<int> n;
  if (!has(s, k) || !toInts(items(s, k), &n) || n.size() < 4 || n[2] < 0 || n[3] < 0) return false;
  *out = QRect(n[0], n[1], n[2], n[3]);
  if (code) *code = n.size() >= 5 ? n[4] : -1;
  return true;
}

bool IniData::point(const QString &s, const QString &k, QPoint *out) const {
  QList<int> n;
  if (!has(s, k) || !toInts(items(s, k), &n) || n.size() != 2) return false;
  *out = QPoint(n[0], n[1]);
  return true;
}

// The output is written even on failure, when it becomes 0.
bool IniData::integer(const QString &s, const QString &k, int *out) const {
  bool ok = false;
  *out = text(s, k).toInt(&ok);
  return has(s, k) && ok;
}

bool IniData::number(const QString &s, const QString &k, double *out) const {
  static const QRegularExpression re("^[+-]?[0-9]+(\\.[0-9]+)?$");
  const QString t = text(s, k);
  if (!re.match(t).hasMatch()) return false;
  *out = t.toDouble();
  return true;
}

bool readZip(const QByteArray &a, QList<ZipEntry> *entries, QString *error) {
  entries->clear();
  // The end record is searched from the back because an archive comment may follow it; its fixed
  // part is 22 bytes.
  const int eocd = a.lastIndexOf(QByteArray("PK\x05\x06", 4));
  if (eocd < 0 || eocd + 22 > a.size()) {
    *error = "no end of central directory";
    return false;
  }
  const int count = le16(a, eocd + 10);
  int at = int(le32(a, eocd + 16));
  for (int i = 0; i < count; ++i) {
    if (le32(a, at) != 0x02014b50) {
      *error = "bad central directory entry";
      return false;
    }
    const int method = le16(a, at + 10);
    const quint32 crc = le32(a, at + 16), csize = le32(a, at + 20), usize = le32(a, at + 24);
    const int nlen = le16(a, at + 28), xlen = le16(a, at + 30), clen = le16(a, at + 32);
    const int local = int(le32(a, at + 42));
    ZipEntry e;
    e.name = QString::fromUtf8(a.mid(at + 46, nlen));
    if (le32(a, local) != 0x04034b50) {
      *error = "bad local header for " + e.name;
      return false;
    }
    // The local header's own name and extra lengths are used, as its extra field may differ from
    // the central directory's.
    const int dataAt = local + 30 + le16(a, local + 26) + le16(a, local + 28);
    if (dataAt + qint64(csize) > a.size()) {
      *error = "member data past the end: " + e.name;
      return false;
    }
    const QByteArray packed = a.mid(dataAt, int(csize));
    if (method == 0) {
      e.data = packed;
    } else if (method == 8) {
      e.data.resize(int(usize));
      z_stream zs{};
      // Negative window bits select raw deflate, because zip members carry no zlib header.
      inflateInit2(&zs, -MAX_WBITS);
      zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
      zs.avail_in = uInt(packed.size());
      zs.next_out = reinterpret_cast<Bytef *>(e.data.data());
      zs.avail_out = uInt(e.data.size());
      const int rc = inflate(&zs, Z_FINISH);
      inflateEnd(&zs);
      if (rc != Z_STREAM_END || zs.total_out != usize) {
        *error = "cannot inflate " + e.name;
        return false;
      }
    } else {
      *error = "unknown method for " + e.name;
      return false;
    }
    // A wrong checksum does not fail the read; the caller has to look at crcOk.
    e.crcOk = quint32(crc32(0L, reinterpret_cast<const Bytef *>(e.data.constData()), uInt(e.data.size()))) == crc &&
              quint32(e.data.size()) == usize;
    entries->append(e);
    at += 46 + nlen + xlen + clen;
  }
  return true;
}

bool riffChunks(const QByteArray &body, QList<Chunk> *chunks) {
  int at = 0;
  while (at + 8 <= body.size()) {
    const quint32 size = le32(body, at + 4);
    if (at + 8 + qint64(size) > body.size()) return false;
    chunks->append({body.mid(at, 4), body.mid(at + 8, int(size))});
    // Chunks are padded to even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
    at += 8 + int(size) + int(size % 2);
  }
  return at == body.size();
}

}  // namespace shipped
