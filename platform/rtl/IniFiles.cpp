/*
 * Turns ini bytes into ordered sections and entries, answers lookups on them and writes them back
 * as text. Loading goes through LoadInto, which fetches the bytes and lets Parse decode and split
 * them; a failure is kept as a message instead of being thrown. The read methods of both file
 * classes answer from the data held in memory. TMemIniFile gathers edits there until UpdateFile,
 * while TIniFile passes each edit through a short-lived TMemIniFile and then reloads its own view.
 * The section list and its index must change together, since the index stores positions in the
 * list.
 */
#include "platform/rtl/IniFiles.h"

#include <QStringDecoder>

#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------------------------------------
// Text decoding

namespace {

// Windows-1252 code points of 0x80..0x9F (0 where the code page has no character: kept as the
// C1 control of the same number).
const char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Tries the bytes as UTF-8 as a whole and, after one bad sequence anywhere, decodes them all again
// byte by byte. In that second pass 0x80 becomes U+20AC through the table, while 0x81 has a 0
// there and becomes U+0081.
QString DecodeIniBytes(const QByteArray &bytes) {
  QByteArray b = bytes;
  if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
  // Stateless makes a sequence cut off at the end of the bytes count as an error, instead of being
  // held back for a next call.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(b);
  if (!utf8.hasError()) return text;
  text.clear();
  text.reserve(b.size());
  for (char ch : b) {
    // char may be signed, so without the cast bytes from 0x80 up would be negative and miss the
    // range test below.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 0x80 && c <= 0x9F && kCp1252High[c - 0x80] != 0)
      text += QChar(kCp1252High[c - 0x80]);
    else
      text += QChar(char16_t(c));
  }
  return text;
}

// Takes off one outer pair only: ''a'' becomes 'a'. The size test keeps a lone quote character
// from matching itself as both ends.
QString StripQuotes(const QString &v) {
  if (v.size() >= 2) {
    const QChar first = v.front(), last = v.back();
    if ((first == '"' || first == '\'') && first == last) return v.mid(1, v.size() - 2);
  }
  return v;
}

// An '=' left in a key would move the split at the next Parse: key "a=b" with value "c" would come
// back as key "a" with value "b=c".
QString SafeKey(const QString &s) {
  QString r = IniSafeText(s);
  r.replace(QChar('='), QChar('_'));
  return r;
}

}  // namespace

// Replaces one character by one, so the length stays the same. A value "x", LF, "[y]" becomes "x
// [y]" and cannot start a section when read back.
QString IniSafeText(const QString &s) {
  QString r = s;
  for (QChar &c : r)
    if (c == '\r' || c == '\n' || c.unicode() == 0) c = QChar(' ');
  return r;
}

// ---------------------------------------------------------------------------------------------
// TIniData

namespace {
bool SameName(const QString &a, const QString &b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}
}  // namespace

// Needed after sections are removed, because later ones move down. Inserting only absent names
// keeps the first of duplicates: A, B, a gives a=0 and b=1.
void TIniData::Reindex() {
  index_.clear();
  for (size_t i = 0; i < sections_.size(); ++i) {
    const QString k = sections_[i].name.toCaseFolded();
    if (!index_.contains(k)) index_.insert(k, i);
  }
}

// The push_back may move the whole vector, so section pointers and references obtained earlier
// must not be used after this call. The index is left alone when a section of that name exists
// already.
TIniData::Section &TIniData::AddSection(const QString &name) {
  sections_.push_back(Section{name, {}});
  const QString k = name.toCaseFolded();
  if (!index_.contains(k)) index_.insert(k, sections_.size() - 1);
  return sections_.back();
}

// Replaces the former contents. Duplicate sections and keys are stored as separate items, so
// Serialize writes them out again, although lookups answer from the first.
void TIniData::Parse(const QByteArray &bytes, bool stripQuotes, int maxValueLength) {
  Clear();
  const QString text = DecodeIniBytes(bytes);
  Section *current = nullptr;
  qsizetype start = 0;
  const qsizetype n = text.size();
  // The test lets start equal n, so a text without a final line end, and even an empty text,
  // passes through the same steps; the extra empty line is skipped.
  while (start <= n) {
    qsizetype end = start;
    while (end < n && text[end] != '\n' && text[end] != '\r') ++end;
    const QString line = Trim(text.mid(start, end - start));
    // Steps over the LF of a CR LF pair. In "a", CR, LF, "b" the end moves from 1 to 2 and the
    // next line starts at 3.
    if (end < n && text[end] == '\r' && end + 1 < n && text[end + 1] == '\n') ++end;
    start = end + 1;
    if (line.isEmpty() || line.startsWith(QChar(';'))) continue;
    // Both brackets are needed: "[a" falls through and is kept as a line without '=', and "[a]=b"
    // becomes a pair with the key "[a]". "[]" opens a section with an empty name.
    if (line.startsWith(QChar('[')) && line.endsWith(QChar(']'))) {
      current = &AddSection(Trim(line.mid(1, line.size() - 2)));
      continue;
    }
    if (!current) continue;
    // Later '=' characters stay in the value: "a=b=c" gives key "a" and value "b=c".
    const qsizetype eq = line.indexOf(QChar('='));
    Entry e;
    if (eq < 0) {
      e.key = line;
      e.isPair = false;
    } else {
      e.key = Trim(line.left(eq));
      e.value = Trim(line.mid(eq + 1));
      // Quotes go before the cut, so they don't count towards the length and a closing quote past
      // the limit is still recognised. With a limit of 2047, a quoted text of 2049 characters
      // keeps its whole inside.
      if (stripQuotes) e.value = StripQuotes(e.value);
      if (maxValueLength > 0 && e.value.size() > maxValueLength)
        e.value.truncate(maxValueLength);
    }
    current->entries.push_back(std::move(e));
  }
}

// Cleans the texts again because entries made by Parse have not been through Set and can still
// hold an inner NUL. A section S with a=1 is written as "[S]", "a=1" and an empty line.
QByteArray TIniData::Serialize() const {
  QString out;
  for (const Section &s : sections_) {
    out += QChar('[') + IniSafeText(s.name) + QStringLiteral("]\n");
    for (const Entry &e : s.entries) {
      if (e.isPair)
        out += SafeKey(e.key) + QChar('=') + IniSafeText(e.value) + QChar('\n');
      else
        out += IniSafeText(e.key) + QChar('\n');
    }
    out += QChar('\n');
  }
  return out.toUtf8();
}

// The pointer is good until a section is added or erased, as both can move the elements.
const TIniData::Section *TIniData::FindSection(const QString &name) const {
  const auto it = index_.constFind(name.toCaseFolded());
  return it == index_.constEnd() ? nullptr : &sections_[*it];
}

TIniData::Section *TIniData::FindSection(const QString &name) {
  const auto it = index_.constFind(name.toCaseFolded());
  return it == index_.constEnd() ? nullptr : &sections_[*it];
}

// Searches only the first section of that name, so a key that stands only in a later duplicate
// section is not found. Lines without '=' never match.
const TIniData::Entry *TIniData::Find(const QString &section, const QString &key) const {
  const Section *s = FindSection(section);
  if (!s) return nullptr;
  for (const Entry &e : s->entries)
    if (e.isPair && SameName(e.key, key)) return &e;
  return nullptr;
}

// Section and key are cleaned and trimmed before the search, giving them the form Parse would read
// back. The value is not trimmed here.
void TIniData::Set(const QString &section, const QString &key, const QString &value) {
  const QString sec = Trim(IniSafeText(section));
  const QString k = Trim(SafeKey(key));
  Section *s = FindSection(sec);
  if (!s) s = &AddSection(sec);
  for (Entry &e : s->entries)
    if (e.isPair && SameName(e.key, k)) {
      e.value = IniSafeText(value);
      return;
    }
  s->entries.push_back(Entry{k, IniSafeText(value), true});
}

// Removing elements shifts the positions held in the index, so Reindex must follow before the next
// lookup.
bool TIniData::EraseSection(const QString &section) {
  const auto before = sections_.size();
  std::erase_if(sections_, [&](const Section &s) { return SameName(s.name, section); });
  Reindex();
  return sections_.size() != before;
}

// Unlike Find, this visits every section of the name, duplicates included. Sections stay in place
// even when they end up without entries, so the index remains right.
bool TIniData::DeleteKey(const QString &section, const QString &key) {
  bool any = false;
  for (Section &s : sections_) {
    if (!SameName(s.name, section)) continue;
    const auto before = s.entries.size();
    std::erase_if(s.entries, [&](const Entry &e) { return e.isPair && SameName(e.key, key); });
    any = any || s.entries.size() != before;
  }
  return any;
}

// ---------------------------------------------------------------------------------------------
// TCustomIniFile typed values

int32_t TCustomIniFile::ReadInteger(const QString &section, const QString &ident,
                                    int32_t defaultValue) const {
  // Passing an empty default makes a missing key and an empty value look the same. The text is not
  // trimmed further and must be a number as a whole: "12 px" gives the default.
  const QString s = ReadString(section, ident, QString());
  if (s.isEmpty()) return defaultValue;
  return StrToIntDef(s, defaultValue);
}

// Takes 64 bits, but ReadInteger accepts 32: 3000000000 is written in full and reads back there as
// the default.
void TCustomIniFile::WriteInteger(const QString &section, const QString &ident, int64_t value) {
  WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::ReadBool(const QString &section, const QString &ident,
                              bool defaultValue) const {
  // Numbers other than 0 count as true, so "2" and "-1" do; a word such as "true" is no number and
  // gives the default.
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const QString &section, const QString &ident, bool value) {
  WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

long double TCustomIniFile::ReadFloat(const QString &section, const QString &ident,
                                      long double defaultValue) const {
  const QString s = ReadString(section, ident, QString());
  if (s.isEmpty()) return defaultValue;
  // Uses the decimal separator in force at the time of the call, so a file written under ',' needs
  // ',' again when it is read.
  return StrToFloatDef(s, defaultValue);
}

void TCustomIniFile::WriteFloat(const QString &section, const QString &ident, double value) {
  WriteString(section, ident, FloatToStr(value));
}

QStringList TCustomIniFile::ReadSection(const QString &section) const {
  TStringList l;
  ReadSection(section, l);
  return l.List();
}

QStringList TCustomIniFile::ReadSections() const {
  TStringList l;
  ReadSections(l);
  return l.List();
}

// ---------------------------------------------------------------------------------------------
// Shared readers over TIniData

namespace {

QString DataReadString(const TIniData &d, const QString &section, const QString &ident,
                       const QString &def) {
  // A null entry means the key is missing; an entry with an empty value is found and returned as
  // it is.
  const TIniData::Entry *e = d.Find(section, ident);
  return e ? e->value : def;
}

void DataReadSection(const TIniData &d, const QString &section, TStringList &out) {
  // Clearing first means an unknown section gives an empty list rather than the caller's old
  // items.
  out.Clear();
  if (const TIniData::Section *s = d.FindSection(section))
    for (const TIniData::Entry &e : s->entries)
      if (e.isPair) out.Add(e.key);
}

void DataReadSections(const TIniData &d, TStringList &out) {
  out.Clear();
  for (const TIniData::Section &s : d.Sections()) out.Add(s.name);
}

void DataReadSectionValues(const TIniData &d, const QString &section, TStringList &out) {
  out.Clear();
  if (const TIniData::Section *s = d.FindSection(section))
    for (const TIniData::Entry &e : s->entries)
      if (e.isPair) out.Add(e.key + QChar('=') + e.value);
}

// Reads the file into `data`; a missing file leaves it empty with no error.
QString LoadInto(TIniData &data, const QString &fileName, bool stripQuotes, int maxLen) {
  // Emptied before anything can fail, so that an error never leaves the contents of an earlier
  // load behind.
  data.Clear();
  if (fileName.isEmpty()) return QString();
  // A folder goes on to the read on purpose: it fails there and gives an error text, instead of
  // passing for a missing file.
  if (!FileExists(fileName) && !DirectoryExists(fileName)) {
    // Missing, or a dangling link: nothing to keep.
    return QString();
  }
  try {
    data.Parse(ReadFileBytes(fileName, MaxIniFileSize), stripQuotes, maxLen);
  } catch (const Exception &e) {
    return e.Message;
  }
  return QString();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TMemIniFile

QString TIniDataFile::ReadString(const QString &section, const QString &ident,
                                const QString &defaultValue) const {
  return DataReadString(data_, section, ident, defaultValue);
}

void TIniDataFile::ReadSection(const QString &section, TStringList &strings) const {
  DataReadSection(data_, section, strings);
}

void TIniDataFile::ReadSections(TStringList &strings) const { DataReadSections(data_, strings); }

void TIniDataFile::ReadSectionValues(const QString &section, TStringList &strings) const {
  DataReadSectionValues(data_, section, strings);
}

bool TIniDataFile::SectionExists(const QString &section) const {
  return data_.FindSection(section) != nullptr;
}

bool TIniDataFile::ValueExists(const QString &section, const QString &ident) const {
  return data_.Find(section, ident) != nullptr;
}

TMemIniFile::TMemIniFile(const QString &fileName) : TIniDataFile(fileName) {
  // Quotes are kept and values are not cut, because UpdateFile writes this copy back over the
  // file.
  loadError_ = LoadInto(data_, fileName, false, 0);
  // A file that is rewritten whole: what interrupted saves of it left beside it goes now.
  RemoveStaleSaveFiles(fileName);
}

void TMemIniFile::WriteString(const QString &section, const QString &ident,
                              const QString &value) {
  data_.Set(section, ident, value);
}

void TMemIniFile::EraseSection(const QString &section) { data_.EraseSection(section); }

void TMemIniFile::DeleteKey(const QString &section, const QString &ident) {
  data_.DeleteKey(section, ident);
}

// SetText and Clear don't reset the load error, so after a failed load this refuses even when new
// contents were set.
void TMemIniFile::UpdateFile() {
  if (!loadError_.isEmpty())
    throw EInOutError(QStringLiteral("\"%1\" was not read (%2); it is not replaced")
                          .arg(fileName_, loadError_));
  WriteFileAtomic(fileName_, data_.Serialize());
}

void TMemIniFile::SetText(const QByteArray &text) { data_.Parse(text); }

QByteArray TMemIniFile::Text() const { return data_.Serialize(); }

void TMemIniFile::Clear() { data_.Clear(); }

// ---------------------------------------------------------------------------------------------
// TIniFile

TIniFile::TIniFile(const QString &fileName) : TIniDataFile(fileName) {
  loadError_ = LoadInto(data_, fileName, true, MaxValueLength);
}

// Writes change the file at once. They work on the file's raw text (quotes and long values
// intact), then refresh the view this object reads from.
void TIniFile::WriteString(const QString &section, const QString &ident, const QString &value) {
  EditRaw([&](TMemIniFile &raw) { raw.WriteString(section, ident, value); });
}

void TIniFile::EraseSection(const QString &section) {
  EditRaw([&](TMemIniFile &raw) { raw.EraseSection(section); });
}

void TIniFile::DeleteKey(const QString &section, const QString &ident) {
  EditRaw([&](TMemIniFile &raw) { raw.DeleteKey(section, ident); });
}

// Reads the file afresh for each edit, so changes made to it by others since construction are
// kept. When UpdateFile throws, Store is not reached and the view keeps its former contents.
void TIniFile::EditRaw(const std::function<void(TMemIniFile &)> &edit) {
  TMemIniFile raw(fileName_);
  edit(raw);
  raw.UpdateFile();
  Store();
}

// Reloading, rather than repeating the edit in memory, puts the new value through the same quote
// removal and cut as the others, and renews the load error.
void TIniFile::Store() { loadError_ = LoadInto(data_, fileName_, true, MaxValueLength); }
