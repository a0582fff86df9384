/*
 * Assembles an archive in one pass: each member's local header, name and data go to `out` while
 * its central directory entry gathers in `dir`, which is appended at the end with the closing
 * record.
 */
#include "support/zip_fixture.h"

#include <cstdint>

namespace ZipFixture {
namespace {
// Works bit by bit: 0u - (c & 1u) is all ones when the low bit is set, so the polynomial is mixed
// in without a branch. Empty data gives 0.
uint32_t Crc32(const QByteArray &d) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : d) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}
void U16(QByteArray &o, uint32_t v) {
  o.append(char(v & 0xFF));
  o.append(char((v >> 8) & 0xFF));
}
void U32(QByteArray &o, uint32_t v) {
  U16(o, v & 0xFFFF);
  U16(o, v >> 16);
}
}  // namespace

QByteArray Make(const std::vector<Member> &members) {
  QByteArray out, dir;
  for (const Member &m : members) {
    const QByteArray name = m.name.toUtf8();
    // Flipping one bit guarantees a mismatch, and both headers carry the same wrong value.
    const uint32_t crc = Crc32(m.data) ^ (m.badCrc ? 1u : 0u);
    const uint32_t offset = uint32_t(out.size());
    U32(out, 0x04034b50);
    U16(out, 20); U16(out, 0x0800); U16(out, 0); U16(out, 0); U16(out, 0);
    U32(out, crc); U32(out, m.data.size()); U32(out, m.data.size());
    U16(out, name.size()); U16(out, 0);
    out += name;
    out += m.data;
    U32(dir, 0x02014b50);
    U16(dir, 20); U16(dir, 20); U16(dir, 0x0800); U16(dir, 0); U16(dir, 0); U16(dir, 0);
    U32(dir, crc); U32(dir, m.data.size()); U32(dir, m.data.size());
    U16(dir, name.size()); U16(dir, 0); U16(dir, 0); U16(dir, 0); U16(dir, 0);
    U32(dir, 0); U32(dir, offset);
    dir += name;
  }
  const uint32_t dirOffset = uint32_t(out.size());
  out += dir;
  U32(out, 0x06054b50);
  U16(out, 0); U16(out, 0); U16(out, members.size()); U16(out, members.size());
  U32(out, dir.size()); U32(out, dirOffset); U16(out, 0);
  return out;
}
}  // namespace ZipFixture
