// Registry hives: any bytes as a hive file read as far as they parse, never crash a reader, and
// survive a write: after one value is written, every key and value that was readable before still
// reads the same, and the written value reads back.
#include <QMap>

#include "fuzz/FuzzSupport.h"
#include "platform/os/Registry.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  Fuzz::Init(argc, argv);
  return 0;
}

namespace {

constexpr int kMaxKeys = 100;

// Every key below `path` (absolute, "\" separated) with its values as "type:data", by names
// folded to one letter case (as the registry compares them).
void Collect(const QString &path, QMap<QString, QString> &out, int &keys) {
  if (++keys > kMaxKeys) return;
  TRegistry reg(HKEY_CURRENT_USER);
  if (!reg.OpenKeyReadOnly("\\" + path)) return;
  const QString folded = path.toCaseFolded();
  out.insert(folded + "\\", QString());
  for (const QString &name : reg.GetValueNames()) {
    QString v;
    switch (reg.GetDataType(name)) {
      case rdString:
      case rdExpandString: v = "s:" + reg.ReadString(name); break;
      case rdInteger: v = "i:" + QString::number(reg.ReadInteger(name)); break;
      case rdBinary: v = "b:" + QString::fromLatin1(reg.ReadBinaryData(name).toHex()); break;
      case rdUnknown: v = "?"; break;
    }
    out.insert(folded + "\\" + name.toCaseFolded(), v);
  }
  for (const QString &sub : reg.GetKeyNames())
    Collect(path.isEmpty() ? sub : path + "\\" + sub, out, keys);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  const QString hive = TRegistry::HiveFile(HKEY_CURRENT_USER);
  Fuzz::CleanFolder("registry");
  Fuzz::WriteFile(hive, bytes);

  QMap<QString, QString> before;
  int keys = 0;
  Collect(QString(), before, keys);
  if (keys > kMaxKeys) return 0;  // too large to compare whole; read without a crash is enough

  TRegistry reg(HKEY_CURRENT_USER);
  FUZZ_CHECK(reg.OpenKey("\\Software\\Olvaren\\Fuzz", true), QString());
  reg.WriteString("Written", "value");
  QMap<QString, QString> after;
  keys = 0;
  Collect(QString(), after, keys);
  const QString written = QStringLiteral("software\\olvaren\\fuzz\\written");
  FUZZ_CHECK(after.value(written) == "s:value", after.keys().join(' '));
  for (auto it = before.begin(); it != before.end(); ++it) {
    if (it.key() == written) continue;
    FUZZ_CHECK(after.contains(it.key()) && after.value(it.key()) == it.value(),
               it.key() + " = " + it.value() + " -> " + after.value(it.key(), "<gone>"));
  }
  return 0;
}
