#pragma once
// The registry entries through which the plug-in managers list the installed MIDI effects and
// soft synths, and the display names of plug-in classes. Every reader fails quietly: a key
// that cannot be opened counts as empty.
// Thread: any (the registry has its own lock).
#include "platform/audioengine/AudFx.h"
#include "platform/base/Registry.h"
#include "platform/base/Unknown.h"

// The keys that list the plug-ins, under HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT.
inline constexpr char kMidiFiltersKey[] = "Software\\Zentrick Reruv Software\\MIDI Filters";
inline constexpr const char* kSoftSynthsKey = kAudSoftSynthsKey;
inline constexpr char kPlugInHelpKey[] = "ZentrickPlugIns";

// Subkeys of HKEY_LOCAL_MACHINE "Software\Zentrick Reruv Software\MIDI Filters", one per MIDI
// effect, each named by its class id in braces.
int GetMidiFilterCount();
bool GetMidiFilterClsid(int nIndex, CLSID* pClsid);

// The class's full user type name (the default value of HKEY_CLASSES_ROOT "CLSID\{id}") into
// pszBuffer of nSize bytes; false, the buffer untouched, when there is none or it does not fit.
bool GetUserTypeName(const CLSID* pClsid, char* pszBuffer, int nSize);

// Subkeys of HKEY_CLASSES_ROOT "PlxSoftSynths", one per soft synth named by its class id.
int GetSoftSynthCount();
// S_FALSE without the "PlxSoftSynths" key. The description and help file come in task memory
// for the caller to free; each output may be null, and only what is asked for must be there.
HRESULT GetSoftSynthInfo(int nIndex, CLSID* pClsid, char** ppszDescription, char** ppszHelpFile,
                         DWORD* pdwHelpTopic);
// A text value (REG_SZ, shorter than 260 bytes) copied into task memory.
HRESULT ReadRegistryString(HKEY hKey, const char* pszValueName, char** ppszOut);
