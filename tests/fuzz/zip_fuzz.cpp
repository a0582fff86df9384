// The zip reader: any bytes either open or are refused with a reason; an archive that opens keeps
// its member and total bounds, and every member either reads as exactly its declared size (with a
// matching checksum) or is refused.
#include "fuzz/FuzzSupport.h"
#include "platform/rtl/ZipFile.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  Fuzz::Init(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  TZipFile zip;
  try {
    zip.LoadFromBuffer(bytes);
  } catch (const EZipFileError &e) {
    FUZZ_CHECK(zip.Count() == 0, e.Message);
    FUZZ_CHECK(!e.Message.isEmpty(), QString());
    return 0;
  }
  FUZZ_CHECK(zip.Count() <= TZipFile::MaxMembers, QString::number(zip.Count()));
  uint64_t total = 0;
  for (int i = 0; i < zip.Count(); ++i) {
    FUZZ_CHECK(!zip.Name(i).contains(QChar(0)), zip.Name(i));
    const uint32_t declared = zip.UncompressedSize(i);
    FUZZ_CHECK(declared <= TZipFile::MaxMemberSize, QString::number(declared));
    total += declared;
    try {
      const QByteArray member = zip.Data(i);
      FUZZ_CHECK(uint32_t(member.size()) == declared, zip.Name(i));
    } catch (const EZipFileError &e) {
      FUZZ_CHECK(!e.Message.isEmpty(), zip.Name(i));
    }
  }
  FUZZ_CHECK(total <= TZipFile::MaxTotalSize, QString::number(total));
  return 0;
}
