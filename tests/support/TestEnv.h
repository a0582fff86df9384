#pragma once
#include <QString>

// Every test process runs with its own temporary registry, configuration and data folders
// (set up by the shared test main before any test runs).
namespace TestEnv {
// Root of this process's temporary tree; removed when the process ends.
QString root();
// A new, empty folder under root() for one test; `name` only makes it easier to read.
QString newFolder(const QString &name = QString());
// Writes `data` to `path` (creating folders); returns false on failure.
bool writeFile(const QString &path, const QByteArray &data);
QByteArray readFile(const QString &path);
}  // namespace TestEnv
