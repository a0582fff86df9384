#include "framework/model/RectPlus.h"

#include <algorithm>

#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

QStringList SplitCommaText(const QString &text) {
  TStringList list;
  list.SetCommaText(text);
  return list.List();
}

namespace {
bool ItemInt(const QStringList &items, int index, int32_t &value) {
  if (index >= items.size()) return false;
  return TryStrToInt(items.at(index), value);
}
}  // namespace

TRect TRectPlus::ParseRect(const QStringList &items, int32_t W, int32_t H) {
  int32_t x = 0, y = 0, w = 0, h = 0;
  const bool okX = ItemInt(items, 0, x), okY = ItemInt(items, 1, y);
  const bool okW = ItemInt(items, 2, w), okH = ItemInt(items, 3, h);
  TRect r;
  r.Left = okX ? std::min(x, W) : 0;
  r.Top = okY ? std::min(y, H) : 0;
  // x + w and y + h in 64 bits, held within 32 bits: above by W or H, below by the smallest
  // 32-bit number (narrowing a sum below it would wrap to a huge right or bottom edge).
  r.Right = okX && okW ? int32_t(std::clamp<int64_t>(int64_t(x) + w, INT32_MIN, W)) : r.Left;
  r.Bottom = okY && okH ? int32_t(std::clamp<int64_t>(int64_t(y) + h, INT32_MIN, H)) : r.Top;
  return r;
}

void TRectPlus::SetFromText(int i, const QString &text, int32_t W, int32_t H) {
  const QStringList items = SplitCommaText(text);
  i = std::clamp(i, 0, 3);
  if (i == 0) {
    const QString code = items.size() > 4 ? items.at(4) : QString();
    switch (Rules.Attach) {
      case TAttachCodes::Arms:
        AttachA = code == QLatin1String("1");
        AttachB = code == QLatin1String("2");
        AttachBase = !AttachA && !AttachB;
        break;
      case TAttachCodes::Sides:
        // "0" base, "1" slide, "2" base panel, "3" slide panel; anything else the base.
        OnBase = !(code == QLatin1String("1") || code == QLatin1String("3"));
        OnPanel = code == QLatin1String("2") || code == QLatin1String("3");
        break;
    }
  }
  Rects[i] = ParseRect(items, W, H);
}

bool TRectPlus::IsEmpty(int i) const { return Rects[std::clamp(i, 0, 3)].IsZero(); }

TRect TRectPlus::GetRect(int i) {
  i = std::clamp(i, 0, 3);
  auto next = [](int k) { return k == 3 ? 0 : k + 1; };
  switch (Rules.Fallback) {
    case TLookFallback::CopyNextOnce:
      if (i >= 1 && Rects[i].IsZero()) Rects[i] = Rects[next(i)];
      break;
    case TLookFallback::FirstNonEmpty:
      while (i >= 1 && Rects[i].IsZero()) i = next(i);
      break;
  }
  return Rects[i];
}
