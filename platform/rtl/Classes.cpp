/*
 * Keeps an ordered list of strings and converts it to and from comma-separated text, lines and
 * name=value pairs. Each form is computed from items_ on every call, so a change made through one
 * shows in the others. A bad index throws ERangeError before the list is touched, while a search
 * that finds nothing returns -1.
 */
#include "platform/rtl/Classes.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"

namespace {
void CheckIndex(int index, int count) {
  if (index < 0 || index >= count)
    throw ERangeError(QStringLiteral("List index out of bounds (%1)").arg(index));
}
// NUL is left out because it ends the text in SetCommaText.
bool IsBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= 0x20; }
}  // namespace

int TStringList::Add(const QString &s) {
  items_.append(s);
  return int(items_.size()) - 1;
}

void TStringList::Insert(int index, const QString &s) {
  // An index equal to Count() is valid here and appends, which CheckIndex would reject.
  if (index < 0 || index > Count())
    throw ERangeError(QStringLiteral("List index out of bounds (%1)").arg(index));
  items_.insert(index, s);
}

void TStringList::AddStrings(const TStringList &other) { items_.append(other.items_); }

const QString &TStringList::Strings(int index) const {
  CheckIndex(index, Count());
  return items_[index];
}

void TStringList::SetStrings(int index, const QString &s) {
  CheckIndex(index, Count());
  items_[index] = s;
}

int TStringList::IndexOf(const QString &s) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(items_[i], s)) return i;
  return -1;
}

void TStringList::Delete(int index) {
  CheckIndex(index, Count());
  items_.removeAt(index);
}

void TStringList::Exchange(int a, int b) {
  CheckIndex(a, Count());
  CheckIndex(b, Count());
  items_.swapItemsAt(a, b);
}

void TStringList::Sort() {
  // The stable sort keeps strings that compare equal in their existing order.
  std::stable_sort(items_.begin(), items_.end(),
                   [](const QString &a, const QString &b) { return CompareText(a, b) < 0; });
}

QString TStringList::CommaText() const {
  // Without the quotes a single empty string would give empty text, which SetCommaText reads as no
  // items.
  if (Count() == 1 && items_[0].isEmpty()) return QStringLiteral("\"\"");
  QString out;
  for (int i = 0; i < Count(); ++i) {
    const QString &s = items_[i];
    bool quote = false;
    for (QChar c : s)
      if (c.unicode() <= 0x20 || c == ',' || c == '"') {
        quote = true;
        break;
      }
    if (i > 0) out += QChar(',');
    if (quote) {
      QString q = s;
      // Inner quotes are doubled, so a "b" is written as "a ""b""".
      q.replace(QChar('"'), QStringLiteral("\"\""));
      out += QChar('"') + q + QChar('"');
    } else {
      out += s;
    }
  }
  return out;
}

// Blanks separate items as commas do: the text a b, "c,d" gives the three items a, b and c,d.
void TStringList::SetCommaText(const QString &text) {
  items_.clear();
  // A NUL ends the text.
  const int nulAt = int(text.indexOf(QChar(0)));
  const int n = nulAt < 0 ? int(text.size()) : nulAt;
  int p = 0;
  while (p < n && IsBlank(text[p])) ++p;
  while (p < n) {
    QString s;
    if (text[p] == '"') {
      ++p;
      while (p < n) {
        if (text[p] == '"') {
          // A doubled quote stands for one quote character; a lone one closes the item. If none
          // closes it, the item runs to the end of the text.
          if (p + 1 < n && text[p + 1] == '"') {
            s += QChar('"');
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        s += text[p++];
      }
    } else {
      const int start = p;
      while (p < n && text[p].unicode() > 0x20 && text[p] != ',') ++p;
      s = text.mid(start, p - start);
    }
    items_.append(s);
    while (p < n && IsBlank(text[p])) ++p;
    if (p < n && text[p] == ',') {
      // In "a," the comma is the last character, so the outer loop would end before adding the
      // empty item after it.
      if (p + 1 == n) items_.append(QString());
      do {
        ++p;
      } while (p < n && IsBlank(text[p]));
    }
  }
}

// The last item gets a line break too, so a trailing empty string survives a round trip through
// SetText.
QString TStringList::Text() const {
  QString out;
  for (const QString &s : items_) {
    out += s;
    out += QChar('\n');
  }
  return out;
}

void TStringList::SetText(const QString &text) {
  items_.clear();
  int start = 0;
  const int n = int(text.size());
  int i = 0;
  while (i < n) {
    if (text[i] == '\r' || text[i] == '\n') {
      items_.append(text.mid(start, i - start));
      // Takes "\r\n" as one break; otherwise "a\r\nb" would gain an empty item in the middle.
      if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  // Adds a last line that has no break; "a\n" therefore gives one item, not two.
  if (start < n) items_.append(text.mid(start));
}

QString TStringList::Names(int index) const {
  const QString &s = Strings(index);
  const int eq = int(s.indexOf(QChar('=')));
  return eq < 0 ? QString() : s.left(eq);
}

QString TStringList::ValueFromIndex(int index) const {
  const QString &s = Strings(index);
  const int eq = int(s.indexOf(QChar('=')));
  // Splits at the first '=', so "a=b=c" has the name "a" and the value "b=c".
  return eq < 0 ? QString() : s.mid(eq + 1);
}

int TStringList::IndexOfName(const QString &name) const {
  for (int i = 0; i < Count(); ++i) {
    const QString &s = items_[i];
    const int eq = int(s.indexOf(QChar('=')));
    // Strings without '=' have no name and are skipped, even when an empty name is sought.
    if (eq >= 0 && SameText(s.left(eq), name)) return i;
  }
  return -1;
}

QString TStringList::Values(const QString &name) const {
  const int i = IndexOfName(name);
  return i < 0 ? QString() : ValueFromIndex(i);
}

void TStringList::SetValues(const QString &name, const QString &value) {
  const int i = IndexOfName(name);
  // An empty value removes the first matching entry and is never stored, in line with Values
  // returning an empty string for a missing name.
  if (value.isEmpty()) {
    if (i >= 0) items_.removeAt(i);
    return;
  }
  if (i >= 0)
    items_[i] = name + QChar('=') + value;
  else
    items_.append(name + QChar('=') + value);
}
