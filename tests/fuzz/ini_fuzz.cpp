// Ini files: any bytes parse; the written form is a fixed point of reading and writing; profile
// reads keep their value bound; a value, key or section written from outside text never changes
// another entry (no line injection).
#include <QStringList>
#include <algorithm>

#include "fuzz/FuzzSupport.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  Fuzz::Init(argc, argv);
  return 0;
}

namespace {
// Every section and key as the readers see them: "section\nkey\nvalue" for the first key of a
// name in the first section of a name (later ones are not seen). The writer turns NUL characters
// into blanks (as it does CR and LF), which may make two names one; `asWritten` looks at the
// names and values that way.
QStringList Readable(const TIniData &d, bool asWritten = false) {
  auto norm = [&](QString t) {
    if (asWritten) t.replace(QChar(0), QChar(' '));
    return t;
  };
  QStringList out, sections;
  for (const TIniData::Section &s : d.Sections()) {  // a copy, in file order
    const QString name = norm(s.name).toCaseFolded();
    if (sections.contains(name)) continue;
    sections << name;
    QStringList keys;
    for (const TIniData::Entry &e : s.entries) {
      if (!e.isPair) continue;
      const QString key = norm(e.key).toCaseFolded();
      if (keys.contains(key)) continue;
      keys << key;
      if (!asWritten) {
        // The readers answer the first key of a name in the first section of a name.
        const std::optional<QString> found = d.Find(s.name, e.key);
        FUZZ_CHECK(found && *found == e.value, s.name + " / " + e.key);
      }
      out << name + "\n" + key + "\n" + norm(e.value);
    }
  }
  return out;
}

// The first entry in which two such lists differ, for the report.
QString Difference(const QStringList &a, const QStringList &b) {
  for (const QString &e : a)
    if (!b.contains(e)) return "only before: " + QString(e).replace('\n', " | ");
  for (const QString &e : b)
    if (!a.contains(e)) return "only after: " + QString(e).replace('\n', " | ");
  return "order";
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

  TIniData d;
  d.Parse(bytes);
  const QByteArray once = d.Serialize();
  TIniData again;
  again.Parse(once);
  FUZZ_CHECK(again.Serialize() == once, QString::fromUtf8(once.left(200)));
  FUZZ_CHECK(Readable(again) == Readable(d, true), Difference(Readable(d, true), Readable(again)));

  TIniData profile;
  profile.Parse(bytes, true, TIniFile::MaxValueLength);
  for (const TIniData::Section &s : profile.Sections())
    for (const TIniData::Entry &e : s.entries)
      FUZZ_CHECK(!e.isPair || e.value.size() <= TIniFile::MaxValueLength, e.key);

  // A program writes a value from outside (a unit name, a skin path, an automation put) under one
  // of its own sections and keys: the first byte chooses them, the rest of the input is the value.
  if (size >= 1) {
    static const char *const sections[] = {"Options", "Units1", "Units12", "options"};
    static const char *const keys[] = {"Name", "skinPath", "X", "name"};
    const QString section = QString::fromLatin1(sections[data[0] & 3]);
    const QString key = QString::fromLatin1(keys[(data[0] >> 2) & 3]);
    const QString value = QString::fromUtf8(bytes.mid(1));
    TMemIniFile ini{QString()};
    ini.SetText(bytes);
    TIniData before;
    before.Parse(ini.Text());
    ini.WriteString(section, key, value);
    TIniData after;
    after.Parse(ini.Text());
    const std::optional<QString> written = after.Find(section, key);
    FUZZ_CHECK(written && *written == Trim(IniSafeText(value)), value.left(200));
    // In memory, before any save, the value reads back as it was written.
    FUZZ_CHECK(ini.ReadString(section, key, QString()) == IniSafeText(value), value.left(200));
    // No other entry changed, and none appeared.
    const QString mine = section.toCaseFolded() + "\n" + key.toCaseFolded() + "\n";
    auto others = [&](const TIniData &d) {
      QStringList l = Readable(d);
      l.erase(std::remove_if(l.begin(), l.end(), [&](const QString &e) { return e.startsWith(mine); }),
              l.end());
      return l;
    };
    FUZZ_CHECK(others(after) == others(before), Difference(others(before), others(after)));
  }
  return 0;
}
