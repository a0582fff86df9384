#pragma once
// Ini files.
//
// Common reading rules: the file is UTF-8 (an initial byte-order mark is skipped) or, when its
// bytes are not valid UTF-8, Windows-1252. Lines end at LF, CR LF or CR. Lines are trimmed;
// "[name]" starts a section; "key=value" splits at the first '='; key names and values are
// trimmed; lines starting with ';' are comments. Lines before the first section are ignored.
// Section and key names are matched without case (Unicode case folding); the first of duplicate sections or keys
// answers. Only regular files are read (a FIFO or device reads as a missing file), up to
// MaxIniFileSize bytes.
//
// Typed values: ReadInteger takes decimal or hexadecimal ("$10", "0x10") text, anything else
// gives the default; ReadBool is ReadInteger(..., default ? 1 : 0) != 0; ReadFloat takes the
// strict float text in the user's decimal separator, else the default; a missing key or an
// empty value gives the default of every typed read. WriteBool writes "1"/"0", WriteFloat the
// general 15-digit text of a 64-bit value.
//
// Writing never lets a value break the line structure: CR, LF and NUL in section names, key
// names and values are replaced by blanks, and '=' in a key name by '_'.

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/rtl/Classes.h"

constexpr qint64 MaxIniFileSize = 16 * 1024 * 1024;

// The parsed contents of one ini file, in file order.
//
// Held compactly, so that the memory of a file follows its size (a hostile file of millions of
// tiny lines or sections included, see tests/rtl): the text itself once, as UTF-8, and per line
// and per section a few integers that point into it. Names and values become QStrings only
// when they are read.
class TIniData {
 public:
  // One line of a section as the readers see it.
  struct Entry {
    QString key;    // for a line without '=', the whole line
    QString value;
    bool isPair = true;  // false: a line without '=', kept as it was
  };
  struct Section {
    QString name;
    std::vector<Entry> entries;
  };

  // `stripQuotes`: remove one pair of matching surrounding quotes ('...' or "...") from values.
  // `maxValueLength` > 0: values are cut to that many characters. Texts beyond 2 GB are refused
  // with EInOutError.
  void Parse(QByteArray bytes, bool stripQuotes = false, int maxValueLength = 0);
  // Sections in order, each "[name]", its lines, then a blank line. UTF-8, LF line ends.
  QByteArray Serialize() const;

  bool HasSection(const QString &name) const;
  // The value of the first key of that name in the first section of that name.
  std::optional<QString> Find(const QString &section, const QString &key) const;
  // The keys (lines with '=') of the first section of that name, and its "key=value" items.
  QStringList Keys(const QString &section) const;
  QStringList KeyValues(const QString &section) const;
  // Every section's name in file order, duplicates included.
  QStringList SectionNames() const;
  // A copy of the whole contents, for inspection.
  std::vector<Section> Sections() const;

  // Sets the first matching key, appending the key at the end of its section and the section at
  // the end of the file when they are missing.
  void Set(const QString &section, const QString &key, const QString &value);
  bool EraseSection(const QString &section);  // every section of that name
  bool DeleteKey(const QString &section, const QString &key);  // every key of that name
  void Clear();

 private:
  // A piece of text_.
  struct Span {
    uint32_t off = 0, len = 0;
  };
  // One line of a section, trimmed. `written`: stored by Set, its value kept exactly as given.
  struct Line {
    uint32_t off;
    uint32_t len : 31;
    uint32_t written : 1;
  };
  // A section's lines run from its `first` to the next section's (or to the end).
  struct Sec {
    Span name;
    uint32_t first;
  };
  struct Parts {
    QByteArrayView key, value;
    bool isPair;
  };

  uint32_t End(size_t section) const;
  QByteArrayView View(uint32_t off, uint32_t len) const;
  Parts Split(const Line &line) const;
  QString ValueOf(const Line &line, QByteArrayView value) const;
  int FindSec(const QString &foldedName) const;
  QStringList Pairs(const QString &section, bool withValues) const;  // Keys, KeyValues
  int AddSec(const QString &name);
  uint32_t Append(const QByteArray &bytes);
  void Reindex();

  // The file's text (fixed once parsed) and what writes added after it: offsets at or beyond
  // text_'s end point into added_. The tables are deques, which grow without copying (or
  // doubling) what they hold.
  QByteArray text_, added_;
  std::deque<Line> lines_;
  std::deque<Sec> secs_;
  std::deque<std::pair<uint32_t, uint32_t>> index_;  // (hash of the folded name, section), sorted
  bool stripQuotes_ = false;
  int maxValueLength_ = 0;
};

class TCustomIniFile {
 public:
  explicit TCustomIniFile(const QString &fileName) : fileName_(fileName) {}
  virtual ~TCustomIniFile() = default;
  TCustomIniFile(const TCustomIniFile &) = delete;
  TCustomIniFile &operator=(const TCustomIniFile &) = delete;

  const QString &FileName() const { return fileName_; }

  // A missing key gives `defaultValue`; a key present with an empty value gives "".
  virtual QString ReadString(const QString &section, const QString &ident,
                             const QString &defaultValue) const = 0;
  virtual void WriteString(const QString &section, const QString &ident, const QString &value) = 0;

  int32_t ReadInteger(const QString &section, const QString &ident, int32_t defaultValue) const;
  void WriteInteger(const QString &section, const QString &ident, int64_t value);
  bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;
  void WriteBool(const QString &section, const QString &ident, bool value);
  long double ReadFloat(const QString &section, const QString &ident,
                        long double defaultValue) const;
  void WriteFloat(const QString &section, const QString &ident, double value);

  // Key names of a section (lines without '=' are not keys).
  virtual void ReadSection(const QString &section, TStringList &strings) const = 0;
  virtual void ReadSections(TStringList &strings) const = 0;
  // "key=value" items of a section.
  virtual void ReadSectionValues(const QString &section, TStringList &strings) const = 0;
  QStringList ReadSection(const QString &section) const;
  QStringList ReadSections() const;

  virtual bool SectionExists(const QString &section) const = 0;
  virtual bool ValueExists(const QString &section, const QString &ident) const = 0;
  virtual void EraseSection(const QString &section) = 0;
  virtual void DeleteKey(const QString &section, const QString &ident) = 0;
  // Writes pending changes to the file (see each class).
  virtual void UpdateFile() = 0;

 protected:
  QString fileName_;
};

// The reading side that TMemIniFile and TIniFile share: the file's contents held in memory.
class TIniDataFile : public TCustomIniFile {
 public:
  QString ReadString(const QString &section, const QString &ident,
                     const QString &defaultValue) const override;
  void ReadSection(const QString &section, TStringList &strings) const override;
  void ReadSections(TStringList &strings) const override;
  void ReadSectionValues(const QString &section, TStringList &strings) const override;
  using TCustomIniFile::ReadSection;
  using TCustomIniFile::ReadSections;
  bool SectionExists(const QString &section) const override;
  bool ValueExists(const QString &section, const QString &ident) const override;

  // Why the file could not be read at construction, or empty; and the error number of that
  // failure (EFBIG: larger than the reader's limit), or 0.
  const QString &LoadError() const { return loadError_; }
  int LoadErrorCode() const { return loadErrorCode_; }

 protected:
  using TCustomIniFile::TCustomIniFile;

  TIniData data_;
  QString loadError_;
  int loadErrorCode_ = 0;
};

// The whole file in memory. The constructor reads the file (a missing file gives an empty copy);
// changes stay in memory until UpdateFile, which rewrites the whole file atomically (temporary file
// in the same folder, then rename): comments and blank lines are not kept, unknown sections and
// keys are, new keys come at the end of their section in write order. UpdateFile throws
// EInOutError when writing fails, leaving the old file intact, and also when the file existed but
// could not be read (not a regular file, too large, unreadable), so that such a file is never
// replaced by a copy that lost its contents. The constructor also removes the stale temporary
// files that interrupted saves of the file left (RemoveStaleSaveFiles).
class TMemIniFile : public TIniDataFile {
 public:
  explicit TMemIniFile(const QString &fileName);

  void WriteString(const QString &section, const QString &ident, const QString &value) override;
  void EraseSection(const QString &section) override;
  void DeleteKey(const QString &section, const QString &ident) override;
  void UpdateFile() override;

  // Replaces the contents with the text of an ini file / returns the text UpdateFile would write.
  void SetText(const QByteArray &text);
  QByteArray Text() const;
  void Clear();
};

// Skin-style files, read the way the system profile functions read them: as TMemIniFile's common
// rules, plus one pair of matching surrounding quotes removed from each value and values cut to
// MaxValueLength characters. The file is read once, at construction, when it is at most
// `maxFileSize` bytes (a larger one reads as empty, with LoadErrorCode EFBIG). Writes go to the
// file at once (atomically), as profile writes do; UpdateFile has nothing to do.
class TIniFile : public TIniDataFile {
 public:
  static constexpr int MaxValueLength = 2047;

  explicit TIniFile(const QString &fileName, qint64 maxFileSize = MaxIniFileSize);

  void WriteString(const QString &section, const QString &ident, const QString &value) override;
  void EraseSection(const QString &section) override;
  void DeleteKey(const QString &section, const QString &ident) override;
  void UpdateFile() override {}

 private:
  // Applies `edit` to the file's raw text, writes it and reads it back.
  void EditRaw(const std::function<void(TMemIniFile &)> &edit);
  void Store();

  qint64 maxFileSize_;
};

// Replaces CR, LF and NUL by blanks (the ini writers' rule, for other writers of line formats).
QString IniSafeText(const QString &s);
