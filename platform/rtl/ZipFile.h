#pragma once
// TZipFile: reads a zip archive: its member names and their uncompressed bytes.
//
// - Members stored (method 0) or deflated (method 8); names as stored ("/" between folder levels),
//   decoded as UTF-8 (when flagged so, or when valid UTF-8) or else Latin-1.
// - Data(i) checks the member's CRC-32 and raises EZipFileCRCError "CRC Error in "<name>"." when
//   it does not match.
// - An archive is outside input. Opening refuses, with EZipFileError and a clear text: files that
//   are not zip archives, truncated or inconsistent directories, multi-disk and ZIP64 archives,
//   encrypted members, other compression methods, names with NUL characters, members that would
//   inflate to more than MaxMemberSize bytes or archives to more than MaxTotalSize in all, and
//   archives above MaxArchiveSize. Data(i) refuses members whose data lie outside the archive or
//   inflate to another size than the directory says.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/rtl/SysUtils.h"

class EZipFileError : public Exception {
 public:
  using Exception::Exception;
};

class EZipFileCRCError : public EZipFileError {
 public:
  using EZipFileError::EZipFileError;
};

class TZipFile {
 public:
  static constexpr qint64 MaxArchiveSize = 512ll * 1024 * 1024;
  static constexpr uint32_t MaxMemberSize = 64u * 1024 * 1024;
  static constexpr uint64_t MaxTotalSize = 256ull * 1024 * 1024;
  static constexpr int MaxMembers = 65535;

  TZipFile() = default;

  // Reads the archive and its directory. On failure raises EZipFileError (EInOutError-like text
  // for a file that cannot be read) and leaves the object empty.
  void LoadFromFile(const QString &path);
  // The same from bytes in memory.
  void LoadFromBuffer(const QByteArray &archive);

  int Count() const { return int(entries_.size()); }
  // The stored name of member `index` (0-based). Raises EZipFileError for a bad index.
  QString Name(int index) const;
  // The uncompressed bytes of member `index`; raises EZipFileCRCError on a checksum mismatch and
  // EZipFileError on a bad index or damaged data.
  QByteArray Data(int index) const;
  // The uncompressed size that the directory gives for member `index`.
  uint32_t UncompressedSize(int index) const;
  // True for members whose name ends in "/" (folder entries).
  bool IsFolder(int index) const;

 private:
  struct Entry {
    QString name;
    uint16_t method;
    uint32_t crc;
    uint32_t compressedSize;
    uint32_t uncompressedSize;
    uint32_t localHeaderOffset;
  };
  const Entry &At(int index) const;
  void Parse();

  QByteArray data_;
  qint64 directoryStart_ = 0;
  std::vector<Entry> entries_;
};
