#pragma once
// What every fuzz target shares: a private temporary tree for the registry, the configuration and
// data folders (as the tests have), the Qt application on the offscreen platform, and the check
// that turns a broken promise into a crash that libFuzzer records with its input.
#include <QByteArray>
#include <QString>

namespace Fuzz {

// Sets up the environment and the application; call it from LLVMFuzzerInitialize.
void Init(int *argc, char ***argv);
// The temporary root (removed when the process ends).
QString Root();
// An empty folder `name` under the root: made, or emptied when it exists (reused per input).
QString CleanFolder(const QString &name);
bool WriteFile(const QString &path, const QByteArray &data);
QByteArray ReadFile(const QString &path);
// Every path under `folder`, relative to it, sorted (folders end in '/').
QStringList Tree(const QString &folder);

// Reports the broken check with `detail` and aborts (libFuzzer keeps the input).
[[noreturn]] void Fail(const char *check, const char *file, int line, const QString &detail);

}  // namespace Fuzz

#define FUZZ_CHECK(cond, detail)                                        \
  do {                                                                  \
    if (!(cond)) ::Fuzz::Fail(#cond, __FILE__, __LINE__, (detail));     \
  } while (0)
