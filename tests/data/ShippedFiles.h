#pragma once
// Independent readers for the files that ship next to the programs, used to check them: a skin
// ini reader that follows the skin format's text rules, a small zip reader, and a RIFF chunk
// walker. They are deliberately separate from the programs' own readers, so that a fault in the
// generator and the same fault in a reader do not hide each other.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

namespace shipped {

// The build's program folder, with a trailing '/'.
QString programDir(const QString &program);

// Sections and keys without regard to case; ';' starts a comment line.
class IniData {
 public:
  bool load(const QString &path);
  bool loadText(const QByteArray &text);
  bool has(const QString &section, const QString &key) const;
  QString text(const QString &section, const QString &key) const;
  // Comma/blank separated items.
  QStringList items(const QString &section, const QString &key) const;
  // x, y, w, h as an exact rectangle (w or h may be 0); false when malformed.
  bool rect(const QString &section, const QString &key, QRect *out, int *code = nullptr) const;
  bool point(const QString &section, const QString &key, QPoint *out) const;
  bool integer(const QString &section, const QString &key, int *out) const;
  // A number written as a decimal integer or with '.' as the separator.
  bool number(const QString &section, const QString &key, double *out) const;
  QStringList sections() const { return data_.keys(); }

 private:
  QMap<QString, QMap<QString, QString>> data_;
};

struct ZipEntry {
  QString name;
  QByteArray data;
  bool crcOk = false;
};
// Reads every member through the central directory; false with `error` set when the archive is
// malformed.
bool readZip(const QByteArray &archive, QList<ZipEntry> *entries, QString *error);

struct Chunk {
  QByteArray id;
  QByteArray data;
};
// Walks the chunks of a RIFF body; false when a chunk runs past the end.
bool riffChunks(const QByteArray &body, QList<Chunk> *chunks);

quint32 le32(const QByteArray &b, int at);
quint16 le16(const QByteArray &b, int at);

}  // namespace shipped
