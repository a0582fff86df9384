// The zip reader against archives written here: stored and deflated members, damaged and hostile
// archives.
#include <gtest/gtest.h>
#include "platform/rtl/ByteOrder.h"
#include <zlib.h>

#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include <QByteArray>
#include <QString>

#include "platform/rtl/ZipFile.h"
#include "support/TestEnv.h"

namespace {

using ByteOrder::put16;
using ByteOrder::put32;
// Overwrites four existing bytes in little-endian order, as zip fields are stored: 4000, or 0xFA0,
// becomes A0 0F 00 00. The length stays the same, so other offsets in the archive remain valid.
void set32(QByteArray &b, qsizetype at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xff);
}

// Zip members hold a bare deflate stream; the negative window size makes zlib leave out its own
// header and checksum. Empty input still yields a short, non-empty stream.
QByteArray rawDeflate(const QByteArray &data) {
  z_stream zs{};
  deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can complete
  // the stream. The buffer is cut to total_out afterwards.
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

uint32_t crcOf(const QByteArray &data) {
  return uint32_t(crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
}

// A small zip writer. Each member may be tampered with before the archive is written.
struct Member {
  QByteArray name;
  QByteArray data;
  bool deflate = true;
  uint16_t flags = 0;
  // Setting this changes only the method written in the headers; the payload is still chosen by
  // `deflate`, so the two can be made to disagree.
  uint16_t method = 0xffff;         // 0xffff: from `deflate`
  // The overrides are 64 bits wide so that the full 32-bit range, 0xffffffff included, can be
  // written while -1 still means unset.
  int64_t crc = -1;                 // -1: the real one
  int64_t declaredSize = -1;        // -1: the real one
  int64_t declaredCompressed = -1;  // -1: the real one
};

struct Archive {
  QByteArray bytes;
  // Offset of the end record in `bytes`, for tests that patch its fields.
  qsizetype endRecord = 0;
};

// Writes each member as local header, name and payload while collecting its directory entry in
// `central`, then appends the directory and the end record. Overrides go into both headers alike,
// so a tampered member is consistent between them and only contradicts its data. The put calls
// append, so their order is the record layout.
Archive writeZip(const std::vector<Member> &members) {
  Archive a;
  QByteArray central;
  for (const Member &m : members) {
    const QByteArray payload = m.deflate ? rawDeflate(m.data) : m.data;
    const uint16_t method = m.method != 0xffff ? m.method : (m.deflate ? 8 : 0);
    const uint32_t crc = m.crc >= 0 ? uint32_t(m.crc) : crcOf(m.data);
    const uint32_t size = m.declaredSize >= 0 ? uint32_t(m.declaredSize) : uint32_t(m.data.size());
    const uint32_t csize =
        m.declaredCompressed >= 0 ? uint32_t(m.declaredCompressed) : uint32_t(payload.size());
    // Must be taken before the local header is appended, because the directory entry points to
    // that header's first byte.
    const uint32_t offset = uint32_t(a.bytes.size());
    put32(a.bytes, 0x04034b50);
    put16(a.bytes, 20);
    put16(a.bytes, m.flags);
    put16(a.bytes, method);
    // Time and date are two 16-bit fields, written here as one zero.
    put32(a.bytes, 0);
    put32(a.bytes, crc);
    put32(a.bytes, csize);
    put32(a.bytes, size);
    put16(a.bytes, uint16_t(m.name.size()));
    put16(a.bytes, 0);
    a.bytes += m.name;
    a.bytes += payload;

    put32(central, 0x02014b50);
    // A directory entry carries two version fields, the writer's and the one needed to extract,
    // where the local header has only the second.
    put16(central, 20);
    put16(central, 20);
    put16(central, m.flags);
    put16(central, method);
    put32(central, 0);
    put32(central, crc);
    put32(central, csize);
    put32(central, size);
    put16(central, uint16_t(m.name.size()));
    // Four zero fields in a row: extra length, comment length, starting disk and internal
    // attributes. The 32-bit zero after them is the external attributes.
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put32(central, 0);
    put32(central, offset);
    central += m.name;
  }
  const uint32_t cdOffset = uint32_t(a.bytes.size());
  a.bytes += central;
  a.endRecord = a.bytes.size();
  // The end record is 22 bytes long when it has no comment. Tests patch it by offset: disk number
  // at 4, the two entry counts at 8 and 10, directory size at 12 and comment length at 20.
  put32(a.bytes, 0x06054b50);
  put16(a.bytes, 0);
  put16(a.bytes, 0);
  put16(a.bytes, uint16_t(members.size()));
  put16(a.bytes, uint16_t(members.size()));
  put32(a.bytes, uint32_t(central.size()));
  put32(a.bytes, cdOffset);
  put16(a.bytes, 0);
  return a;
}

// Returns the message of a refused load, or an empty string when the archive opens. It also checks
// that a refused load leaves no members behind.
QString loadError(const QByteArray &bytes) {
  TZipFile zip;
  try {
    zip.LoadFromBuffer(bytes);
  } catch (const EZipFileError &e) {
    EXPECT_EQ(zip.Count(), 0);
    return e.Message;
  }
  return QString();
}

QString dataError(const QByteArray &bytes, int index = 0) {
  TZipFile zip;
  // Loading stands outside the try block on purpose: these archives must open, and an error raised
  // here fails the test instead of passing for a data error.
  zip.LoadFromBuffer(bytes);
  try {
    zip.Data(index);
  } catch (const EZipFileError &e) {
    return e.Message;
  }
  return QString();
}

}  // namespace

TEST(ZipFile, ReadsStoredAndDeflatedMembersWithNames) {
  QByteArray big;
  // Gives 9480 bytes of digits that repeat every 184 bytes, so deflate has something to shorten
  // and the two sizes of the member differ.
  for (int i = 0; i < 5000; ++i) big += QByteArray::number(i % 97);
  const Archive a = writeZip({{"Blue/", "", false},
                              {"Blue/blue.ini", "[General]\r\nName=Blue\r\n", false},
                              {"Blue/blue.png", big, true},
                              {"empty.txt", "", true},
                              {"Bl\xc3\xa4u/caf\xc3\xa9.ini", "x", true}});
  const QString path = TestEnv::newFolder("zip") + "/Blue.protractorskin";
  ASSERT_TRUE(TestEnv::writeFile(path, a.bytes));

  TZipFile zip;
  zip.LoadFromFile(path);
  ASSERT_EQ(zip.Count(), 5);
  EXPECT_EQ(zip.Name(0), "Blue/");
  EXPECT_TRUE(zip.IsFolder(0));
  EXPECT_EQ(zip.Data(0), QByteArray());
  EXPECT_EQ(zip.Name(1), "Blue/blue.ini");
  EXPECT_FALSE(zip.IsFolder(1));
  EXPECT_EQ(zip.Data(1), QByteArray("[General]\r\nName=Blue\r\n"));
  EXPECT_EQ(zip.Data(2), big);
  EXPECT_EQ(zip.UncompressedSize(2), uint32_t(big.size()));
  EXPECT_EQ(zip.Data(3), QByteArray());
  // The writer sets no UTF-8 flag for this name, so the reader has to recognise the encoding from
  // the bytes.
  EXPECT_EQ(zip.Name(4), QString::fromUtf8("Bl\xc3\xa4u/caf\xc3\xa9.ini"));
}

// The byte E9 followed by a point is not valid UTF-8, so the name falls back to Latin-1, where E9
// is an accented e.
TEST(ZipFile, NonUtf8NamesAreLatin1) {
  const Archive a = writeZip({{"caf\xe9.ini", "x", false}});
  TZipFile zip;
  zip.LoadFromBuffer(a.bytes);
  EXPECT_EQ(zip.Name(0), QString::fromLatin1("caf\xe9.ini"));
}

// The checksum is compared when a member's data is asked for, not at load. The archive therefore
// opens, and its intact first member stays readable beside the bad one.
TEST(ZipFile, ChecksumMismatchRaisesCrcErrorNamingTheMember) {
  for (bool deflate : {false, true}) {
    Member m{"skin/blue.png", "picture bytes", deflate};
    m.crc = 0x12345678;
    const Archive a = writeZip({{"ok.ini", "fine", deflate}, m});
    TZipFile zip;
    zip.LoadFromBuffer(a.bytes);
    EXPECT_EQ(zip.Data(0), QByteArray("fine"));
    try {
      zip.Data(1);
      ADD_FAILURE() << "no CRC error";
    } catch (const EZipFileCRCError &e) {
      EXPECT_EQ(e.Message, "CRC Error in \"skin/blue.png\".");
    }
  }
}

TEST(ZipFile, BadIndexAndMissingFileAreErrors) {
  TZipFile zip;
  EXPECT_THROW(zip.LoadFromFile(TestEnv::newFolder() + "/missing.zip"), EZipFileError);
  // The object can be loaded again after a failed load. It now holds one member, which makes index
  // 1 the first one past the end.
  zip.LoadFromBuffer(writeZip({{"a", "b", false}}).bytes);
  EXPECT_THROW(zip.Name(1), EZipFileError);
  EXPECT_THROW(zip.Data(-1), EZipFileError);
}

TEST(ZipFile, OnlyRegularFilesAreReadAndNothingWaits) {
  // A FIFO without a writer would block a plain open for ever; a device would be read for as
  // long as the size bound lets it.
  const QString dir = TestEnv::newFolder("special");
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "/fifo.zip").constData(), 0600), 0);
  QDir().mkpath(dir + "/folder.zip");
  QFile::link("/dev/zero", dir + "/device.zip");
  QFile::link(dir + "/fifo.zip", dir + "/to-fifo.zip");
  // The two links show that the check looks at what a link leads to, not at the link itself.
  for (const char *name : {"fifo.zip", "folder.zip", "device.zip", "to-fifo.zip"}) {
    SCOPED_TRACE(name);
    TZipFile zip;
    try {
      zip.LoadFromFile(dir + "/" + name);
      ADD_FAILURE() << "no error";
    } catch (const EZipFileError &e) {
      EXPECT_TRUE(e.Message.contains("is not a regular file")) << e.Message.toStdString();
    }
  }
}

TEST(ZipFile, ReadingAnArchiveTakesWhatItHoldsNotTheLargestSize) {
  // Under an address-space limit well below the largest archive, a small one still opens.
  const QString path = TestEnv::newFolder("small") + "/small.zip";
  ASSERT_TRUE(TestEnv::writeFile(path, writeZip({{"skin.ini", "[General]\nName=Small\n", true}}).bytes));
  // The address-space limit would hamper all later tests in this process, so it is set in a child
  // that reports through its exit code: 0 for success, 1 for wrong contents, 2 for memory
  // exhausted, 3 for another exception and 4 when the limit could not be set. The child leaves by
  // _exit so that it runs none of the parent's exit handlers and never returns into the test
  // runner.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The process's present address space plus 128 MB.
    long pages = 0;
    // The first number in statm is the total program size in pages.
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    // With 50000 pages of 4096 bytes the limit would be 204800000 + 134217728 = 339017728 bytes.
    const rlim_t limit = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(128) << 20);
    const struct rlimit rl {limit, limit};
    if (pages == 0 || ::setrlimit(RLIMIT_AS, &rl) != 0) ::_exit(4);
    try {
      TZipFile zip;
      zip.LoadFromFile(path);
      ::_exit(zip.Count() == 1 && zip.Data(0).startsWith("[General]") ? 0 : 1);
    } catch (const std::bad_alloc &) {
      ::_exit(2);
    } catch (...) {
      ::_exit(3);
    }
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit code has a meaning only when the child ended normally, not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Each case must be refused while loading, before any data is requested. Most cases patch a valid
// archive or declare false values through Member, so that a single property is wrong at a time.
TEST(ZipFile, RefusesDamagedOrHostileArchivesAtOpen) {
  const QByteArray good = writeZip({{"a.ini", "hello", true}}).bytes;

  struct Case {
    const char *what;
    std::function<QByteArray()> make;
    const char *expected;  // part of the message
  };
  const std::vector<Case> cases = {
      {"empty file", [] { return QByteArray(); }, "not a zip archive"},
      {"not a zip", [] { return QByteArray(4000, 'x'); }, "not a zip archive"},
      {"truncated before the end record", [&] { return good.left(good.size() - 10); },
       "not a zip archive"},
      {"directory cut off",
       [&] {
         QByteArray b = good;
         set32(b, b.size() - 22 + 12, 4000);  // directory size beyond the end record
         return b;
       },
       "directory is damaged"},
      {"more entries than the directory holds",
       [&] {
         QByteArray b = good;
         // Both entry counts now say 3 while the directory holds one entry. They are changed
         // together because a difference between them would be another kind of damage.
         b[b.size() - 22 + 8] = 3;
         b[b.size() - 22 + 10] = 3;
         return b;
       },
       "directory is damaged"},
      {"several disks",
       [&] {
         QByteArray b = good;
         b[b.size() - 22 + 4] = 1;
         return b;
       },
       "several disks"},
      {"zip64 entry count",
       [&] {
         QByteArray b = good;
         // A count of 0xffff is the format's sign that the real number is in a ZIP64 record.
         b[b.size() - 22 + 8] = char(0xff);
         b[b.size() - 22 + 9] = char(0xff);
         b[b.size() - 22 + 10] = char(0xff);
         b[b.size() - 22 + 11] = char(0xff);
         return b;
       },
       "ZIP64"},
      {"zip64 member size",
       [] {
         Member m{"big", "x", false};
         m.declaredSize = 0xffffffff;
         m.declaredCompressed = 0xffffffff;
         return writeZip({m}).bytes;
       },
       "ZIP64"},
      {"encrypted member",
       [] {
         Member m{"secret.ini", "x", false};
         // Bit 0 of the flags marks a member as encrypted.
         m.flags = 1;
         return writeZip({m}).bytes;
       },
       "encrypted"},
      {"unknown method",
       [] {
         Member m{"a.bz", "x", false};
         m.method = 12;
         return writeZip({m}).bytes;
       },
       "compression method (12)"},
      {"stored member with two sizes",
       [] {
         Member m{"a", "abc", false};
         // A stored member is not compressed, so its two sizes must agree; here they are 3 and 10.
         m.declaredSize = 10;
         return writeZip({m}).bytes;
       },
       "damaged"},
      {"member above the member bound",
       [] {
         Member m{"bomb", "x", true};
         m.declaredSize = int64_t(TZipFile::MaxMemberSize) + 1;
         return writeZip({m}).bytes;
       },
       "too large"},
      {"members above the total bound",
       [] {
         std::vector<Member> ms;
         for (int i = 0; i < 5; ++i) {
           Member m{QByteArray("part") + char('0' + i), "x", true};
           // Five members declare 60 MB each, 300 MB together, with one byte of real data apiece.
           // The refusal can thus come only from adding up the declared sizes.
           m.declaredSize = 60ll * 1024 * 1024;
           ms.push_back(m);
         }
         return writeZip(ms).bytes;
       },
       "contents are too large"},
      {"NUL in a name", [] { return writeZip({{QByteArray("a\0b", 3), "x", false}}).bytes; },
       "invalid name"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const QString message = loadError(c.make());
    EXPECT_TRUE(message.contains(QLatin1String(c.expected))) << message.toStdString();
  }
}

// These archives have an acceptable directory and open normally; the contradiction shows only when
// Data reads the member.
TEST(ZipFile, RefusesMemberDataThatLiesOrOverflows) {
  QByteArray text(2000, 'z');
  {
    // Declares fewer bytes than the stream inflates to: refused, never written past the bound.
    Member m{"liar", text, true};
    m.declaredSize = 100;
    EXPECT_TRUE(dataError(writeZip({m}).bytes).contains("damaged"));
  }
  {
    // Declares more bytes than the stream holds.
    Member m{"short", text, true};
    m.declaredSize = 5000;
    EXPECT_TRUE(dataError(writeZip({m}).bytes).contains("damaged"));
  }
  {
    // Compressed size reaching into the directory.
    Member m{"far", "abc", true};
    m.declaredCompressed = 100000;
    EXPECT_TRUE(dataError(writeZip({m}).bytes).contains("outside the archive"));
  }
  {
    // Garbage where the deflate stream should be.
    Member m{"junk", "abcdefgh", false};
    // The plain bytes are now labelled as deflated. The first, 'a' (0x61), reads as a final stored
    // block, whose length "bc" would have to be the complement of "de"; it is not, so inflating
    // fails.
    m.method = 8;
    EXPECT_TRUE(dataError(writeZip({m}).bytes).contains("damaged"));
  }
  {
    // Local header offset pointing at something else.
    Archive a = writeZip({{"a", "abc", false}});
    // The first member's local header sits at offset 0. The directory is left untouched, so the
    // archive still opens.
    QByteArray b = a.bytes;
    b[0] = 'X';  // breaks the local header's signature
    EXPECT_TRUE(dataError(b).contains("damaged"));
  }
}

TEST(ZipFile, EndRecordIsFoundPastAComment) {
  Archive a = writeZip({{"a.ini", "abc", true}});
  QByteArray b = a.bytes;
  // A search backwards from the end meets the signature inside this comment first. 23 bytes follow
  // from there, enough for a 22-byte record, so neither the signature nor the remaining room
  // proves that the real end record was found.
  const QByteArray comment = "made by a test, with PK\x05\x06 inside the comment";
  // Sets the low byte of the comment length; the comment has 44 bytes, so the high byte can stay
  // zero.
  b[a.endRecord + 20] = char(comment.size());
  b += comment;
  TZipFile zip;
  zip.LoadFromBuffer(b);
  ASSERT_EQ(zip.Count(), 1);
  EXPECT_EQ(zip.Data(0), QByteArray("abc"));
}
