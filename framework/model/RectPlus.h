#pragma once
// TRectPlus: one on-screen control of a skin (or the readout box): where it sits on its part's
// image, its pressed, hover and normal looks on the skin image, and the part it rides on.

#include <QString>
#include <QStringList>

#include "framework/ProgramIdentity.h"
#include "platform/gfx/GfxTypes.h"

class TRectPlus {
 public:
  // The tools differ in attach codes and look fallbacks: a control follows its skin's rules.
  explicit TRectPlus(TControlRules rules) : Rules(rules) {}
  // The rules of program `kind`'s skins.
  explicit TRectPlus(TProgramKind kind) : Rules(ProgramIdentity(kind).Skin.ControlRules) {}

  TControlRules Rules;
  // 0 placement, 1 pressed look, 2 hover look, 3 normal look.
  TRect Rects[4];
  // Attach codes of the arms (TAttachCodes::Arms): exactly one is true once rectangle 0 was set.
  bool AttachBase = false, AttachA = false, AttachB = false;
  // Attach codes of the sides (TAttachCodes::Sides): base side (true) or slide side, and on that
  // side's upright panel.
  bool OnBase = false, OnPanel = false;

  // Parses `text` (x, y, w, h and, for rectangle 0, the attach code) into rectangle i against an
  // image of W x H pixels. i outside 0..3 is clamped first; the attach code is read when the
  // clamped index is 0.
  void SetFromText(int i, const QString &text, int32_t W, int32_t H);
  // Left = min(x, W), Top = min(y, H), Right = min(x + w, W), Bottom = min(y + h, H); a missing
  // or non-integer x or y gives 0, a missing or non-integer x or w gives Right = Left, likewise
  // for Bottom; no lower limit but that of 32 bits (a sum below it is held there, never wrapped).
  static TRect ParseRect(const QStringList &items, int32_t W, int32_t H);
  // Rectangle i (clamped to 0..3), with the empty-look fallback of the rules: CopyNextOnce copies
  // the next look (1 -> 2, 2 -> 3, 3 -> 0) one step into an empty look and keeps it;
  // FirstNonEmpty walks 1 -> 2 -> 3 -> 0 to the first non-empty rectangle without storing.
  TRect GetRect(int i);

  // Rectangle i is all zero.
  bool IsEmpty(int i) const;
};

// The items of a comma text (the class library's rules: blanks and commas separate, double quotes
// group).
QStringList SplitCommaText(const QString &text);
