// The compass's Shape submenu: the circle, the regular polygons of 3 to 39 sides and whether
// polygons are drawn around the circle or inscribed in it.
#include <iterator>

#include "compass/MainForm.h"
#include "framework/model/CaliperOptions.h"

namespace {

// Entry i names the polygon with i + 3 sides, so the order of the names is the mapping: entry 0 is
// the triangle, entry 36 the 39-gon.
const char *const kPolygonNames[] = {
    "Triangle",          "Square",
    "Pentagon",          "Hexagon",
    "Heptagon",          "Octagon",
    "Enneagon",          "Decagon",
    "Hendecagon",        "Dodecagon",
    "Triskaidecagon",    "Tetrakaidecagon",
    "Pentakaidecagon",   "Hexakaidecagon",
    "Heptakaidecagon",   "Octakaidecagon",
    "Enneakaidecagon",   "Icosagon",
    "Icosikaihenagon",   "Icosikaidigon",
    "Icosikaitrigon",    "Icosikaitetragon",
    "Icosikaipentagon",  "Icosikaihexagon",
    "Icosikaiheptagon",  "Icosikaioctagon",
    "Icosikaienneagon",  "Triacontagon",
    "Triacontakaihenagon", "Triacontakaidigon",
    "Triacontakaitrigon", "Triacontakaitetragon",
    "Triacontakaipentagon", "Triacontakaihexagon",
    "Triacontakaiheptagon", "Triacontakaioctagon",
    "Triacontakaienneagon",
};
constexpr int kFirstPolygon = 3, kLastPolygon = 39;
// A name added or dropped without moving the limits stops the build, so PolygonName cannot index
// past the table.
static_assert(std::size(kPolygonNames) == kLastPolygon - kFirstPolygon + 1);

}  // namespace

// A side count outside 3 to 39 gives a null string instead of a table access; 0, the circle's
// value, is one such count.
QString TfrmMain::PolygonName(int n) {
  if (n < kFirstPolygon || n > kLastPolygon) return QString();
  return QLatin1String(kPolygonNames[n - kFirstPolygon]);
}

// Clears the submenu before filling it, so a rebuild leaves no doubled items. The marks come from
// Options; without options, the circle and outscribing are marked. Shapes share radio group 7 and
// the two scribe choices group 8, so marking one kind leaves the other alone. Each item's Tag
// carries the value its handler reads.
void TfrmMain::BuildShapeMenu() {
  if (!mnuShape) return;
  mnuShape->Clear();
  const int32_t shape = Options ? Options->Shape : 0;
  auto radio = [](TMenuItem *item, int group, int tag, bool checked) {
    item->SetRadioItem(true);
    item->SetGroupIndex(group);
    item->Tag = tag;
    item->SetChecked(checked);
  };
  // Captures only this, because the menu items keep the handler after this function has returned;
  // the by-reference captures of polygon serve only during the build.
  auto choose = [this](TMenuItem *s) { ChooseShape(s); };
  auto polygon = [&](TMenuItem &parent, int n) {
    radio(parent.Add(PolygonName(n) + QStringLiteral(" - ") + QString::number(n), choose), 7, n,
          shape == n);
  };
  radio(mnuShape->Add(QStringLiteral("Circle"), choose), 7, 0, shape == 0);
  mnuShape->Add(QStringLiteral("-"));
  for (int n = kFirstPolygon; n <= 9; ++n) polygon(*mnuShape, n);
  // Gives the submenus 10s, 20s and 30s; the last runs from 30 to 39, which is kLastPolygon. These
  // bounds are written out, so a larger kLastPolygon alone would add no items.
  for (int tens = 10; tens <= 30; tens += 10) {
    TMenuItem *sub = mnuShape->Add(QString::number(tens) + QLatin1Char('s'));
    for (int n = tens; n <= tens + 9; ++n) polygon(*sub, n);
  }
  mnuShape->Add(QStringLiteral("-"));
  const int32_t scribe = Options ? Options->Scribe : 0;
  auto chooseScribe = [this](TMenuItem *s) { ChooseScribe(s); };
  radio(mnuShape->Add(QStringLiteral("Outscribe Polygons"), chooseScribe), 8, 0, scribe == 0);
  radio(mnuShape->Add(QStringLiteral("Inscribe Polygons"), chooseScribe), 8, 1, scribe == 1);
}

void TfrmMain::ChooseShape(TMenuItem *Sender) {
  if (!Sender) return;
  SetShape(Sender->Tag);
  Sender->SetChecked(true);
}

// Tag 1 passes true to SetInscribe, and Tag 0, the outscribe item, passes false.
void TfrmMain::ChooseScribe(TMenuItem *Sender) {
  if (!Sender) return;
  Sender->SetChecked(true);
  SetInscribe(Sender->Tag == 1);
}
