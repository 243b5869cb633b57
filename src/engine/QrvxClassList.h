#pragma once
// The hardware-mixer classes installed on this machine, as the "Qarvex" key of
// HKEY_CLASSES_ROOT lists them: one subkey per system, named by its braced class id, in
// registry order. The program provides the only systems there are (the MIDI hardware-mixer
// classes, one per mixer), so each engine start rewrites the key from the systems present: a
// MIDI system is listed while the ports configured for it are among the engine's ports, and
// every other entry (a system no longer present) is removed. The class's key holds its user
// type name.
// Thread: user-interface thread (engine start-up).
#include "engine/QrvxSystems.h"

class CString;

// Rewrites the "Qarvex" key, registers the MIDI systems' classes and installs the list for
// CreateQrvxSystems (SetQrvxClassList).
void InstallQrvxClassList();

// The installed systems: the subkeys of "Qarvex" in registry order (0 without the key), and the
// class id named by subkey nIndex; E_INVALIDARG for a number past the list, and
// CO_E_CLASSSTRING for a name that is no class id.
int CountQarvexSystems();
HRESULT GetQarvexSystemClsid(int nIndex, CLSID* pClsid);

// The full user type name of a class, from the registry; FALSE when it has none.
BOOL GetQrvxClassTypeName(REFCLSID clsid, CString& strName);
