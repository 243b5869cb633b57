#pragma once
// The process-wide atom table: a short text stands for a 16-bit number that binding values and
// panel controls can carry in their high word. Each add of a text counts a reference, each
// delete releases one; the atom ends with its last reference. Names compare without case, as
// the names of files they usually hold do on the systems the stored data comes from. Atoms are
// 0xC000 to 0xFFFF; 0 means none.
// Thread: any; the table is locked.
#include "platform/base/Types.h"

using ATOM = WORD;

// The atom of the text (a new reference); 0 for an empty text, a text over 255 bytes, or a
// full table.
ATOM GlobalAddAtom(const char* pszName);
// The atom of the text without a new reference, 0 when there is none.
ATOM GlobalFindAtom(const char* pszName);
// Releases one reference; 0 on success, the atom when it is not in the table.
ATOM GlobalDeleteAtom(ATOM nAtom);
// Copies the text, cut to nSize - 1 bytes and terminated; its length, 0 for an unknown atom.
UINT GlobalGetAtomName(ATOM nAtom, char* pBuffer, int nSize);
