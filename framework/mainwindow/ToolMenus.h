#pragma once
// The menu commands that the three tools share: toggling an option from its check item, the
// "Run at StartUp" registry value, the magnifier program and its download offer, and the skin
// items of the Skins menu.

#include <QString>
#include <functional>

class TCaliperOptions;
class TMenuItem;
class TSkinList;

namespace ToolMenus {

// The Run key under HKEY_LOCAL_MACHINE.
extern const char *const RunKey;
// The magnifier's key under HKEY_LOCAL_MACHINE and the value holding its program path.
extern const char *const MagnifierKey;

// A toggle command: flips the item's check mark, copies it into `option` and saves the options.
// Returns the new value.
bool ToggleCheck(TMenuItem *item, bool &option, TCaliperOptions *options);
// A setter: the item's check mark := Value, copied into `option`, the options saved.
void SetCheck(TMenuItem *item, bool Value, bool &option, TCaliperOptions *options);

// "Run at StartUp": with `on`, writes the value `valueName` under the Run key with the program's
// full path in double quotation marks followed by " /m m" (the desktop's autostart entry follows
// the value); without, deletes the value. The key is created when missing. Failures are silent.
void WriteRunAtStartup(const QString &valueName, const QString &programPath, bool on);

// Starts the magnifier through the path in its registry value; false when the key or the value
// is missing, or the path cannot be started.
bool StartMagnifier();
// The question shown when the magnifier cannot be started; Yes opens the download page.
void OfferMagnifierDownload();

// Replaces the skin items of the Skins menu: while `mnuSkins` has more than `designedItems`
// items, deletes its item at `firstSkinIndex`; then inserts one radio item per skin of `list`
// after the default skin (caption the skin's name, tag its index, group 0, handler `onChoose`),
// before the last `itemsAfter` items. The current skin's item is checked and `defaultItem`
// unchecked; with the default skin current, check marks stay as they are.
void BuildSkinItems(TMenuItem *mnuSkins, TMenuItem *defaultItem, const TSkinList &list,
                    int designedItems, int firstSkinIndex, int itemsAfter,
                    const std::function<void(TMenuItem *)> &onChoose);

}  // namespace ToolMenus
