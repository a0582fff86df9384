#include "platform/os/Registry.h"

#include <QDir>
#include <QLockFile>
#include <QProcessEnvironment>

#include "platform/rtl/IniFiles.h"

#include <memory>
#include <vector>

namespace {

// These numbers are stored in the files. Parse accepts the range from the first to the last, so a
// new type must extend that check.
enum : int { kRegSz = 1, kRegExpandSz = 2, kRegBinary = 3, kRegDword = 4 };

constexpr qint64 kMaxHiveSize = 16 * 1024 * 1024;
// Written as the first line of a file. Parse does not check it; the line matches neither the K nor
// the V form and is skipped.
const char kHeader[] = "OLVAREN-REGISTRY 1";

const QString kShellFolders =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
const QString kRunKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");

// ---------------------------------------------------------------------------------------------
// The hive in memory

struct RegValue {
  QString name;
  int type = kRegSz;
  // The form depends on the type: UTF-8 text for both string types, decimal digits for kRegDword,
  // the plain bytes for kRegBinary.
  QByteArray data;
  bool virtualValue = false;  // supplied by the system, not stored
};

struct RegKey {
  QString name;
  std::vector<RegValue> values;
  // Held by pointer so that a RegKey keeps its address when the list grows. Values are held
  // directly, so a pointer from Value() lasts only until `values` changes.
  std::vector<std::unique_ptr<RegKey>> subs;

  RegKey *Sub(const QString &n) const {
    for (const auto &k : subs)
      if (SameText(k->name, n)) return k.get();
    return nullptr;
  }
  RegKey *SubOrCreate(const QString &n) {
    if (RegKey *k = Sub(n)) return k;
    subs.push_back(std::make_unique<RegKey>());
    subs.back()->name = n;
    return subs.back().get();
  }
  RegValue *Value(const QString &n) {
    for (RegValue &v : values)
      if (SameText(v.name, n)) return &v;
    return nullptr;
  }
  const RegValue *Value(const QString &n) const {
    for (const RegValue &v : values)
      if (SameText(v.name, n)) return &v;
    return nullptr;
  }
  // Counts any subkey, even one with nothing but supplied values; SerializeKey therefore pairs
  // this test with IsVirtualOnly.
  bool HasStoredContent() const {
    for (const RegValue &v : values)
      if (!v.virtualValue) return true;
    return !subs.empty();
  }
};

// Accepts both separators and drops empty parts: "/A//B\" gives A and B. An empty path gives an
// empty list, which Find and Create take as the root.
QStringList SplitPath(const QString &path) {
  QString p = path;
  p.replace(QChar('/'), QChar('\\'));
  return p.split(QChar('\\'), Qt::SkipEmptyParts);
}

// Tokens: percent-encoded UTF-8; "-" alone is the empty text.
QByteArray Encode(const QByteArray &raw) {
  if (raw.isEmpty()) return "-";
  QByteArray out;
  static const char hex[] = "0123456789ABCDEF";
  for (char ch : raw) {
    // Unsigned, because a negative char would fail the range test and then index `hex` below its
    // start.
    const unsigned char c = static_cast<unsigned char>(ch);
    // Spaces and control bytes are escaped because they separate fields and lines: "a b" becomes
    // "a%20b". "-" is escaped so that a real dash, "%2D", differs from the mark for empty text.
    if (c > 0x20 && c < 0x7F && c != '%' && c != '-') {
      out.append(char(c));
    } else {
      out.append('%');
      out.append(hex[c >> 4]);
      out.append(hex[c & 15]);
    }
  }
  return out;
}

bool Decode(const QByteArray &token, QByteArray &out) {
  out.clear();
  if (token == "-") return true;
  for (qsizetype i = 0; i < token.size(); ++i) {
    const char c = token[i];
    if (c != '%') {
      out.append(c);
      continue;
    }
    // Both hex digits must be there: "%2" has size 2 and fails at i = 0, "%2D" has size 3 and
    // passes.
    if (i + 2 >= token.size()) return false;
    bool ok = false;
    const int v = token.mid(i + 1, 2).toInt(&ok, 16);
    if (!ok) return false;
    out.append(char(v));
    i += 2;
  }
  return true;
}

class Hive {
 public:
  RegKey root;
  bool readable = true;  // false: the file exists but could not be read

  // Never creates anything; null means that some level is missing. The result points into this
  // hive and must not outlive it.
  RegKey *Find(const QStringList &path) const {
    const RegKey *k = &root;
    for (const QString &c : path) {
      k = k->Sub(c);
      if (!k) return nullptr;
    }
    return const_cast<RegKey *>(k);
  }
  // Adds every missing level and leaves existing ones alone, so repeating it changes nothing.
  RegKey *Create(const QStringList &path) {
    RegKey *k = &root;
    for (const QString &c : path) k = k->SubOrCreate(c);
    return k;
  }

  // Reads line by line: "K path" selects a key, and each "V name type data" after it adds a value
  // there. A damaged line costs only itself or, for a K line, its values. Repeated K lines for one
  // key merge.
  void Parse(const QByteArray &bytes) {
    const QList<QByteArray> lines = bytes.split('\n');
    RegKey *current = nullptr;
    for (QByteArray line : lines) {
      if (line.endsWith('\r')) line.chop(1);
      const QList<QByteArray> t = line.split(' ');
      QByteArray a, b;
      if (t.size() == 2 && t[0] == "K") {
        if (!Decode(t[1], a)) {
          // Without this the values that follow would land in the previous key.
          current = nullptr;
          continue;
        }
        current = Create(SplitPath(QString::fromUtf8(a)));
      } else if (t.size() == 4 && t[0] == "V" && current) {
        bool ok = false;
        const int type = t[2].toInt(&ok);
        if (!ok || type < kRegSz || type > kRegDword) continue;
        if (!Decode(t[1], a) || !Decode(t[3], b)) continue;
        // ReadInteger converts the digits without an error check, so text that is no number is
        // refused here.
        if (type == kRegDword) {
          bool okNum = false;
          b.toLongLong(&okNum);
          if (!okNum) continue;
        }
        const QString name = QString::fromUtf8(a);
        if (current->Value(name)) continue;  // the first one answers
        current->values.push_back(RegValue{name, type, b, false});
      }
      // Anything else (the header, damage) is skipped.
    }
  }

  QByteArray Serialize() const {
    QByteArray out(kHeader);
    out.append('\n');
    SerializeKey(root, QString(), out);
    return out;
  }

 private:
  static void SerializeKey(const RegKey &k, const QString &path, QByteArray &out) {
    // A key gets its own K line when it has stored values or is a leaf. Other keys are implied by
    // the paths below them: A with nothing but subkey B is written as "K A\B" alone.
    bool anyStored = false;
    for (const RegValue &v : k.values) anyStored = anyStored || !v.virtualValue;
    // The root's own values go under the empty path ("K -"), which reads back as the root.
    if (path.isEmpty() ? anyStored : (anyStored || k.subs.empty())) {
      out.append("K ").append(Encode(path.toUtf8())).append('\n');
      for (const RegValue &v : k.values) {
        if (v.virtualValue) continue;
        out.append("V ").append(Encode(v.name.toUtf8())).append(' ');
        out.append(QByteArray::number(v.type)).append(' ').append(Encode(v.data)).append('\n');
      }
    }
    for (const auto &s : k.subs) {
      // Drops a leaf that holds only supplied values. An empty key made by the program fails
      // IsVirtualOnly and is kept.
      if (!s->HasStoredContent() && IsVirtualOnly(*s)) continue;
      SerializeKey(*s, path.isEmpty() ? s->name : path + QChar('\\') + s->name, out);
    }
  }
  static bool IsVirtualOnly(const RegKey &k) {
    // A key that holds only supplied values (and such keys) need not be stored.
    for (const RegValue &v : k.values)
      if (!v.virtualValue) return false;
    // A key with neither values nor subkeys ends up false here, which is what keeps empty keys in
    // the file.
    bool anyVirtual = !k.values.empty();
    for (const auto &s : k.subs) {
      if (!IsVirtualOnly(*s)) return false;
      anyVirtual = true;
    }
    return anyVirtual;
  }
};

QString ConfigHome() {
  const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
  // The variable must hold an absolute path; a relative one is ignored in favour of ~/.config.
  if (!xdg.isEmpty() && xdg.startsWith('/')) return QString::fromLocal8Bit(xdg);
  return QDir::homePath() + QStringLiteral("/.config");
}

QString RootName(HKEY root) {
  switch (root) {
    case HKEY_CLASSES_ROOT:
      return QStringLiteral("HKEY_CLASSES_ROOT");
    case HKEY_CURRENT_USER:
      return QStringLiteral("HKEY_CURRENT_USER");
    case HKEY_LOCAL_MACHINE:
      return QStringLiteral("HKEY_LOCAL_MACHINE");
    default:
      // The empty name marks a root without a hive file; callers test for it to refuse such roots.
      return QString();
  }
}

// Loads a hive with the values the system supplies.
std::unique_ptr<Hive> LoadHive(HKEY root) {
  auto hive = std::make_unique<Hive>();
  const QString file = TRegistry::HiveFile(root);
  if (file.isEmpty()) return hive;
  // A missing file is a normal empty hive. A directory in its place is sent to the read as well,
  // instead of passing for a missing file.
  if (FileExists(file) || DirectoryExists(file)) {
    try {
      hive->Parse(ReadFileBytes(file, kMaxHiveSize));
    } catch (const Exception &) {
      // The tree stays empty, so readers find no stored keys, while ChangeHive sees the flag and
      // refuses to save over the file.
      hive->readable = false;
    }
  }
  if (root == HKEY_CURRENT_USER) {
    RegKey *k = hive->Create(SplitPath(kShellFolders));
    // A stored AppData wins over the supplied one. The supplied value is marked virtual, so saving
    // the hive does not write it.
    if (!k->Value(QStringLiteral("AppData")))
      k->values.push_back(
          RegValue{QStringLiteral("AppData"), kRegSz, ConfigHome().toUtf8(), true});
  }
  return hive;
}

// Runs `change` on the hive of `root` under the hive's lock and saves it. False when the hive
// cannot be locked, read or written, or when `change` returns false.
template <class F>
bool ChangeHive(HKEY root, F change) {
  const QString file = TRegistry::HiveFile(root);
  if (file.isEmpty()) return false;
  // Comes before the lock, whose file lies in the same folder.
  if (!ForceDirectories(TRegistry::Folder())) return false;
  QLockFile lock(file + QStringLiteral(".lock"));
  // A lock older than 10 seconds may be taken over, so `change` has to be quick. Waiting for the
  // lock ends after 5 seconds. The destructor releases it on every return below.
  lock.setStaleLockTime(10000);
  if (!lock.tryLock(5000)) return false;
  // Loaded only once the lock is held; a tree read earlier could lack another process's change,
  // and saving it would undo that change.
  std::unique_ptr<Hive> hive = LoadHive(root);
  if (!hive->readable) return false;  // never replace a hive that could not be read
  // A refusal leaves the file untouched, so deleting something absent writes nothing.
  if (!change(*hive)) return false;
  RemoveStaleSaveFiles(file);
  try {
    WriteFileAtomic(file, hive->Serialize());
  } catch (const Exception &) {
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// The desktop's autostart entries mirror the Run values.

bool IsRunKey(HKEY root, const QStringList &path) {
  // Matches the Run key itself, not keys below it, and only under the machine root.
  return root == HKEY_LOCAL_MACHINE && SameText(path.join(QChar('\\')), kRunKey);
}

QString AutostartFile(const QString &valueName) {
  // Turns a value name into a plain ASCII file name: "My App" gives My_App.desktop. A leading dot
  // would make a hidden file, so ".x" gives run.x.desktop, and an empty name gives run.desktop.
  QString safe;
  for (QChar c : valueName)
    safe += (c.isLetterOrNumber() && c.unicode() < 128) || c == '-' || c == '_' || c == '.'
                ? c
                : QChar('_');
  if (safe.isEmpty() || safe.startsWith(QChar('.'))) safe.prepend(QStringLiteral("run"));
  return ConfigHome() + QStringLiteral("/autostart/") + safe + QStringLiteral(".desktop");
}

// One argument of an Exec line: quoted, with the characters the format reserves escaped, then
// escaped again for the key file's string rules.
QString ExecArg(const QString &arg) {
  QString q;
  for (QChar c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') q += QChar('\\');
    q += c;
  }
  // A single percent sign would start a field code in an Exec line.
  q.replace(QChar('%'), QStringLiteral("%%"));
  // Must follow the loop, because the backslashes added there need doubling too: $ becomes \$ and
  // then \\$, and one backslash ends up as four.
  q.replace(QChar('\\'), QStringLiteral("\\\\"));
  return QChar('"') + q + QChar('"');
}

void WriteAutostart(const QString &valueName, const QString &command) {
  // The command is "<program>" args... or program args...
  QString rest = IniSafeText(command).trimmed();
  QString program;
  if (rest.startsWith(QChar('"'))) {
    // Without a closing quote the whole remainder is the program. Otherwise "/opt/my app/run" -min
    // splits into the quoted path and the argument -min.
    const int close = int(rest.indexOf(QChar('"'), 1));
    program = close < 0 ? rest.mid(1) : rest.mid(1, close - 1);
    rest = close < 0 ? QString() : rest.mid(close + 1);
  } else {
    // An unquoted program ends at the first space, so a path with spaces has to be quoted.
    const int sp = int(rest.indexOf(QChar(' ')));
    program = sp < 0 ? rest : rest.left(sp);
    rest = sp < 0 ? QString() : rest.mid(sp + 1);
  }
  if (program.isEmpty()) return;
  QString exec = ExecArg(program);
  for (const QString &a : rest.split(QChar(' '), Qt::SkipEmptyParts)) exec += QChar(' ') + ExecArg(a);
  QString name = IniSafeText(valueName);
  // Name and command are filled in by one arg() call, so a "%2" inside the name stays text;
  // chained calls would take it for a placeholder.
  const QByteArray text = QStringLiteral(
                              "[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n"
                              "X-GNOME-Autostart-enabled=true\n")
                              .arg(name, exec)
                              .toUtf8();
  const QString file = AutostartFile(valueName);
  // Failures here and below are dropped: the value is already stored in the hive, and Write still
  // succeeds.
  if (!ForceDirectories(ExtractFileDir(file))) return;
  try {
    WriteFileAtomic(file, text);
  } catch (const Exception &) {
  }
}

void RemoveAutostart(const QString &valueName) { DeleteFile(AutostartFile(valueName)); }

ERegistryException SetError(const QString &name) {
  return ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
}
ERegistryException GetError(const QString &name) {
  return ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(name));
}
ERegistryException TypeError(const QString &name) {
  return ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TRegistry

TRegistry::TRegistry() : root_(HKEY_CURRENT_USER) {}
TRegistry::TRegistry(HKEY root) : root_(root) {}
TRegistry::~TRegistry() = default;

QString TRegistry::Folder() {
  // Read at every call, so a changed variable applies from the next access. It replaces the whole
  // folder path, not just its base.
  const QByteArray dir = qgetenv("OLVAREN_REGISTRY_DIR");
  if (!dir.isEmpty()) return ExcludeTrailingPathDelimiter(QString::fromLocal8Bit(dir));
  return ConfigHome() + QStringLiteral("/Olvaren/registry");
}

QString TRegistry::HiveFile(HKEY root) {
  const QString name = RootName(root);
  if (name.isEmpty()) return QString();
  return Folder() + QChar('/') + name + QStringLiteral(".reg");
}

void TRegistry::SetRootKey(HKEY root) {
  // The open path belongs to the old root, so it is dropped with it.
  CloseKey();
  root_ = root;
}

QString TRegistry::Resolve(const QString &key) const {
  QString k = key;
  k.replace(QChar('/'), QChar('\\'));
  QStringList parts;
  // A leading separator makes the path absolute; otherwise it continues the open key. With A\B
  // open, "C" gives A\B\C and "\C" gives C.
  if (!k.startsWith(QChar('\\')) && open_) parts = SplitPath(currentPath_);
  parts += SplitPath(k);
  return parts.join(QChar('\\'));
}

bool TRegistry::OpenKey(const QString &key, bool canCreate) {
  if (RootName(root_).isEmpty()) return false;
  const QString path = Resolve(key);
  const QStringList parts = SplitPath(path);
  // Checked without the lock, so opening an existing key writes nothing. If another process
  // creates the key in between, Create below simply finds it.
  bool exists = LoadHive(root_)->Find(parts) != nullptr;
  if (!exists) {
    if (!canCreate) return false;
    if (!ChangeHive(root_, [&](Hive &h) {
          h.Create(parts);
          return true;
        }))
      return false;
  }
  // Set only after success; a failed open leaves the key that was open before in place.
  open_ = true;
  readOnly_ = false;
  currentPath_ = path;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const QString &key) {
  if (RootName(root_).isEmpty()) return false;
  const QString path = Resolve(key);
  if (!LoadHive(root_)->Find(SplitPath(path))) return false;
  open_ = true;
  // Write, DeleteValue and CreateKey refuse while this is set; OpenKey, CloseKey and SetRootKey
  // clear it.
  readOnly_ = true;
  currentPath_ = path;
  return true;
}

void TRegistry::CloseKey() {
  open_ = false;
  readOnly_ = false;
  currentPath_.clear();
}

QString TRegistry::ReadString(const QString &name) const {
  if (!open_) return QString();
  // Kept in a variable because `k` and `v` point into the hive.
  auto hive = LoadHive(root_);
  const RegKey *k = hive->Find(SplitPath(currentPath_));
  const RegValue *v = k ? k->Value(name) : nullptr;
  // A missing value reads as empty text, unlike in ReadInteger and ReadBinaryData, which throw. A
  // value of another type throws in all three.
  if (!v) return QString();
  if (v->type != kRegSz && v->type != kRegExpandSz) throw TypeError(name);
  // An expandable string comes back as stored, with its variables unexpanded.
  return QString::fromUtf8(v->data);
}

int32_t TRegistry::ReadInteger(const QString &name) const {
  if (!open_) throw GetError(name);
  auto hive = LoadHive(root_);
  const RegKey *k = hive->Find(SplitPath(currentPath_));
  const RegValue *v = k ? k->Value(name) : nullptr;
  if (!v) throw GetError(name);
  if (v->type != kRegDword) throw TypeError(name);
  // Goes through the unsigned type to get the sign back: -1 is stored as 4294967295, which is
  // 0xFFFFFFFF and becomes -1 again.
  return static_cast<int32_t>(static_cast<uint32_t>(v->data.toLongLong()));
}

bool TRegistry::ReadBool(const QString &name) const { return ReadInteger(name) != 0; }

QByteArray TRegistry::ReadBinaryData(const QString &name) const {
  if (!open_) throw GetError(name);
  auto hive = LoadHive(root_);
  const RegKey *k = hive->Find(SplitPath(currentPath_));
  const RegValue *v = k ? k->Value(name) : nullptr;
  if (!v) throw GetError(name);
  if (v->type != kRegBinary) throw TypeError(name);
  return v->data;
}

void TRegistry::Write(const QString &name, int type, const QByteArray &data) {
  if (!open_ || readOnly_) throw SetError(name);
  const QStringList parts = SplitPath(currentPath_);
  // A value stored as it is already needs no new hive on disk (every start writes its
  // registration again: each save of the hive waits for the disk).
  const auto stored = [&] {
    const std::unique_ptr<Hive> hive = LoadHive(root_);
    const RegKey *k = hive->readable ? hive->Find(parts) : nullptr;
    const RegValue *v = k ? k->Value(name) : nullptr;
    return v && !v->virtualValue && v->type == type && v->data == data;
  };
  const bool ok = stored() || ChangeHive(root_, [&](Hive &h) {
    RegKey *k = h.Create(parts);
    if (RegValue *v = k->Value(name)) {
      v->type = type;
      v->data = data;
      v->virtualValue = false;
    } else {
      k->values.push_back(RegValue{name, type, data, false});
    }
    return true;
  });
  if (!ok) throw SetError(name);
  if (IsRunKey(root_, parts)) {
    if (type == kRegSz || type == kRegExpandSz)
      WriteAutostart(name, QString::fromUtf8(data));
    else
      RemoveAutostart(name);
  }
}

void TRegistry::WriteString(const QString &name, const QString &value) {
  Write(name, kRegSz, value.toUtf8());
}

void TRegistry::WriteExpandString(const QString &name, const QString &value) {
  Write(name, kRegExpandSz, value.toUtf8());
}

void TRegistry::WriteInteger(const QString &name, int32_t value) {
  // Stored as unsigned decimal digits, the form Parse checks and ReadInteger turns back.
  Write(name, kRegDword, QByteArray::number(static_cast<uint32_t>(value)));
}

void TRegistry::WriteBool(const QString &name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteBinaryData(const QString &name, const QByteArray &value) {
  Write(name, kRegBinary, value);
}

// Supplied values count as existing too, since the lookup sees the hive as loaded.
bool TRegistry::ValueExists(const QString &name) const { return GetDataType(name) != rdUnknown; }

TRegDataType TRegistry::GetDataType(const QString &name) const {
  if (!open_) return rdUnknown;
  auto hive = LoadHive(root_);
  const RegKey *k = hive->Find(SplitPath(currentPath_));
  const RegValue *v = k ? k->Value(name) : nullptr;
  if (!v) return rdUnknown;
  switch (v->type) {
    case kRegSz:
      return rdString;
    case kRegExpandSz:
      return rdExpandString;
    case kRegDword:
      return rdInteger;
    case kRegBinary:
      return rdBinary;
    default:
      return rdUnknown;
  }
}

bool TRegistry::DeleteValue(const QString &name) {
  if (!open_ || readOnly_) return false;
  const QStringList parts = SplitPath(currentPath_);
  const bool ok = ChangeHive(root_, [&](Hive &h) {
    RegKey *k = h.Find(parts);
    if (!k) return false;
    const auto before = k->values.size();
    std::erase_if(k->values, [&](const RegValue &v) { return SameText(v.name, name); });
    // False when nothing matched, which makes ChangeHive skip the save and this method report
    // failure.
    return k->values.size() != before;
  });
  if (ok && IsRunKey(root_, parts)) RemoveAutostart(name);
  return ok;
}

QStringList TRegistry::GetValueNames() const {
  QStringList names;
  if (!open_) return names;
  auto hive = LoadHive(root_);
  if (const RegKey *k = hive->Find(SplitPath(currentPath_)))
    for (const RegValue &v : k->values) names << v.name;
  return names;
}

void TRegistry::GetValueNames(TStringList &strings) const {
  // Cleared first, so with no key open the caller gets an empty list, not its old contents.
  strings.Clear();
  for (const QString &n : GetValueNames()) strings.Add(n);
}

bool TRegistry::KeyExists(const QString &key) const {
  if (RootName(root_).isEmpty()) return false;
  // Needs no open key; the path then starts at the root.
  return LoadHive(root_)->Find(SplitPath(Resolve(key))) != nullptr;
}

bool TRegistry::CreateKey(const QString &key) {
  if (RootName(root_).isEmpty() || readOnly_) return false;
  const QStringList parts = SplitPath(Resolve(key));
  // An empty path is the root, which cannot be created. A key that already exists gives true.
  if (parts.isEmpty()) return false;
  return ChangeHive(root_, [&](Hive &h) {
    h.Create(parts);
    return true;
  });
}

bool TRegistry::DeleteKey(const QString &key) {
  if (RootName(root_).isEmpty()) return false;
  const QStringList parts = SplitPath(Resolve(key));
  if (parts.isEmpty()) return false;
  const bool ok = ChangeHive(root_, [&](Hive &h) {
    // The key is removed from its parent's list, and its whole subtree is destroyed with it.
    RegKey *parent = h.Find(parts.mid(0, parts.size() - 1));
    if (!parent) return false;
    const auto before = parent->subs.size();
    std::erase_if(parent->subs,
                  [&](const std::unique_ptr<RegKey> &k) { return SameText(k->name, parts.last()); });
    return parent->subs.size() != before;
  });
  if (ok && open_) {
    // Close the open key when it was the deleted key or lay below it.
    const QStringList cur = SplitPath(currentPath_);
    // With A\B deleted, an open A\B\C is long enough and matches in both parts, so it is closed;
    // an open A is shorter and stays open.
    bool below = cur.size() >= parts.size();
    for (int i = 0; below && i < parts.size(); ++i) below = SameText(cur[i], parts[i]);
    if (below) CloseKey();
  }
  return ok;
}

// Lists direct subkeys only, by the names they were created with.
QStringList TRegistry::GetKeyNames() const {
  QStringList names;
  if (!open_) return names;
  auto hive = LoadHive(root_);
  if (const RegKey *k = hive->Find(SplitPath(currentPath_)))
    for (const auto &s : k->subs) names << s->name;
  return names;
}

void TRegistry::GetKeyNames(TStringList &strings) const {
  strings.Clear();
  for (const QString &n : GetKeyNames()) strings.Add(n);
}

// Loads the hive like any other read; false when no key is open.
bool TRegistry::HasSubKeys() const { return !GetKeyNames().isEmpty(); }
