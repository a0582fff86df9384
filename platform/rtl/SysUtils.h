#pragma once
// Run-time basics shared by every layer: the exception classes, rounding, number text in the
// user's decimal separator, small string helpers and file-name helpers.
//
// Number text never depends on the C library's locale (the application object switches it to the
// user's): the decimal separator is our own setting, read once from the system locale and
// replaceable for tests.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <cstdint>
#include <exception>

// ---------------------------------------------------------------------------------------------
// Exceptions

// The root of every failure the programs raise. `Message` is the text shown to the user.
class Exception : public std::exception {
 public:
  explicit Exception(const QString &message);
  ~Exception() override = default;
  const char *what() const noexcept override;  // Message as UTF-8

  QString Message;

 private:
  QByteArray utf8_;
};

// A text that is not a number of the wanted kind (StrToInt, StrToFloat, colour texts, ...).
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A file could not be read or written. `ErrorCode` is the errno value when one is known, else 0.
class EInOutError : public Exception {
 public:
  explicit EInOutError(const QString &message, int errorCode = 0)
      : Exception(message), ErrorCode(errorCode) {}
  int ErrorCode;
};

// A value outside the range an operation accepts (an index, a count).
class ERangeError : public Exception {
 public:
  using Exception::Exception;
};

// An arithmetic failure (the class library's floating-point errors): a division by zero or a
// value too large for the field it is stored in.
class EMathError : public Exception {
 public:
  using Exception::Exception;
};
class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError(QStringLiteral("Floating point division by zero")) {}
};
class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError(QStringLiteral("Floating point overflow")) {}
};
class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError(QStringLiteral("Invalid floating point operation")) {}
};

// ---------------------------------------------------------------------------------------------
// Rounding. Both saturate at the int64_t range; NaN gives 0 (a cast would be undefined).

// Nearest integer, halves to the even neighbour (200.5 -> 200, 201.5 -> 202).
int64_t Round(long double value);
// Towards zero.
int64_t Trunc(long double value);
// Saturating conversions of an already integral or 64-bit value.
int64_t SaturateToInt64(long double value);  // truncates, clamps, NaN -> 0
int32_t ClampToInt32(int64_t value);

// ---------------------------------------------------------------------------------------------
// Decimal separator

// The user's decimal separator (from the system locale, read at the first call).
QChar DecimalSeparator();
// Replaces it (tests, or a program that wants a fixed one). A null QChar goes back to the locale's.
void SetDecimalSeparator(QChar separator);

// Sets the separator for the lifetime of the guard and restores the previous one.
class TDecimalSeparatorGuard {
 public:
  explicit TDecimalSeparatorGuard(QChar separator);
  ~TDecimalSeparatorGuard();
  TDecimalSeparatorGuard(const TDecimalSeparatorGuard &) = delete;
  TDecimalSeparatorGuard &operator=(const TDecimalSeparatorGuard &) = delete;

 private:
  QChar previous_;
  bool hadOverride_;
};

// ---------------------------------------------------------------------------------------------
// Numbers as text

// General format with 15 significant digits, the shortest text: "10.1000003814697", "0.5",
// "-3", "1E15", "1.5E-6", "0" for -0, "NAN", "INF", "-INF". Fixed notation while the value has
// at most 15 integer digits and is at least 0.00001 in magnitude, else scientific.
QString FloatToStr(long double value);
QString FloatToStr(long double value, QChar decimalSeparator);

// Strict reading: the whole text is optional sign, digits, at most one decimal separator, digits
// (at least one digit in all), then an optional exponent e|E[+|-]digits. No blanks, no "inf",
// "nan" or hex. A value beyond the long double range is not a number; one too small becomes 0.
// Throws EConvertError "'<text>' is not a valid floating point value".
long double StrToFloat(const QString &text);
long double StrToFloat(const QString &text, QChar decimalSeparator);
bool TryStrToFloat(const QString &text, long double &value);
bool TryStrToFloat(const QString &text, long double &value, QChar decimalSeparator);
// Rounded to the nearest double or float; they fail only for a value that would round to
// infinity (so the 15-digit texts of the largest ones, a little above them, read back as those).
bool TryStrToFloat(const QString &text, double &value);
bool TryStrToFloat(const QString &text, float &value);
long double StrToFloatDef(const QString &text, long double defaultValue);

// Number formatting with a picture: "0" a digit always shown, "#" a digit shown when it is not a
// leading zero of the integer part or a trailing zero of the fraction, "." the place of the
// decimal separator (left out when no digit follows it). Other characters, and text in single or
// double quotes, are copied. The value is rounded on its decimal digits to the number of fraction
// placeholders, halves away from zero. A result that rounds to zero carries no minus sign.
// Values of 1E18 and more in magnitude, NaN and infinities are formatted as by FloatToStr.
// Only the first ";"-separated section of the picture is used.
QString FormatFloat(const QString &format, long double value);
QString FormatFloat(const QString &format, long double value, QChar decimalSeparator);

QString IntToStr(int64_t value);
// Decimal with optional sign, or hexadecimal after "$", "0x" or "0X" (also after a sign).
// Decimal text must fit in 32 bits; hexadecimal text may use all 32 bits ("$FFFFFFFF" is -1).
// No blanks. Throws EConvertError "'<text>' is not a valid integer value".
int32_t StrToInt(const QString &text);
int32_t StrToIntDef(const QString &text, int32_t defaultValue);
bool TryStrToInt(const QString &text, int32_t &value);
// The same for 64 bits.
int64_t StrToInt64(const QString &text);
bool TryStrToInt64(const QString &text, int64_t &value);
// Upper-case hexadecimal with at least `digits` digits; negative values as two's complement of
// 32 bits (IntToHex(-1, 2) is "FFFFFFFF").
QString IntToHex(int64_t value, int digits);

// ---------------------------------------------------------------------------------------------
// Strings

QString LowerCase(const QString &s);  // A-Z only
QString UpperCase(const QString &s);  // a-z only
// Remove characters up to U+0020 (blanks and control characters) at both / one end.
QString Trim(const QString &s);
QString TrimLeft(const QString &s);
QString TrimRight(const QString &s);
// Comparison without case (A-Z / a-z only): <0, 0, >0.
int CompareText(const QString &a, const QString &b);
bool SameText(const QString &a, const QString &b);
// 1-based position of `sub` in `s`, 0 when absent.
int Pos(const QString &sub, const QString &s);
// `count` characters of `s` from the 1-based `index`; out-of-range parts are empty.
QString Copy(const QString &s, int index, int count);
// `s` in single quotes with inner quotes doubled.
QString QuotedStr(const QString &s);

// ---------------------------------------------------------------------------------------------
// File names. '/' separates folders; "\" counts as a separator too where a name is split, and ':'
// ends a drive part. IncludeTrailingPathDelimiter adds '/'.

QString ExtractFilePath(const QString &fileName);  // up to and including the last separator
QString ExtractFileDir(const QString &fileName);   // the same without the separator (not for "/")
QString ExtractFileName(const QString &fileName);  // after the last separator
QString ExtractFileExt(const QString &fileName);   // from the last '.' of the name part, or ""
QString ChangeFileExt(const QString &fileName, const QString &extension);
QString IncludeTrailingPathDelimiter(const QString &path);
QString ExcludeTrailingPathDelimiter(const QString &path);
bool IsPathDelimiter(QChar c);  // '/' or '\'

// True for anything that exists and is not a folder (follows symbolic links).
bool FileExists(const QString &fileName);
// True only for a regular file (not a FIFO, device or socket); follows symbolic links.
bool IsRegularFile(const QString &fileName);
bool DirectoryExists(const QString &path);
// Creates the folder and its parents; true when it exists afterwards.
bool ForceDirectories(const QString &path);
bool DeleteFile(const QString &fileName);
bool RenameFile(const QString &oldName, const QString &newName);

// Reads a regular file of at most `maxSize` bytes. Anything else (missing, FIFO, device, folder,
// too large, unreadable) throws EInOutError with a clear text and reads nothing.
QByteArray ReadFileBytes(const QString &fileName, qint64 maxSize);
// Writes the whole file atomically: a temporary file in the same folder, flushed, then renamed
// over the target. On any failure the temporary file is removed, the target is left as it was and
// EInOutError is thrown.
void WriteFileAtomic(const QString &fileName, const QByteArray &data);
// Removes what interrupted WriteFileAtomic saves of `fileName` left beside it: regular files named
// "." + the file's name + "." + six letters or digits, last changed more than StaleSaveAge seconds
// ago (a save under way is seconds old at most). Failures are ignored.
constexpr qint64 StaleSaveAge = 10 * 60;
void RemoveStaleSaveFiles(const QString &fileName);
