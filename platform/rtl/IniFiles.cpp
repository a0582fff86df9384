#include "platform/rtl/IniFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------------------------------------
// Text

namespace {

// Windows-1252 code points of 0x80..0x9F (0 where the code page has no character: kept as the
// C1 control of the same number).
const char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t Cp1252Char(unsigned char c) {
  return c >= 0x80 && c <= 0x9F && kCp1252High[c - 0x80] != 0 ? kCp1252High[c - 0x80] : c;
}

// Windows-1252 bytes as UTF-8, sized exactly before it is filled.
QByteArray Cp1252ToUtf8(QByteArrayView b) {
  qsizetype n = 0;
  for (char ch : b) {
    const char16_t u = Cp1252Char(static_cast<unsigned char>(ch));
    n += u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
  }
  QByteArray out;
  out.reserve(n);
  for (char ch : b) {
    const char16_t u = Cp1252Char(static_cast<unsigned char>(ch));
    if (u < 0x80) {
      out.append(char(u));
    } else if (u < 0x800) {
      out.append(char(0xC0 | (u >> 6)));
      out.append(char(0x80 | (u & 0x3F)));
    } else {
      out.append(char(0xE0 | (u >> 12)));
      out.append(char(0x80 | ((u >> 6) & 0x3F)));
      out.append(char(0x80 | (u & 0x3F)));
    }
  }
  return out;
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

// UTF-8 to text. QString::fromUtf8 drops a leading byte-order mark, which inside a file is a
// character like any other (U+FEFF): kept.
QString Utf8(QByteArrayView b) {
  qsizetype marks = 0;
  while (b.sliced(marks * 3).startsWith("\xEF\xBB\xBF")) ++marks;
  if (marks == 0) return QString::fromUtf8(b);
  return QString(marks, QChar(0xFEFF)) + QString::fromUtf8(b.sliced(marks * 3));
}

// Bytes up to 0x20 trimmed from both ends (in UTF-8 these are exactly the characters Trim takes).
QByteArrayView TrimBytes(QByteArrayView b) {
  qsizetype i = 0, j = b.size();
  while (i < j && static_cast<unsigned char>(b[i]) <= 0x20) ++i;
  while (j > i && static_cast<unsigned char>(b[j - 1]) <= 0x20) --j;
  return b.sliced(i, j - i);
}

// Appends the bytes with CR, LF and NUL as blanks (and '=' as '_' for a key name).
void AppendSafe(QByteArray &out, QByteArrayView b, bool keyName = false) {
  for (char c : b) {
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    else if (keyName && c == '=') c = '_';
    out.append(c);
  }
}

// Names compared without case: both sides case-folded. The ASCII names of real files take the
// short way without building a QString.
constexpr uint32_t kFnvBasis = 2166136261u, kFnvPrime = 16777619u;

uint32_t FoldedHash(QStringView folded) {
  uint32_t h = kFnvBasis;
  for (QChar c : folded) h = (h ^ c.unicode()) * kFnvPrime;
  return h;
}

uint32_t FoldedHash(QByteArrayView utf8) {
  uint32_t h = kFnvBasis;
  for (char ch : utf8) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 0x80) return FoldedHash(Utf8(utf8).toCaseFolded());
    h = (h ^ char16_t(c >= 'A' && c <= 'Z' ? c + 32 : c)) * kFnvPrime;
  }
  return h;
}

bool FoldedEquals(QByteArrayView utf8, QStringView folded) {
  const qsizetype n = utf8.size();
  for (qsizetype i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0x80) return Utf8(utf8).toCaseFolded() == folded;
    if (i >= folded.size() || char16_t(c >= 'A' && c <= 'Z' ? c + 32 : c) != folded[i].unicode())
      return false;
  }
  return n == folded.size();
}

// Calls `line(offset, length)` for every line of `text` from `start` that holds more than blanks,
// trimmed.
template <class F>
void ForEachLine(const QByteArray &text, qsizetype start, F &&line) {
  const char *d = text.constData();
  const qsizetype n = text.size();
  while (start <= n) {
    qsizetype end = start;
    while (end < n && d[end] != '\n' && d[end] != '\r') ++end;
    const QByteArrayView t = TrimBytes(QByteArrayView(d + start, end - start));
    if (end < n && d[end] == '\r' && end + 1 < n && d[end + 1] == '\n') ++end;
    start = end + 1;
    if (!t.isEmpty()) line(t.data() - d, t.size());
  }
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

uint32_t TIniData::End(size_t section) const {
  return section + 1 < secs_.size() ? secs_[section + 1].first : uint32_t(lines_.size());
}

QByteArrayView TIniData::View(uint32_t off, uint32_t len) const {
  const uint32_t base = uint32_t(text_.size());
  return off < base ? QByteArrayView(text_.constData() + off, len)
                    : QByteArrayView(added_.constData() + (off - base), len);
}

TIniData::Parts TIniData::Split(const Line &line) const {
  const QByteArrayView b = View(line.off, line.len);
  const qsizetype eq = b.indexOf('=');
  if (eq < 0) return Parts{b, {}, false};
  const QByteArrayView value = b.sliced(eq + 1);
  return Parts{TrimBytes(b.first(eq)), line.written ? value : TrimBytes(value), true};
}

QString TIniData::ValueOf(const Line &line, QByteArrayView value) const {
  QString v = Utf8(value);
  if (!line.written) {
    if (stripQuotes_) v = StripQuotes(v);
    if (maxValueLength_ > 0 && v.size() > maxValueLength_) v.truncate(maxValueLength_);
  }
  return v;
}

void TIniData::Clear() {
  text_.clear();
  added_.clear();
  lines_.clear();
  secs_.clear();
  index_.clear();
}

void TIniData::Parse(QByteArray bytes, bool stripQuotes, int maxValueLength) {
  Clear();
  stripQuotes_ = stripQuotes;
  maxValueLength_ = maxValueLength;
  if (bytes.size() > qsizetype(INT32_MAX))
    throw EInOutError(QStringLiteral("The ini text is too large"), EFBIG);
  // A byte-order mark opens the file; a UTF-8 one may have a second (as a decoder takes it).
  const char *const bom = "\xEF\xBB\xBF";
  qsizetype start = bytes.startsWith(bom) ? 3 : 0;
  if (bytes.isValidUtf8()) {
    text_ = std::move(bytes);
    if (QByteArrayView(text_).sliced(start).startsWith(bom)) start += 3;
  } else {
    text_ = Cp1252ToUtf8(QByteArrayView(bytes).sliced(start));
    bytes = QByteArray();
    start = 0;
  }
  const QByteArray &t = text_;  // read without detaching from a caller's copy
  auto isSection = [&t](qsizetype off, qsizetype len) {
    return len >= 2 && t[off] == '[' && t[off + len - 1] == ']';
  };
  ForEachLine(text_, start, [&](qsizetype off, qsizetype len) {
    if (t[off] == ';') return;
    if (isSection(off, len)) {
      const QByteArrayView name = TrimBytes(View(uint32_t(off + 1), uint32_t(len - 2)));
      secs_.push_back(Sec{Span{uint32_t(name.data() - text_.constData()), uint32_t(name.size())},
                          uint32_t(lines_.size())});
    } else if (!secs_.empty()) {
      lines_.push_back(Line{uint32_t(off), uint32_t(len), 0});
    }
  });
  Reindex();
}

void TIniData::Reindex() {
  index_.clear();
  for (size_t i = 0; i < secs_.size(); ++i)
    index_.emplace_back(FoldedHash(View(secs_[i].name.off, secs_[i].name.len)), uint32_t(i));
  std::sort(index_.begin(), index_.end());
}

int TIniData::FindSec(const QString &foldedName) const {
  const uint32_t h = FoldedHash(QStringView(foldedName));
  auto it = std::lower_bound(index_.begin(), index_.end(), std::make_pair(h, uint32_t(0)));
  for (; it != index_.end() && it->first == h; ++it) {
    const Span &n = secs_[it->second].name;
    if (FoldedEquals(View(n.off, n.len), foldedName)) return int(it->second);
  }
  return -1;
}

uint32_t TIniData::Append(const QByteArray &bytes) {
  const uint32_t off = uint32_t(text_.size() + added_.size());
  added_.append(bytes);
  return off;
}

int TIniData::AddSec(const QString &name) {
  const QByteArray bytes = name.toUtf8();
  const uint32_t off = Append(bytes);
  secs_.push_back(Sec{Span{off, uint32_t(bytes.size())}, uint32_t(lines_.size())});
  const auto entry = std::make_pair(FoldedHash(QByteArrayView(bytes)), uint32_t(secs_.size() - 1));
  index_.insert(std::upper_bound(index_.begin(), index_.end(), entry), entry);
  return int(secs_.size() - 1);
}

QByteArray TIniData::Serialize() const {
  QByteArray out;
  out.reserve(text_.size() + qsizetype(secs_.size()) * 4 + qsizetype(lines_.size()) + 1);
  const bool plain = !stripQuotes_ && maxValueLength_ <= 0;
  for (size_t k = 0; k < secs_.size(); ++k) {
    const Sec &s = secs_[k];
    out.append('[');
    AppendSafe(out, View(s.name.off, s.name.len));
    out.append("]\n");
    for (uint32_t i = s.first, end = End(k); i < end; ++i) {
      const Line &line = lines_[i];
      const Parts p = Split(line);
      if (p.isPair) {
        AppendSafe(out, p.key, true);
        out.append('=');
        if (plain || line.written)
          AppendSafe(out, p.value);
        else
          AppendSafe(out, ValueOf(line, p.value).toUtf8());
      } else {
        AppendSafe(out, p.key);
      }
      out.append('\n');
    }
    out.append('\n');
  }
  return out;
}

bool TIniData::HasSection(const QString &name) const { return FindSec(name.toCaseFolded()) >= 0; }

std::optional<QString> TIniData::Find(const QString &section, const QString &key) const {
  const int s = FindSec(section.toCaseFolded());
  if (s < 0) return std::nullopt;
  const QString folded = key.toCaseFolded();
  for (uint32_t i = secs_[size_t(s)].first, end = End(size_t(s)); i < end; ++i) {
    const Parts p = Split(lines_[i]);
    if (p.isPair && FoldedEquals(p.key, folded)) return ValueOf(lines_[i], p.value);
  }
  return std::nullopt;
}

QStringList TIniData::Pairs(const QString &section, bool withValues) const {
  QStringList out;
  const int s = FindSec(section.toCaseFolded());
  if (s < 0) return out;
  for (uint32_t i = secs_[size_t(s)].first, end = End(size_t(s)); i < end; ++i) {
    const Parts p = Split(lines_[i]);
    if (!p.isPair) continue;
    out << (withValues ? Utf8(p.key) + QChar('=') + ValueOf(lines_[i], p.value) : Utf8(p.key));
  }
  return out;
}

QStringList TIniData::Keys(const QString &section) const { return Pairs(section, false); }

QStringList TIniData::KeyValues(const QString &section) const { return Pairs(section, true); }

QStringList TIniData::SectionNames() const {
  QStringList out;
  out.reserve(qsizetype(secs_.size()));
  for (const Sec &s : secs_) out << Utf8(View(s.name.off, s.name.len));
  return out;
}

std::vector<TIniData::Section> TIniData::Sections() const {
  std::vector<Section> out;
  out.reserve(secs_.size());
  for (size_t k = 0; k < secs_.size(); ++k) {
    const Sec &s = secs_[k];
    Section section{Utf8(View(s.name.off, s.name.len)), {}};
    for (uint32_t i = s.first, end = End(k); i < end; ++i) {
      const Parts p = Split(lines_[i]);
      section.entries.push_back(
          Entry{Utf8(p.key), p.isPair ? ValueOf(lines_[i], p.value) : QString(),
                p.isPair});
    }
    out.push_back(std::move(section));
  }
  return out;
}

void TIniData::Set(const QString &section, const QString &key, const QString &value) {
  const QString sec = Trim(IniSafeText(section));
  const QString k = Trim(SafeKey(key));
  int s = FindSec(sec.toCaseFolded());
  if (s < 0) s = AddSec(sec);
  const QByteArray v = IniSafeText(value).toUtf8();
  const QString folded = k.toCaseFolded();
  const uint32_t end = End(size_t(s));
  for (uint32_t i = secs_[size_t(s)].first; i < end; ++i) {
    Line &line = lines_[i];
    const Parts p = Split(line);
    if (!p.isPair || !FoldedEquals(p.key, folded)) continue;
    const QByteArray text = p.key.toByteArray() + '=' + v;  // the key keeps its spelling
    if (qsizetype(line.len) >= text.size()) {  // in its place
      const uint32_t base = uint32_t(text_.size());
      char *at = line.off < base ? text_.data() + line.off : added_.data() + (line.off - base);
      std::memcpy(at, text.constData(), size_t(text.size()));
    } else {
      line.off = Append(text);
    }
    line.len = uint32_t(text.size());
    line.written = 1;
    return;
  }
  const QByteArray text = k.toUtf8() + '=' + v;
  lines_.insert(lines_.begin() + end, Line{Append(text), uint32_t(text.size()), 1});
  for (size_t j = size_t(s) + 1; j < secs_.size(); ++j) ++secs_[j].first;
}

bool TIniData::EraseSection(const QString &section) {
  const QString folded = section.toCaseFolded();
  std::deque<Line> lines;
  std::deque<Sec> secs;
  for (size_t k = 0; k < secs_.size(); ++k) {
    const Sec &s = secs_[k];
    if (FoldedEquals(View(s.name.off, s.name.len), folded)) continue;
    secs.push_back(Sec{s.name, uint32_t(lines.size())});
    lines.insert(lines.end(), lines_.begin() + s.first, lines_.begin() + End(k));
  }
  if (secs.size() == secs_.size()) return false;
  lines_ = std::move(lines);
  secs_ = std::move(secs);
  Reindex();
  return true;
}

bool TIniData::DeleteKey(const QString &section, const QString &key) {
  const QString folded = section.toCaseFolded(), foldedKey = key.toCaseFolded();
  bool any = false;
  size_t to = 0;
  for (size_t k = 0; k < secs_.size(); ++k) {
    Sec &s = secs_[k];
    const bool match = FoldedEquals(View(s.name.off, s.name.len), folded);
    const uint32_t first = s.first, end = End(k);  // before this section's start moves
    s.first = uint32_t(to);
    for (uint32_t i = first; i < end; ++i) {
      const Parts p = Split(lines_[i]);
      if (match && p.isPair && FoldedEquals(p.key, foldedKey)) {
        any = true;
        continue;
      }
      lines_[to++] = lines_[i];
    }
  }
  lines_.resize(to);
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

// Reads the file into `data`; a missing file leaves it empty with no error. `code`: the error
// number of a failed read, else 0.
QString LoadInto(TIniData &data, const QString &fileName, qint64 maxSize, bool stripQuotes,
                 int maxLen, int &code) {
  data.Clear();
  code = 0;
  if (fileName.isEmpty()) return QString();
  if (!FileExists(fileName) && !DirectoryExists(fileName)) {
    // Missing, or a dangling link: nothing to keep.
    return QString();
  }
  try {
    data.Parse(ReadFileBytes(fileName, maxSize), stripQuotes, maxLen);
  } catch (const EInOutError &e) {
    code = e.ErrorCode;
    return e.Message;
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
  return data_.Find(section, ident).value_or(defaultValue);
}

namespace {
void Fill(TStringList &strings, const QStringList &items) {
  strings.Clear();
  for (const QString &s : items) strings.Add(s);
}
}  // namespace

void TIniDataFile::ReadSection(const QString &section, TStringList &strings) const {
  Fill(strings, data_.Keys(section));
}

void TIniDataFile::ReadSections(TStringList &strings) const { Fill(strings, data_.SectionNames()); }

void TIniDataFile::ReadSectionValues(const QString &section, TStringList &strings) const {
  Fill(strings, data_.KeyValues(section));
}

bool TIniDataFile::SectionExists(const QString &section) const {
  return data_.HasSection(section);
}

bool TIniDataFile::ValueExists(const QString &section, const QString &ident) const {
  return data_.Find(section, ident).has_value();
}

TMemIniFile::TMemIniFile(const QString &fileName) : TIniDataFile(fileName) {
  loadError_ = LoadInto(data_, fileName, MaxIniFileSize, false, 0, loadErrorCode_);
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

TIniFile::TIniFile(const QString &fileName, qint64 maxFileSize)
    : TIniDataFile(fileName), maxFileSize_(maxFileSize) {
  Store();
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

void TIniFile::Store() {
  loadError_ = LoadInto(data_, fileName_, maxFileSize_, true, MaxValueLength, loadErrorCode_);
}
