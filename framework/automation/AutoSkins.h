#pragma once
// The skins object of a tool's automation server: lists the installed skins and selects one. It
// keeps no state: every member reaches the main window's skin list at the moment of the call, so
// it also sees a list that was replaced after the object was made.
//
// Members ("Index" is a position in the skin list, 0 for the default skin):
//   SkinsCount, SelectedSkin (long gets), SkinFolder (text get: the "skins" folder, no trailing
//   separator), Names(Index), Paths(Index) (text gets; outside the list they fail with
//   E_UNEXPECTED and "List index out of bounds (<Index>)"), Select(Index) (the program's own skin
//   selection, as its Skins menu runs it; a skin that cannot be shown keeps the one in use and
//   fails with E_FAIL and the skin list's Problem).

#include <QString>
#include <QUuid>
#include <functional>

#include "platform/automation/AutoObject.h"
#include "platform/automation/TypeLib.h"

class TSkinList;

// The description of a skins interface named `name`; `toolName` ("Protractor") goes into the
// SkinFolder member's help string.
TInterfaceDesc SkinsInterfaceDesc(const QString &name, const QUuid &guid, const QString &helpString,
                                  const QString &toolName);

// Attaches the members to `object`. `skins` gives the list at the moment of each call (a call
// fails with E_UNEXPECTED while it gives none); `select` runs the program's skin selection and
// answers whether the chosen skin is the one shown.
void BindSkinsMembers(TAutoObject &object, std::function<TSkinList *()> skins,
                      std::function<bool(int32_t index)> select);
