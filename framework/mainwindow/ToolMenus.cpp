/*
 * Holds the work behind shared menu commands: options switched through a check item, a startup
 * value in the registry, an external program started from its registered path, and a skin list
 * rebuilt as radio items. Nothing is kept between calls, as the callers pass in the items and
 * options. ToggleCheck only works out the new value and leaves the rest to SetCheck.
 */
#include "framework/mainwindow/ToolMenus.h"

#include <memory>

#include "framework/model/CaliperOptions.h"
#include "framework/model/SkinList.h"
#include "framework/model/WebLink.h"
#include "platform/gui/Menus.h"
#include "platform/os/Prompts.h"
#include "platform/os/Registry.h"
#include "platform/os/Shell.h"

namespace ToolMenus {

const char *const RunKey = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char *const MagnifierKey = "\\Software\\Olvaren\\Magnifier";

bool ToggleCheck(TMenuItem *item, bool &option, TCaliperOptions *options) {
  // With an item, its check mark and not `option` is the starting point: an unchecked item gives
  // true even if `option` already is true.
  const bool now = item ? !item->Checked() : !option;
  SetCheck(item, now, option, options);
  return now;
}

void SetCheck(TMenuItem *item, bool Value, bool &option, TCaliperOptions *options) {
  if (item) item->SetChecked(Value);
  // Read back from the item, so that option and check mark agree; without an item Value is taken
  // directly.
  option = item ? item->Checked() : Value;
  if (options) options->Save();
}

void WriteRunAtStartup(const QString &valueName, const QString &programPath, bool on) {
  try {
    TRegistry reg(HKEY_LOCAL_MACHINE);
    if (reg.OpenKey(QLatin1String(RunKey), true)) {
      if (on)
        reg.WriteString(valueName, QLatin1Char('"') + programPath + QStringLiteral("\" /m m"));
      else
        reg.DeleteValue(valueName);
    }
    reg.CloseKey();
  } catch (const std::exception &) {
    // Without the right to write there nothing is written and nothing is reported.
  }
}

bool StartMagnifier() {
  try {
    TRegistry reg(HKEY_LOCAL_MACHINE);
    // Opened without creating it, so that a mere lookup adds no key.
    if (!reg.OpenKey(QLatin1String(MagnifierKey), false)) return false;
    const QString path = reg.ReadString(QStringLiteral("InstalPath"));
    reg.CloseKey();
    if (path.isEmpty()) return false;
    // ShellExecute reports success by a result above 32.
    return ShellExecute(QStringLiteral("Open"), path, QString(), QString(), SW_SHOW) > 32;
  } catch (const std::exception &) {
    return false;
  }
}

void OfferMagnifierDownload() {
  const TModalResult r = Prompts().MessageBox(
      QStringLiteral("The free Olvaren Magnifier is not installed. Would you like to download it?"),
      QStringLiteral("Olvaren Magnifier"), TMsgButtons::YesNo, TMsgIcon::Question, mrYes);
  if (r == mrYes) OpenWebLink(QStringLiteral("getmagnifier"));
}

void BuildSkinItems(TMenuItem *mnuSkins, TMenuItem *defaultItem, const TSkinList &list,
                    int designedItems, int firstSkinIndex, int itemsAfter,
                    const std::function<void(TMenuItem *)> &onChoose) {
  if (!mnuSkins) return;
  while (mnuSkins->Count() > designedItems) mnuSkins->Delete(firstSkinIndex);
  for (int i = 1; i < list.Names.count(); ++i) {
    auto item = std::make_unique<TMenuItem>(list.Names[i]);
    item->Tag = i;
    item->SetGroupIndex(0);
    item->SetRadioItem(true);
    item->OnClick = onChoose;
    // Count grows with each insertion, which keeps the list's order: with 6 items and itemsAfter 2
    // the skins go in at 4, 5, 6.
    TMenuItem *added = mnuSkins->Insert(mnuSkins->Count() - itemsAfter, std::move(item));
    if (i == list.Index) {
      added->SetChecked(true);
      if (defaultItem) defaultItem->SetChecked(false);
    }
  }
}

}  // namespace ToolMenus
