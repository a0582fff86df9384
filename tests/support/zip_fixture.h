#pragma once
// Builds small zip archives in memory for the package tests (stored members, real CRC-32).
#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace ZipFixture {
struct Member {
  QString name;
  QByteArray data;
  bool badCrc = false;
};
QByteArray Make(const std::vector<Member> &members);
}  // namespace ZipFixture
