#pragma once
// The language of the texts the program writes itself rather than takes from a song or its
// string resources: the window layer's captions, prompts and status texts, the command line's
// usage. Start-up sets it from the "Language" setting; Russian until then.
// Thread: set once on the user-interface thread before any window; read from any thread.
#include <string>

#include "platform/base/Types.h"

enum class EInterfaceLanguage { Russian, English };

void SetInterfaceLanguage(EInterfaceLanguage language);
EInterfaceLanguage GetInterfaceLanguage();

// The language a "Language" setting names: "Russian" in any letter case, or an empty setting,
// is Russian; every other name is English (the only other language the texts are written in).
EInterfaceLanguage InterfaceLanguageFromSetting(const std::string& strSetting);

// The text for the current language.
const char* InterfaceText(const char* pszRussian, const char* pszEnglish);

// The locale identifier of the interface language: 0x0419 Russian, 0x0409 English.
DWORD GetUserDefaultLCID();
