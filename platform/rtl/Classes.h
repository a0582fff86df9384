#pragma once
// TStringList: an ordered list of texts with the comma-text and name=value conventions.

#include <QString>
#include <QStringList>

class TStringList {
 public:
  TStringList() = default;
  explicit TStringList(const QStringList &items) : items_(items) {}

  int Add(const QString &s);  // returns the new index
  void Insert(int index, const QString &s);
  void AddStrings(const TStringList &other);
  int Count() const { return int(items_.size()); }
  // Throws ERangeError for an index outside 0..Count-1.
  const QString &Strings(int index) const;
  void SetStrings(int index, const QString &s);
  const QString &operator[](int index) const { return Strings(index); }
  // First index of `s`, compared without case (A-Z), or -1.
  int IndexOf(const QString &s) const;
  void Clear() { items_.clear(); }
  void Delete(int index);  // throws ERangeError for a bad index
  void Exchange(int a, int b);
  void Sort();  // without case, stable

  // Comma text. Reading: leading blanks (characters up to U+0020) are skipped; an item is either
  // a double-quoted text (a doubled quote inside stands for one quote; an unclosed quote runs to
  // the end) or a run of characters above U+0020 other than ','; blanks after an item are
  // skipped; a ',' ends the item and the blanks after it are skipped; ",," gives an empty item
  // and a ',' as the very last character a final empty item. So blanks alone separate items too.
  // Writing: items joined with ','; an item holding a blank, control character, ',' or '"' is
  // double-quoted with inner quotes doubled; a list of one empty item is written as "".
  QString CommaText() const;
  void SetCommaText(const QString &text);

  // Items joined by '\n' with a final '\n'; setting splits at CR LF, LF or CR.
  QString Text() const;
  void SetText(const QString &text);

  // name=value items: the name is the part before the first '='.
  QString Names(int index) const;
  QString ValueFromIndex(int index) const;
  // The value of the first item whose name matches without case; "" when absent.
  QString Values(const QString &name) const;
  // Replaces the value of the first matching item, or appends "name=value"; an empty value
  // deletes the item.
  void SetValues(const QString &name, const QString &value);
  int IndexOfName(const QString &name) const;

  const QStringList &List() const { return items_; }
  QStringList &List() { return items_; }

  bool operator==(const TStringList &other) const { return items_ == other.items_; }

 private:
  QStringList items_;
};
