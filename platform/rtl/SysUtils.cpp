/*
 * Converts numbers to and from text, handles strings and file names, and reads and replaces files
 * through POSIX calls. The float functions without a separator argument take it from
 * DecimalSeparator, which returns a process-wide override or else the cached locale value, and
 * pass it to the overloads that do the work. In the parsing families the Try form reports failure
 * by its result; the throwing and the default-value forms are built on it. WriteFileAtomic and
 * RemoveStaleSaveFiles belong together: they resolve the target alike and must agree on the
 * pattern of the temporary name.
 */
#include "platform/rtl/SysUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <locale.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// ---------------------------------------------------------------------------------------------
// Exceptions

Exception::Exception(const QString &message) : Message(message), utf8_(message.toUtf8()) {}

// The UTF-8 bytes are a member so that the returned pointer lives as long as the exception; a
// conversion made here would be gone on return.
const char *Exception::what() const noexcept { return utf8_.constData(); }

// ---------------------------------------------------------------------------------------------
// Rounding

int64_t SaturateToInt64(long double value) {
  // NaN fails both limit tests below and would reach the integer cast, whose result is then
  // undefined.
  if (std::isnan(value)) return 0;
  // 2^63 is exact in long double.
  constexpr long double kLimit = 9223372036854775808.0L;
  // The tests differ because the range does: 2^63 is one above the largest int64_t, while -2^63 is
  // itself a valid value.
  if (value >= kLimit) return std::numeric_limits<int64_t>::max();
  if (value < -kLimit) return std::numeric_limits<int64_t>::min();
  // The cast drops the fraction towards zero, which is what Trunc relies on: -2.7 gives -2.
  return static_cast<int64_t>(value);
}

// nearbyintl follows the current rounding mode; in the default one, halves go to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
int64_t Round(long double value) { return SaturateToInt64(std::nearbyintl(value)); }

int64_t Trunc(long double value) { return SaturateToInt64(value); }

int32_t ClampToInt32(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// ---------------------------------------------------------------------------------------------
// Decimal separator

namespace {
// Guards the four separator variables below. It is not recursive, so code that holds it must not
// call DecimalSeparator or SetDecimalSeparator.
std::mutex g_sepMutex;
bool g_sepOverridden = false;
QChar g_sepOverride;
// Set at the first use of the system locale; a later change of that locale is not noticed.
bool g_sepLocaleRead = false;
QChar g_sepLocale('.');

// The caller must hold g_sepMutex, as this reads and fills the cache without locking.
QChar LocaleSeparatorLocked() {
  if (!g_sepLocaleRead) {
    const QString dp = QLocale::system().decimalPoint();
    // Qt gives the decimal point as a string; the first character is used, or '.' when the string
    // is empty.
    g_sepLocale = dp.isEmpty() ? QChar('.') : dp.at(0);
    g_sepLocaleRead = true;
  }
  return g_sepLocale;
}
}  // namespace

QChar DecimalSeparator() {
  std::lock_guard<std::mutex> lock(g_sepMutex);
  if (g_sepOverridden) return g_sepOverride;
  return LocaleSeparatorLocked();
}

void SetDecimalSeparator(QChar separator) {
  std::lock_guard<std::mutex> lock(g_sepMutex);
  // A null character removes the override and brings the locale's separator back.
  g_sepOverridden = !separator.isNull();
  g_sepOverride = separator;
}

// Saves the override state and then sets the new one. The change is seen by all threads, and
// nested guards must end in reverse order to restore the right values.
TDecimalSeparatorGuard::TDecimalSeparatorGuard(QChar separator) {
  {
    // This lock has its own block because SetDecimalSeparator takes the same mutex; still holding
    // it there would deadlock.
    std::lock_guard<std::mutex> lock(g_sepMutex);
    hadOverride_ = g_sepOverridden;
    previous_ = g_sepOverride;
  }
  SetDecimalSeparator(separator);
}

TDecimalSeparatorGuard::~TDecimalSeparatorGuard() {
  std::lock_guard<std::mutex> lock(g_sepMutex);
  // Puts back the flag as well as the character, so a state without an override returns to
  // following the locale.
  g_sepOverridden = hadOverride_;
  g_sepOverride = previous_;
}

// ---------------------------------------------------------------------------------------------
// Float text

namespace {

// The decimal digits of |value| (non-zero, finite) rounded to `significant` digits, and the
// decimal exponent of the first digit: value = d.ddd * 10^exponent.
void DecimalDigits(long double value, int significant, std::string &digits, int &exponent) {
  // to_chars ignores the locale and writes one digit before the point, hence the precision of
  // significant - 1. For 1234.5 and 15 digits it gives "1.23450000000000e+03", which becomes
  // "123450000000000" with exponent 3.
  char buf[96];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                           significant - 1);
  std::string s(buf, res.ptr);
  const auto e = s.find('e');
  std::string mant = s.substr(0, e);
  exponent = std::atoi(s.c_str() + e + 1);
  digits.clear();
  for (char c : mant)
    if (c >= '0' && c <= '9') digits.push_back(c);
}

locale_t CLocale() {
  // Created once, at the first call, and kept for the life of the process.
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

}  // namespace

QString FloatToStr(long double value) { return FloatToStr(value, DecimalSeparator()); }

QString FloatToStr(long double value, QChar sep) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  // DecimalDigits needs a non-zero value, so zero is answered here; negative zero loses its sign
  // this way.
  if (value == 0) return QStringLiteral("0");
  std::string digits;
  int exp = 0;
  DecimalDigits(value, 15, digits, exp);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  QString out;
  if (value < 0) out += QChar('-');
  // Exponent form is for values outside the plain range: 1E15 and 1E-6 use it, while 10^14 is
  // written with all its digits and 10^-5 as 0.00001.
  if (exp >= 15 || exp < -5) {
    out += QChar(digits[0]);
    if (digits.size() > 1) {
      out += sep;
      out += QString::fromLatin1(digits.c_str() + 1);
    }
    out += QChar('E');
    if (exp < 0) out += QChar('-');
    out += QString::number(std::abs(exp));
  } else if (exp >= 0) {
    // The dropped zeros may have been part of the whole number: 1200 arrives as "12" with exponent
    // 3, so the integer part is filled up to 4 digits.
    const int intDigits = exp + 1;
    std::string intPart = digits.substr(0, std::min<size_t>(digits.size(), intDigits));
    while (int(intPart.size()) < intDigits) intPart.push_back('0');
    out += QString::fromLatin1(intPart.c_str());
    if (int(digits.size()) > intDigits) {
      out += sep;
      out += QString::fromLatin1(digits.c_str() + intDigits);
    }
  } else {
    out += QChar('0');
    out += sep;
    // For 0.05 the exponent is -2, which puts one zero between the separator and the 5.
    out += QString(-exp - 1, QChar('0'));
    out += QString::fromLatin1(digits.c_str());
  }
  return out;
}

// Leaves the value untouched on failure. Blanks, grouping marks, hexadecimal floats and words such
// as "inf" are refused here, although strtold would take some of them.
bool TryStrToFloat(const QString &text, long double &value, QChar sep) {
  // Check the grammar ourselves and hand a plain C-locale text to the converter.
  std::string plain;
  plain.reserve(text.size());
  int i = 0;
  const int n = int(text.size());
  if (i < n && (text[i] == '+' || text[i] == '-')) plain.push_back(char(text[i++].unicode()));
  int digits = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') {
    plain.push_back(char(text[i++].unicode()));
    ++digits;
  }
  // Only the given separator is accepted, so with ',' the text "1.5" fails. It is copied as '.',
  // the form the C locale needs.
  if (i < n && text[i] == sep) {
    plain.push_back('.');
    ++i;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
      plain.push_back(char(text[i++].unicode()));
      ++digits;
    }
  }
  // Digits on one side of the separator are enough, so "5." and ".5" pass with '.', but a sign or
  // separator alone does not.
  if (digits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    plain.push_back('e');
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) plain.push_back(char(text[i++].unicode()));
    int expDigits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
      plain.push_back(char(text[i++].unicode()));
      ++expDigits;
    }
    // An exponent mark must be followed by digits: "1e" and "1e+" are refused.
    if (expDigits == 0) return false;
  }
  if (i != n) return false;
  errno = 0;
  char *end = nullptr;
  // The fixed C locale keeps the result independent of what setlocale has set for the process.
  const long double v = strtold_l(plain.c_str(), &end, CLocale());
  if (end != plain.c_str() + plain.size()) return false;
  if (std::isinf(v) || std::isnan(v)) return false;  // overflow
  value = v;  // an underflow gives 0 or a denormal, which is fine
  return true;
}

bool TryStrToFloat(const QString &text, long double &value) {
  return TryStrToFloat(text, value, DecimalSeparator());
}

namespace {
// A value rounded to the nearest T, as a conversion rounds: false only when it would round to
// infinity. The largest finite T plus half its last place is the first value that does, so the
// 15-digit text of the largest T (3.40282346638529E38 for a float), which lies just above it,
// reads back as that largest T.
template <class T>
bool NarrowRounded(long double v, T &value) {
  using L = std::numeric_limits<T>;
  const long double max = L::max();
  // For float this is 2^(128 - 24 - 1) = 2^103, half the distance between the largest float and
  // its lower neighbour.
  const long double halfUlp = std::ldexp(1.0L, L::max_exponent - L::digits - 1);
  if (std::fabs(v) >= max + halfUlp) return false;
  // A value between the largest T and the limit above is brought back to that largest T before the
  // cast, since converting a number outside T's range is undefined.
  value = static_cast<T>(std::clamp(v, -max, max));
  return true;
}
}  // namespace

bool TryStrToFloat(const QString &text, double &value) {
  long double v;
  return TryStrToFloat(text, v) && NarrowRounded(v, value);
}

bool TryStrToFloat(const QString &text, float &value) {
  long double v;
  return TryStrToFloat(text, v) && NarrowRounded(v, value);
}

long double StrToFloat(const QString &text, QChar sep) {
  long double v;
  if (!TryStrToFloat(text, v, sep))
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
  return v;
}

long double StrToFloat(const QString &text) { return StrToFloat(text, DecimalSeparator()); }

long double StrToFloatDef(const QString &text, long double defaultValue) {
  long double v;
  return TryStrToFloat(text, v) ? v : defaultValue;
}

// ---------------------------------------------------------------------------------------------
// FormatFloat

QString FormatFloat(const QString &format, long double value) {
  return FormatFloat(format, value, DecimalSeparator());
}

QString FormatFloat(const QString &format, long double value, QChar sep) {
  // The first section, with quoted text resolved into literal marks.
  struct Tok {
    enum Kind { Lit, Zero, Hash, Point } kind;
    QChar ch;
  };
  // The format is first cut into tokens, so the later passes need not know about quotes.
  std::vector<Tok> toks;
  QChar quote;
  for (QChar c : format) {
    // A quote ends only at the same kind of mark, so the other kind is plain text inside it. An
    // unclosed quote runs to the end, and '0', '#', '.' and ';' within quotes are literal.
    if (!quote.isNull()) {
      if (c == quote)
        quote = QChar();
      else
        toks.push_back({Tok::Lit, c});
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      // What follows the first ';' is ignored; negative values use the first section too.
      break;
    } else if (c == '0') {
      toks.push_back({Tok::Zero, c});
    } else if (c == '#') {
      toks.push_back({Tok::Hash, c});
    } else if (c == '.') {
      toks.push_back({Tok::Point, c});
    } else {
      toks.push_back({Tok::Lit, c});
    }
  }
  // From 10^18 on, the integer part has more than the 18 digits asked of DecimalDigits below, so
  // such values take the general text instead, as do NaN, infinities and an empty format.
  if (format.isEmpty() || !std::isfinite(value) || std::fabs(value) >= 1e18L)
    return FloatToStr(value, sep);

  // Placeholders before and after the (first) point.
  bool seenPoint = false, seenDigit = false;
  // Positions count from 0 on each side of the point, and -1 means that no '0' was seen there.
  int intPlaces = 0, firstZeroInt = -1, fracPlaces = 0, lastZeroFrac = -1;
  QString prefix, suffix;
  for (const Tok &t : toks) {
    switch (t.kind) {
      case Tok::Lit:
        (seenDigit || seenPoint ? suffix : prefix) += t.ch;
        break;
      case Tok::Point:
        seenPoint = true;
        break;
      case Tok::Zero:
      case Tok::Hash:
        seenDigit = true;
        if (!seenPoint) {
          if (t.kind == Tok::Zero && firstZeroInt < 0) firstZeroInt = intPlaces;
          ++intPlaces;
        } else {
          if (t.kind == Tok::Zero) lastZeroFrac = fracPlaces;
          ++fracPlaces;
        }
        break;
    }
  }
  // Without placeholders the result is the literal text alone; the value does not appear in it.
  if (!seenDigit) return prefix + suffix;
  // A '0' forces its place and those between it and the point. "0.0#" gives minInt 1, minFrac 1
  // and maxFrac 2, so 1.5 stays "1.5" and 1.234 becomes "1.23".
  const int minInt = firstZeroInt < 0 ? 0 : intPlaces - firstZeroInt;
  const int minFrac = lastZeroFrac + 1;
  const int maxFrac = fracPlaces;

  // Decimal digits of the value, rounded at 10^-maxFrac, halves away from zero.
  std::string intDigits, fracDigits(maxFrac, '0');
  // DecimalDigits must not be given zero; the digit strings prepared above already stand for it.
  if (value != 0) {
    std::string d;
    int exp = 0;
    DecimalDigits(value, 18, d, exp);
    // d[k] has the weight 10^(exp - k). Keep the digits down to 10^-maxFrac.
    const int keep = exp + 1 + maxFrac;
    // With "0.00" and 2.345, exp is 0 and three digits are kept: "234", and the next digit 5
    // raises them to "235". The double nearest to 1.005 lies just below it, so its fourth digit is
    // 4 and the result is 1.00.
    std::string kept;  // digits from 10^exp down to 10^-maxFrac (possibly padded)
    if (keep <= 0) {
      // Everything is below the last place; it rounds up only when the first digit sits right
      // below it and is at least 5.
      if (keep == 0 && d[0] >= '5') {
        // 0.007 with "0.00" has exp -3, which makes keep 0. The 7 rounds up to a single 1 in the
        // last place; raising exp to -2 gives it that weight, and the result is 0.01.
        kept = "1";
        exp += 1;
      }
    } else {
      kept = d.substr(0, std::min<size_t>(d.size(), keep));
      while (int(kept.size()) < keep) kept.push_back('0');
      if (keep < int(d.size()) && d[keep] >= '5') {
        int k = int(kept.size()) - 1;
        while (k >= 0 && kept[k] == '9') kept[k--] = '0';
        if (k >= 0) {
          ++kept[k];
        } else {
          // Reached when all kept digits were nines: 9.99 with "0.0" keeps "99", turns it into
          // "00" and puts a 1 in front. With exp raised to 1 the text reads 10.0.
          kept.insert(kept.begin(), '1');
          exp += 1;
        }
      }
    }
    if (!kept.empty()) {
      // kept[0] has weight 10^exp; the last has weight 10^-maxFrac.
      const int nInt = exp + 1;  // digits at or above 10^0
      // An empty integer part is possible: for values below 1 the other branch fills only the
      // fraction, and the zeros in front come from minInt further down.
      if (nInt > 0) {
        intDigits = kept.substr(0, nInt);
        const std::string frac = kept.substr(nInt);
        for (size_t k = 0; k < frac.size() && k < fracDigits.size(); ++k) fracDigits[k] = frac[k];
      } else {
        // Leading zeros of the fraction, then the kept digits.
        const int lead = -nInt;
        // lead counts the zeros between the point and the first kept digit: 0.05 has exp -2, so
        // nInt is -1 and the 5 goes to index 1.
        for (size_t k = 0; k < kept.size(); ++k)
          if (lead + int(k) < maxFrac) fracDigits[lead + k] = kept[k];
      }
    }
  }
  while (!intDigits.empty() && intDigits[0] == '0') intDigits.erase(0, 1);
  while (int(intDigits.size()) < minInt) intDigits.insert(intDigits.begin(), '0');
  while (int(fracDigits.size()) > minFrac && fracDigits.back() == '0') fracDigits.pop_back();

  // Looks at the digits that will be shown, not at the value, so -0.001 with "0.00" gives "0.00"
  // without a minus sign.
  const bool nonZero = intDigits.find_first_not_of('0') != std::string::npos ||
                       fracDigits.find_first_not_of('0') != std::string::npos;
  QString out = prefix;
  if (value < 0 && nonZero) out += QChar('-');
  out += QString::fromLatin1(intDigits.c_str());
  // The separator appears only when fraction digits remain: 2 with "0.##" gives "2". With "#.##"
  // the value 0 leaves no digits at all, and the text is empty.
  if (!fracDigits.empty()) {
    out += sep;
    out += QString::fromLatin1(fracDigits.c_str());
  }
  out += suffix;
  return out;
}

// ---------------------------------------------------------------------------------------------
// Integer text

namespace {

// Parses into a 64-bit magnitude with the sign; `maxDecimal` bounds decimal magnitudes (per
// sign), `maxHex` the hexadecimal ones.
bool ParseInteger(const QString &text, bool &negative, uint64_t &magnitude, bool &hex,
                  uint64_t maxHex) {
  // Accepts an optional sign, an optional hexadecimal prefix and then digits to the very end;
  // blanks are refused. Only the hexadecimal bound is checked here, as the decimal one depends on
  // the sign and is left to the callers.
  int i = 0;
  const int n = int(text.size());
  negative = false;
  // The sign stands before the prefix, so "-$10" is -16.
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  hex = false;
  if (i < n && text[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // Refuses an empty text as well as a sign or prefix with nothing after it.
  if (i >= n) return false;
  uint64_t v = 0;
  for (; i < n; ++i) {
    const char16_t c = text[i].unicode();
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    const uint64_t base = hex ? 16 : 10;
    // Tests before multiplying, because unsigned arithmetic would wrap round silently and give a
    // wrong small number.
    if (v > (std::numeric_limits<uint64_t>::max() - d) / base) return false;
    v = v * base + d;
    if (hex && v > maxHex) return false;
  }
  magnitude = v;
  return true;
}

}  // namespace

// Hexadecimal text is read as a 32-bit pattern, so "$FFFFFFFF" gives -1, while decimal text must
// lie within the signed range. The output is unchanged on failure.
bool TryStrToInt(const QString &text, int32_t &value) {
  bool neg, hex;
  uint64_t mag;
  if (!ParseInteger(text, neg, mag, hex, 0xFFFFFFFFull)) return false;
  if (hex) {
    const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(mag));
    // Negating in unsigned arithmetic avoids signed overflow for "-$80000000", which stays the
    // smallest int32_t.
    value = neg ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : v;
    return true;
  }
  if (neg) {
    // The negative side reaches one further: -2147483648 is valid, 2147483648 is not. The
    // conversion below goes through int64_t because that magnitude has no positive int32_t.
    if (mag > 2147483648ull) return false;
    value = static_cast<int32_t>(-static_cast<int64_t>(mag));
  } else {
    if (mag > 2147483647ull) return false;
    value = static_cast<int32_t>(mag);
  }
  return true;
}

int32_t StrToInt(const QString &text) {
  int32_t v;
  if (!TryStrToInt(text, v))
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return v;
}

int32_t StrToIntDef(const QString &text, int32_t defaultValue) {
  int32_t v;
  return TryStrToInt(text, v) ? v : defaultValue;
}

// Follows the rules of TryStrToInt at 64 bits, so sixteen F digits after '$' give -1.
bool TryStrToInt64(const QString &text, int64_t &value) {
  bool neg, hex;
  uint64_t mag;
  if (!ParseInteger(text, neg, mag, hex, std::numeric_limits<uint64_t>::max())) return false;
  if (hex) {
    const int64_t v = static_cast<int64_t>(mag);
    value = neg ? static_cast<int64_t>(0ull - mag) : v;
    return true;
  }
  if (neg) {
    if (mag > 9223372036854775808ull) return false;
    // Subtracting from zero in unsigned arithmetic also works for 2^63, whose positive form does
    // not fit int64_t.
    value = static_cast<int64_t>(0ull - mag);
  } else {
    if (mag > 9223372036854775807ull) return false;
    value = static_cast<int64_t>(mag);
  }
  return true;
}

int64_t StrToInt64(const QString &text) {
  int64_t v;
  if (!TryStrToInt64(text, v))
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return v;
}

QString IntToStr(int64_t value) { return QString::number(static_cast<qlonglong>(value)); }

QString IntToHex(int64_t value, int digits) {
  // Negative values that fit 32 bits are written in their 32-bit form: -1 gives "FFFFFFFF". Those
  // below that range take 16 digits.
  uint64_t u;
  if (value < 0 && value >= std::numeric_limits<int32_t>::min())
    u = static_cast<uint32_t>(static_cast<int32_t>(value));
  else
    u = static_cast<uint64_t>(value);
  QString s = QString::number(static_cast<qulonglong>(u), 16).toUpper();
  // digits is a minimum width, limited to 64. Longer numbers are not cut, and zero or a negative
  // width adds nothing.
  if (digits > 64) digits = 64;
  if (s.size() < digits) s = QString(digits - s.size(), QChar('0')) + s;
  return s;
}

// ---------------------------------------------------------------------------------------------
// Strings

QString LowerCase(const QString &s) {
  // Changes only A-Z, whose lower-case forms lie 32 higher; accented and other letters stay as
  // they are, whatever the locale.
  QString r = s;
  for (QChar &c : r)
    if (c >= 'A' && c <= 'Z') c = QChar(c.unicode() + 32);
  return r;
}

QString UpperCase(const QString &s) {
  QString r = s;
  for (QChar &c : r)
    if (c >= 'a' && c <= 'z') c = QChar(c.unicode() - 32);
  return r;
}

// Removes control characters along with blanks, but not U+00A0 or other Unicode spaces, which
// QString::trimmed would also take.
QString TrimLeft(const QString &s) {
  int i = 0;
  while (i < s.size() && s[i].unicode() <= 0x20) ++i;
  return s.mid(i);
}

QString TrimRight(const QString &s) {
  int j = int(s.size());
  while (j > 0 && s[j - 1].unicode() <= 0x20) --j;
  return s.left(j);
}

QString Trim(const QString &s) { return TrimLeft(TrimRight(s)); }

// Compares UTF-16 units after raising a-z to A-Z, so the order does not depend on the locale. When
// one text begins with the other, the shorter comes first.
int CompareText(const QString &a, const QString &b) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    char16_t x = a[i].unicode(), y = b[i].unicode();
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameText(const QString &a, const QString &b) { return CompareText(a, b) == 0; }

int Pos(const QString &sub, const QString &s) {
  // Answered separately because indexOf finds an empty text at 0, which would become position 1.
  if (sub.isEmpty()) return 0;
  // Positions count from 1; a miss is -1 in Qt and becomes 0.
  return int(s.indexOf(sub)) + 1;
}

QString Copy(const QString &s, int index, int count) {
  // A start below 1 is moved to 1 without shortening the count: index 0 and count 2 on "abc" give
  // "ab".
  if (index < 1) index = 1;
  if (count <= 0 || index > s.size()) return QString();
  return s.mid(index - 1, count);
}

QString QuotedStr(const QString &s) {
  QString r = s;
  // Inner quotes are doubled before the outer ones are added, so it's becomes 'it''s'.
  r.replace(QChar('\''), QStringLiteral("''"));
  return QChar('\'') + r + QChar('\'');
}

// ---------------------------------------------------------------------------------------------
// File names

bool IsPathDelimiter(QChar c) { return c == '/' || c == '\\'; }

namespace {
// Index of the last character that ends a folder or drive part, or -1.
int LastDelimiter(const QString &name) {
  for (int i = int(name.size()) - 1; i >= 0; --i)
    if (IsPathDelimiter(name[i]) || name[i] == ':') return i;
  return -1;
}
}  // namespace

QString ExtractFilePath(const QString &fileName) {
  // With no delimiter the index is -1 and the length 0, giving an empty path; otherwise the
  // delimiter is kept.
  return fileName.left(LastDelimiter(fileName) + 1);
}

QString ExtractFileDir(const QString &fileName) {
  const int i = LastDelimiter(fileName);
  if (i < 0) return QString();
  // The delimiter is kept where dropping it would change the meaning: "/a" gives "/", "C:\a" gives
  // "C:\" and "C:a" gives "C:". Elsewhere it goes: "/a/b" gives "/a".
  if (i == 0 || fileName[i] == ':' || (i > 0 && fileName[i - 1] == ':'))
    return fileName.left(i + 1);
  return fileName.left(i);
}

QString ExtractFileName(const QString &fileName) {
  return fileName.mid(LastDelimiter(fileName) + 1);
}

QString ExtractFileExt(const QString &fileName) {
  const int d = LastDelimiter(fileName);
  const int dot = int(fileName.lastIndexOf(QChar('.')));
  // A dot in a folder name does not count, as in "dir.x/file". When neither is found both are -1,
  // and the result is empty too.
  if (dot <= d) return QString();
  return fileName.mid(dot);
}

QString ChangeFileExt(const QString &fileName, const QString &extension) {
  const int d = LastDelimiter(fileName);
  const int dot = int(fileName.lastIndexOf(QChar('.')));
  if (dot <= d) return fileName + extension;
  // Replaces from the last dot on, so "a.b.txt" keeps "a.b". The new extension must bring its own
  // dot.
  return fileName.left(dot) + extension;
}

QString IncludeTrailingPathDelimiter(const QString &path) {
  if (!path.isEmpty() && IsPathDelimiter(path.back())) return path;
  return path + QChar('/');
}

QString ExcludeTrailingPathDelimiter(const QString &path) {
  QString p = path;
  while (p.size() > 1 && IsPathDelimiter(p.back())) p.chop(1);
  return p;
}

namespace {
// stat follows symbolic links, so the callers judge what a link points to and a dangling link
// counts as missing.
bool StatPath(const QString &path, struct stat &st) {
  if (path.isEmpty()) return false;
  const QByteArray native = QFile::encodeName(path);
  return ::stat(native.constData(), &st) == 0;
}
}  // namespace

// True for whatever is not a folder, FIFOs and devices included; IsRegularFile is the stricter
// test.
bool FileExists(const QString &fileName) {
  struct stat st;
  return StatPath(fileName, st) && !S_ISDIR(st.st_mode);
}

bool IsRegularFile(const QString &fileName) {
  struct stat st;
  return StatPath(fileName, st) && S_ISREG(st.st_mode);
}

bool DirectoryExists(const QString &path) {
  struct stat st;
  return StatPath(path, st) && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const QString &path) {
  if (path.isEmpty()) return false;
  if (DirectoryExists(path)) return true;
  // The result of mkpath is not used; the check after it decides, so a folder created by another
  // process in the meantime counts as success.
  QDir().mkpath(path);
  return DirectoryExists(path);
}

bool DeleteFile(const QString &fileName) {
  if (fileName.isEmpty() || DirectoryExists(fileName)) return false;
  return QFile::remove(fileName);
}

bool RenameFile(const QString &oldName, const QString &newName) {
  if (oldName.isEmpty() || newName.isEmpty()) return false;
  // rename replaces an existing file of the new name and fails when the two names are on different
  // file systems.
  return ::rename(QFile::encodeName(oldName).constData(), QFile::encodeName(newName).constData()) ==
         0;
}

QByteArray ReadFileBytes(const QString &fileName, qint64 maxSize) {
  if (fileName.isEmpty()) throw EInOutError(QStringLiteral("No file name given"), ENOENT);
  const QByteArray native = QFile::encodeName(fileName);
  // Non-blocking, so that opening a FIFO returns at once; it is refused below.
  const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Saved at once, since building the message may itself change errno.
    const int err = errno;
    throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2")
                          .arg(fileName, QString::fromLocal8Bit(std::strerror(err))),
                      err);
  }
  // Closes the descriptor on every way out from here, the exceptions below included.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st;
  // Asks the open descriptor rather than the name, so the file that was checked is the one being
  // read even if the name is given to another file.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    throw EInOutError(QStringLiteral("\"%1\" is not a regular file").arg(fileName), EINVAL);
  if (st.st_size > maxSize)
    throw EInOutError(QStringLiteral("\"%1\" is too large").arg(fileName), EFBIG);
  // Back to blocking reads for a regular file (harmless either way).
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  QByteArray data;
  data.reserve(qsizetype(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buf, sizeof buf);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      throw EInOutError(QStringLiteral("Cannot read file \"%1\". %2")
                            .arg(fileName, QString::fromLocal8Bit(std::strerror(err))),
                        err);
    }
    if (got == 0) break;
    // Checked again while reading, because the file may grow after its size was taken.
    if (data.size() + got > maxSize)
      throw EInOutError(QStringLiteral("\"%1\" is too large").arg(fileName), EFBIG);
    data.append(buf, qsizetype(got));
  }
  return data;
}

namespace {
// The file an atomic save replaces: writing through a symbolic link replaces the file it points
// to, not the link.
QString AtomicTarget(const QString &fileName) {
  // The writer and the clean-up both resolve names here, so they work in the same folder, the one
  // that holds the real file.
  const QFileInfo info(fileName);
  if (info.isSymLink()) {
    const QString resolved = info.symLinkTarget();
    if (!resolved.isEmpty()) return resolved;
  }
  return fileName;
}
}  // namespace

void WriteFileAtomic(const QString &fileName, const QByteArray &data) {
  if (fileName.isEmpty()) throw EInOutError(QStringLiteral("No file name given"), ENOENT);
  const QString target = AtomicTarget(fileName);
  if (DirectoryExists(target))
    throw EInOutError(QStringLiteral("Cannot write \"%1\": it is a folder").arg(fileName), EISDIR);
  // Only builds the exception; the callers throw it. It names the file as the caller gave it, not
  // the resolved target.
  const auto fail = [&](const QString &what, int err) {
    return EInOutError(QStringLiteral("Cannot write file \"%1\". %2: %3")
                           .arg(fileName, what, QString::fromLocal8Bit(std::strerror(err))),
                       err);
  };
  const QByteArray nativeTarget = QFile::encodeName(target);
  const QString dir = ExtractFilePath(target);
  // The temporary file lies beside the target because rename cannot cross file systems. mkostemp
  // overwrites the six X in place, so tmpl holds the real name afterwards.
  QByteArray tmpl = QFile::encodeName(dir + QChar('.') + ExtractFileName(target)) + ".XXXXXX";
  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) throw fail(QStringLiteral("cannot create a temporary file"), errno);
  bool done = false;
  // Until done is set, leaving the function removes the temporary file, so a failed save leaves
  // the target as it was.
  struct Cleanup {
    int fd;
    const QByteArray &path;
    bool &done;
    ~Cleanup() {
      if (fd >= 0) ::close(fd);
      if (!done) ::unlink(path.constData());
    }
  } cleanup{fd, tmpl, done};

  // The new file gets the old one's permissions, else the usual ones for a new file.
  struct stat st;
  mode_t mode;
  if (::stat(nativeTarget.constData(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A umask of 022 gives 0644. mkostemp creates the file with 0600, so the mode has to be set
    // explicitly.
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);

  const char *p = data.constData();
  qsizetype left = data.size();
  // write may take fewer bytes than asked, so the loop moves on by what was accepted. Zero is
  // treated as an error, since repeating it could go on forever.
  while (left > 0) {
    const ssize_t n = ::write(fd, p, size_t(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw fail(QStringLiteral("write failed"), errno);
    }
    if (n == 0) throw fail(QStringLiteral("write failed"), EIO);
    p += n;
    left -= n;
  }
  // Must come before the rename; otherwise a crash could leave the final name on a file whose data
  // never reached the disk.
  if (::fsync(fd) != 0) throw fail(QStringLiteral("flush failed"), errno);
  const int closing = cleanup.fd;
  // Cleared before closing, so that Cleanup does not close the same number again, not even when
  // close reports an error.
  cleanup.fd = -1;
  if (::close(closing) != 0) throw fail(QStringLiteral("close failed"), errno);
  if (::rename(tmpl.constData(), nativeTarget.constData()) != 0)
    throw fail(QStringLiteral("rename failed"), errno);
  // Set only after the rename, when the temporary name no longer exists and there is nothing left
  // to remove.
  done = true;
}

void RemoveStaleSaveFiles(const QString &fileName) {
  if (fileName.isEmpty()) return;
  const QString target = AtomicTarget(fileName);
  const QString dir = ExtractFilePath(target);
  const QString prefix = QChar('.') + ExtractFileName(target) + QChar('.');
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  // The same name WriteFileAtomic's mkostemp template gives: the prefix and six characters.
  const QStringList names = QDir(dir.isEmpty() ? QStringLiteral(".") : dir)
                                .entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString &name : names) {
    // For "a.ini" the prefix is ".a.ini.", so just names such as ".a.ini.Ab3dEf" pass; the length
    // test excludes longer and shorter ones.
    if (name.size() != prefix.size() + 6 || !name.startsWith(prefix)) continue;
    bool ours = true;
    for (qsizetype i = prefix.size(); i < name.size() && ours; ++i) {
      const QChar c = name[i];
      // The ASCII limit is needed because isLetterOrNumber also accepts letters and digits of
      // other scripts.
      ours = c.unicode() < 128 && c.isLetterOrNumber();
    }
    if (!ours) continue;
    const QByteArray path = QFile::encodeName(dir + name);
    struct stat st;
    // lstat looks at the entry itself, so a symbolic link of a matching name is left alone.
    if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A recent file may belong to a save still running in another process, so it is kept. A time
    // in the future gives a negative age and is kept as well.
    if (now - qint64(st.st_mtime) <= StaleSaveAge) continue;
    ::unlink(path.constData());
  }
}
