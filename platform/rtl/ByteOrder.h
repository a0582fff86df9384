#pragma once
// Little-endian fields of binary file formats (zip archives, cursors, icons), read with bounds
// checks by the readers and written by the generators and test fixtures.

#include <QByteArray>
#include <cstdint>

namespace ByteOrder {

// True when `len` bytes from `at` lie inside `d`.
inline bool fits(const QByteArray &d, qint64 at, qint64 len) {
  return at >= 0 && len >= 0 && at <= d.size() && len <= d.size() - at;
}
// Callers check fits() first.
inline uint16_t u16(const QByteArray &d, qint64 at) {
  return uint16_t(uint8_t(d[at]) | uint8_t(d[at + 1]) << 8);
}
inline uint32_t u32(const QByteArray &d, qint64 at) {
  return uint32_t(uint8_t(d[at])) | uint32_t(uint8_t(d[at + 1])) << 8 |
         uint32_t(uint8_t(d[at + 2])) << 16 | uint32_t(uint8_t(d[at + 3])) << 24;
}

inline void put16(QByteArray &b, uint32_t v) {
  b.append(char(v & 0xff));
  b.append(char((v >> 8) & 0xff));
}
inline void put32(QByteArray &b, uint32_t v) {
  put16(b, v & 0xffff);
  put16(b, v >> 16);
}

}  // namespace ByteOrder
