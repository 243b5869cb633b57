#pragma once
// The program's settings in the registry beyond a single key (platform/base/SettingsKey.h):
// whole-tree copy and delete, and the import of an earlier edition's settings at the first
// start.
// Thread: plain functions over the registry (platform/base/Registry.h), on the caller's thread.
#include "platform/base/SettingsKey.h"
#include "platform/base/Types.h"

// Copies the values and sub-keys of hSource into hDest (merging into existing sub-keys).
// ERROR_NO_MORE_ITEMS when all was copied, else the error that stopped the copy.
LONG CopyRegistryTree(HKEY hSource, HKEY hDest);
// Deletes hParent\pszName with everything below it: 0, the registry's error, or
// ERROR_BADKEY (1010) when the name is null or empty.
LONG DeleteRegistryTree(HKEY hParent, LPCSTR pszName);

// Whether the versioned root exists under HKEY_CURRENT_USER.
BOOL CurrentSettingsExist();
// Whether any earlier edition's root exists under HKEY_CURRENT_USER.
BOOL EarlierSettingsExist();
// At the first start: copies the newest earlier edition's settings into the versioned root,
// without the window layout. 1 when the root already existed or an earlier root was found,
// 0 when there was none.
BOOL ImportEarlierSettings();
// Renames root\pszOld to root\pszNew under HKEY_CURRENT_USER; nothing changes when the new
// name exists already or the old one does not.
void MoveSettingsSubKey(LPCSTR pszOld, LPCSTR pszNew);
