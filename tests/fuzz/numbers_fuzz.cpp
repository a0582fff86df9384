// Numbers as text and the protractor's reading: strict parsing, the 15-digit text reading back to
// itself, integers in decimal and hexadecimal, picture formatting within bounds, and the reading of
// any unit format (any calibration, decimals, padding, denominator) at any angle, which must end
// and stay within its bounds.
#include <cmath>
#include <cstring>
#include <limits>

#include "fuzz/FuzzSupport.h"
#include "platform/rtl/SysUtils.h"
#include "protractor/AngleText.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  Fuzz::Init(argc, argv);
  return 0;
}

namespace {

template <class T>
T Take(const uint8_t *&p, size_t &left) {
  T v{};
  const size_t n = std::min(sizeof(T), left);
  std::memcpy(&v, p, n);
  p += n;
  left -= n;
  return v;
}

void CheckText(const QString &text, QChar sep) {
  long double v = 0;
  if (TryStrToFloat(text, v, sep)) {
    FUZZ_CHECK(std::isfinite(v), text);
    // The 15-digit text of a value reads back to a value with the same text.
    const QString once = FloatToStr(v, sep);
    long double back = 0;
    FUZZ_CHECK(TryStrToFloat(once, back, sep), once);
    FUZZ_CHECK(FloatToStr(back, sep) == once, once + " / " + FloatToStr(back, sep));
  }
  if (sep == QChar('.')) {
    float f = 0;
    if (TryStrToFloat(text, f)) FUZZ_CHECK(std::isfinite(f), text);
    double d = 0;
    if (TryStrToFloat(text, d)) FUZZ_CHECK(std::isfinite(d), text);
  }
  int32_t i = 0;
  if (TryStrToInt(text, i)) {
    int32_t j = 0;
    FUZZ_CHECK(TryStrToInt(IntToStr(i), j) && j == i, text);
  }
  int64_t l = 0;
  if (TryStrToInt64(text, l)) {
    int64_t m = 0;
    FUZZ_CHECK(TryStrToInt64(IntToStr(l), m) && m == l, text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  const QString text = QString::fromUtf8(bytes);
  CheckText(text, QChar('.'));
  CheckText(text, QChar(','));

  // "picture\nnumber": the picture formats the number (parsed, else taken from the raw bytes).
  const qsizetype nl = bytes.indexOf('\n');
  if (nl >= 0) {
    const QString picture = QString::fromUtf8(bytes.left(nl));
    long double v = 0;
    if (!TryStrToFloat(QString::fromUtf8(bytes.mid(nl + 1)), v, QChar('.'))) {
      const uint8_t *p = data + nl + 1;
      size_t left = size - size_t(nl) - 1;
      v = Take<long double>(p, left);
    }
    const QString out = FormatFloat(picture, v, QChar('.'));
    FUZZ_CHECK(out.size() <= picture.size() + 64, picture.left(100) + " -> " + out.left(100));
  }

  // The reading: the unit's fields and the angles straight from the bytes.
  const uint8_t *p = data;
  size_t left = size;
  Protractor::TAngleUnitFormat u;
  u.PixelNum = Take<long double>(p, left);
  u.UnitNum = Take<long double>(p, left);
  u.Decimals = Take<int8_t>(p, left);
  u.Padding = Take<int8_t>(p, left);
  u.Denominator = Take<int32_t>(p, left);
  const uint8_t flags = Take<uint8_t>(p, left);
  u.NumeratorIsPI = flags & 1;
  u.NegativeAngles = flags & 2;
  const float a = Take<float>(p, left), b = Take<float>(p, left), zero = Take<float>(p, left);
  const Protractor::TReading r = Protractor::ComputeReading(a, b, zero, u, !(flags & 4));
  FUZZ_CHECK(!(r.ShownValue < 0), QString::number(double(r.ShownValue)));
  // Padding, a point, decimals and an exponent, or a fraction of two 32-bit numbers and pi.
  FUZZ_CHECK(r.Text.size() <= 100, r.Text.left(120));
  return 0;
}
