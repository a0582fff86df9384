/*
 * Reads a zip archive held wholly in memory and hands out its members by index. Both load
 * functions first empty the object; the file variant reads the bytes and passes them to the buffer
 * variant, which has Parse find the end record and turn the central directory into entries_. Parse
 * also sets directoryStart_, the upper bound that Data later uses for member bytes. Nothing is
 * inflated while loading: Data unpacks from data_ on each call, so entries_, data_ and
 * directoryStart_ must describe the same archive.
 */
#include "platform/rtl/ZipFile.h"
#include "platform/rtl/ByteOrder.h"

#include <cerrno>
#include <zlib.h>

#include <limits>

namespace {

constexpr uint32_t SigLocal = 0x04034b50;
constexpr uint32_t SigCentral = 0x02014b50;
constexpr uint32_t SigEnd = 0x06054b50;
constexpr uint32_t SigZip64Locator = 0x07064b50;
// Sizes of the fixed parts of the three records; names, extra fields and comments follow them and
// are added from the lengths stored in each record.
constexpr qint64 EndSize = 22;
constexpr qint64 CentralSize = 46;
constexpr qint64 LocalSize = 30;

using ByteOrder::fits;
using ByteOrder::u16;
using ByteOrder::u32;

[[noreturn]] void fail(const QString &why) { throw EZipFileError(why); }

QString decodeName(const QByteArray &raw, bool utf8Flag) {
  if (utf8Flag) return QString::fromUtf8(raw);
  // Most archivers write UTF-8 without setting the flag; anything else is taken as Latin-1.
  const QString asUtf8 = QString::fromUtf8(raw);
  // Bytes that are not valid UTF-8 decode to replacement characters and do not survive the round
  // trip, so they fall through to Latin-1, which accepts every byte.
  if (asUtf8.toUtf8() == raw && !asUtf8.contains(QChar::ReplacementCharacter)) return asUtf8;
  return QString::fromLatin1(raw);
}

}  // namespace

void TZipFile::LoadFromFile(const QString &path) {
  entries_.clear();
  data_.clear();
  // Opened without blocking (a FIFO never holds up the caller), read only when it is a regular
  // file of at most MaxArchiveSize bytes, and then only what it holds.
  QByteArray archive;
  try {
    archive = ReadFileBytes(path, MaxArchiveSize);
  } catch (const EInOutError &e) {
    // Callers see only EZipFileError, whichever way the read fails; the size limit gets its own
    // text.
    if (e.ErrorCode == EFBIG)
      throw EZipFileError(QStringLiteral("The archive \"%1\" is too large.").arg(path));
    throw EZipFileError(e.Message);
  }
  LoadFromBuffer(archive);
}

void TZipFile::LoadFromBuffer(const QByteArray &archive) {
  entries_.clear();
  data_.clear();
  if (archive.size() > MaxArchiveSize) fail(QStringLiteral("The archive is too large."));
  data_ = archive;
  try {
    // Parse fills entries_ as it goes, so a failure at a late member would leave a partial list;
    // the handler empties everything before rethrowing.
    Parse();
  } catch (...) {
    entries_.clear();
    data_.clear();
    throw;
  }
}

void TZipFile::Parse() {
  const QByteArray &d = data_;
  // The end record lies in the last 22 + 65535 bytes (its comment is at most 65535 long). Take
  // the last signature whose comment reaches exactly to the end of the file, else the last one.
  qint64 end = -1;
  const qint64 lowest = std::max<qint64>(0, d.size() - EndSize - 65535);
  // Searches backwards. A file shorter than 22 bytes gives a negative start, the loop never runs
  // and `end` stays -1.
  for (qint64 at = d.size() - EndSize; at >= lowest; --at) {
    if (u32(d, at) != SigEnd) continue;
    if (end < 0) end = at;
    if (at + EndSize + u16(d, at + 20) == d.size()) {
      end = at;
      break;
    }
  }
  if (end < 0) fail(QStringLiteral("The file is not a zip archive."));

  const uint16_t disk = u16(d, end + 4), cdDisk = u16(d, end + 6);
  const uint16_t entriesOnDisk = u16(d, end + 8), entries = u16(d, end + 10);
  const uint32_t cdSize = u32(d, end + 12), cdOffset = u32(d, end + 16);
  // Tested before the other limits, because the all-ones values are ZIP64 markers and not real
  // counts or offsets. The ZIP64 locator is 20 bytes long and sits directly before the end record.
  if (entries == 0xFFFF || cdSize == 0xFFFFFFFFu || cdOffset == 0xFFFFFFFFu ||
      (end >= 20 && u32(d, end - 20) == SigZip64Locator))
    fail(QStringLiteral("ZIP64 archives are not supported."));
  if (disk != 0 || cdDisk != 0 || entriesOnDisk != entries)
    fail(QStringLiteral("Archives spanning several disks are not supported."));
  // Widened to 64 bits so that the sum of two 32-bit fields cannot wrap. With offset 100, size 50
  // and the end record at 140, 150 > 140 is refused.
  if (qint64(cdOffset) + cdSize > end)
    fail(QStringLiteral("The archive's directory is damaged."));
  if (entries > MaxMembers) fail(QStringLiteral("The archive has too many members."));
  directoryStart_ = cdOffset;

  uint64_t total = 0;
  qint64 at = cdOffset;
  const qint64 cdEnd = qint64(cdOffset) + cdSize;
  entries_.reserve(entries);
  // One unacceptable member rejects the whole archive, so Data meets only methods 0 and 8 and
  // sizes within the limits.
  for (int i = 0; i < entries; ++i) {
    if (at + CentralSize > cdEnd || u32(d, at) != SigCentral)
      fail(QStringLiteral("The archive's directory is damaged."));
    const uint16_t flags = u16(d, at + 8);
    Entry e;
    e.method = u16(d, at + 10);
    e.crc = u32(d, at + 16);
    e.compressedSize = u32(d, at + 20);
    e.uncompressedSize = u32(d, at + 24);
    const uint16_t nameLen = u16(d, at + 28), extraLen = u16(d, at + 30), commentLen = u16(d, at + 32);
    const uint16_t startDisk = u16(d, at + 34);
    e.localHeaderOffset = u32(d, at + 42);
    const qint64 next = at + CentralSize + nameLen + extraLen + commentLen;
    if (next > cdEnd) fail(QStringLiteral("The archive's directory is damaged."));
    const QByteArray rawName = d.mid(at + CentralSize, nameLen);
    if (rawName.contains('\0')) fail(QStringLiteral("A member of the archive has an invalid name."));
    e.name = decodeName(rawName, flags & 0x0800);
    if (e.compressedSize == 0xFFFFFFFFu || e.uncompressedSize == 0xFFFFFFFFu ||
        e.localHeaderOffset == 0xFFFFFFFFu || startDisk == 0xFFFF)
      fail(QStringLiteral("ZIP64 archives are not supported."));
    if (startDisk != 0) fail(QStringLiteral("Archives spanning several disks are not supported."));
    if (flags & 0x0001) fail(QStringLiteral("The member \"%1\" is encrypted.").arg(e.name));
    if (e.method != 0 && e.method != 8)
      fail(QStringLiteral("The member \"%1\" uses an unsupported compression method (%2).")
               .arg(e.name)
               .arg(e.method));
    if (e.method == 0 && e.compressedSize != e.uncompressedSize)
      fail(QStringLiteral("The member \"%1\" is damaged.").arg(e.name));
    if (e.uncompressedSize > MaxMemberSize)
      fail(QStringLiteral("The member \"%1\" is too large.").arg(e.name));
    total += e.uncompressedSize;
    if (total > MaxTotalSize) fail(QStringLiteral("The archive's contents are too large."));
    // The fixed local header must end by the start of the directory: with the directory at 100,
    // offset 70 passes and 71 fails.
    if (qint64(e.localHeaderOffset) + LocalSize > directoryStart_)
      fail(QStringLiteral("The member \"%1\" lies outside the archive.").arg(e.name));
    entries_.push_back(std::move(e));
    at = next;
  }
}

// The index accessors all go through this check, so a bad index throws before the vector is
// touched.
const TZipFile::Entry &TZipFile::At(int index) const {
  if (index < 0 || index >= Count())
    throw EZipFileError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return entries_[size_t(index)];
}

QString TZipFile::Name(int index) const { return At(index).name; }

uint32_t TZipFile::UncompressedSize(int index) const { return At(index).uncompressedSize; }

bool TZipFile::IsFolder(int index) const { return At(index).name.endsWith(QLatin1Char('/')); }

QByteArray TZipFile::Data(int index) const {
  const Entry &e = At(index);
  const QByteArray &d = data_;
  const qint64 local = e.localHeaderOffset;
  if (!fits(d, local, LocalSize) || u32(d, local) != SigLocal)
    fail(QStringLiteral("The member \"%1\" is damaged.").arg(e.name));
  // The local header's own name and extra lengths are used, since its extra field may differ from
  // the directory's. A header at 0 with a 5-byte name and no extra field puts the data at 35.
  const qint64 start = local + LocalSize + u16(d, local + 26) + u16(d, local + 28);
  // The member's data must lie between its header and the directory.
  if (start > directoryStart_ || qint64(e.compressedSize) > directoryStart_ - start)
    fail(QStringLiteral("The member \"%1\" lies outside the archive.").arg(e.name));

  QByteArray out;
  if (e.method == 0) {
    out = d.mid(start, e.compressedSize);
  } else {
    // One byte more than declared, so that a member inflating to more than its size is noticed.
    out.resize(qsizetype(e.uncompressedSize) + 1);
    z_stream zs{};
    // Negative window bits select raw deflate, as zip members carry no zlib header or checksum.
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
      fail(QStringLiteral("Cannot inflate the member \"%1\".").arg(e.name));
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(d.constData() + start));
    zs.avail_in = e.compressedSize;
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    // The whole input and output are in place, so one call must reach the stream's end. For a
    // declared size of 10 the buffer holds 11: a stream of 11 bytes ends with the wrong count, a
    // longer one runs out of room.
    const int rc = inflate(&zs, Z_FINISH);
    const uLong produced = zs.total_out;
    // Released before the result is tested, so that throwing does not leak zlib's state.
    inflateEnd(&zs);
    if (rc != Z_STREAM_END || produced != e.uncompressedSize)
      fail(QStringLiteral("The member \"%1\" is damaged.").arg(e.name));
    out.resize(qsizetype(produced));
  }
  // Computed over the unpacked bytes for both methods and compared with the directory's value, so
  // stored members are verified too.
  const uint32_t crc = uint32_t(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(out.constData()), uInt(out.size())));
  if (crc != e.crc) throw EZipFileCRCError(QStringLiteral("CRC Error in \"%1\".").arg(e.name));
  return out;
}
