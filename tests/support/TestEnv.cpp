/*
 * Keeps the root path of the process's temporary tree and creates folders and files; rootRef must
 * be assigned before newFolder is used.
 */
#include "support/TestEnv.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TestEnv {

QString &rootRef() {
  static QString r;
  return r;
}

QString root() { return rootRef(); }

QString newFolder(const QString &name) {
  static QAtomicInt counter;
  // The counter keeps paths apart even for equal names: two calls with "bus" can give t0-bus and
  // t1-bus.
  const QString dir = root() + "/t" + QString::number(counter.fetchAndAddRelaxed(1)) +
                      (name.isEmpty() ? QString() : "-" + name);
  QDir().mkpath(dir);
  return dir;
}

bool writeFile(const QString &path, const QByteArray &data) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(data) == data.size();
}

QByteArray readFile(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

}  // namespace TestEnv
