#pragma once
// Presets: named, saved states of a plug-in or of a command's option page, recalled from a
// combo box. A plug-in may offer factory presets of its own (IFactoryPresets); the user's
// presets are kept in the registry below a key that depends on what the state belongs to
// (audio effects, MIDI effects, or the program's own pages), one subkey per preset class id,
// one value per preset named by the preset: the state's bytes themselves while short, else the
// path of a file in the configuration folder's "Presets" folder (a subfolder per class id)
// that holds them. The preset and tab chosen last for each class id are remembered for the
// rest of the run.
// Thread: user-interface thread.
#include <string>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Persist.h"
#include "platform/base/Unknown.h"

// The factory presets a plug-in defines; they cannot be saved over or deleted.
struct IFactoryPresets;
inline constexpr IID IID_IFactoryPresets = {0x36A22460, 0x0CC9, 0x11D0, {0x85, 0x74, 0x00, 0xA0, 0xC9, 0x05, 0x39, 0x12}};
template <> inline constexpr IID IidOf<IFactoryPresets> = IID_IFactoryPresets;

struct IFactoryPresets : IUnknown
{
    // The name of preset nIndex into pszName (256 characters with the terminating zero); S_OK
    // when there is one.
    virtual HRESULT GetPresetName(int nIndex, WCHAR* pszName) = 0;
    // Loads preset nIndex into the plug-in; not negative on success.
    virtual HRESULT LoadPreset(int nIndex) = 0;

protected:
    ~IFactoryPresets() = default;
};

// What the run remembers of one class id: the preset and the tab chosen last (-1 for none).
struct CPresetMemory
{
    GUID classId = GUID_NULL;
    int nPreset = -1;
    int nTab = -1;
};
// The record of classId, added (with both indices -1) when missing. The record lives until the
// process ends.
CPresetMemory* FindPresetMemory(const GUID& classId);

class CPresetStore
{
public:
    static constexpr int kMaxFactoryPresets = 1024;
    // States up to this size are stored as bytes in the registry; longer ones go to a file.
    static constexpr size_t kMaxRegistryState = 1023;

    // pPlugIn decides where user presets live (null for a command's option page); pPersist
    // saves and loads the state (null: every operation fails).
    CPresetStore(const GUID& classId, IPersistStream* pPersist, IUnknown* pPlugIn);
    ~CPresetStore();
    CPresetStore(const CPresetStore&) = delete;
    CPresetStore& operator=(const CPresetStore&) = delete;

    // The plug-in's factory presets in order, at most kMaxFactoryPresets: up to the first index
    // without a name or whose name does not end within its 256 characters.
    std::vector<CString> GetFactoryPresetNames() const;
    // The user presets' names as stored (empty names left out).
    std::vector<CString> GetUserPresetNames() const;

    BOOL LoadFactoryPreset(int nIndex);
    // Loads the user preset strName; FALSE when it is missing, its file unreadable or outside
    // the presets folder, or the state refused.
    BOOL LoadUserPreset(const CString& strName);
    // Saves the current state as user preset strName (replacing one of that name); FALSE for
    // an empty name, an empty state, or when nothing could be written (a failed file leaves no
    // value behind).
    BOOL SaveUserPreset(const CString& strName);
    // Removes the user preset strName and its file (only a file inside the presets folder).
    void DeleteUserPreset(const CString& strName);
    BOOL IsUserPreset(const CString& strName) const;

    // Set while a user preset loads, so that the host's change notices are told apart.
    BOOL IsLoading() const { return m_bLoading; }

    // The registry key (under HKEY_CURRENT_USER) and the folder of this class id's presets.
    CString GetRegistryKeyPath() const;
    std::string GetPresetFolder() const;
    // The file a preset named strName is kept in: "/", "%", control characters and a leading
    // "." are written as %XX, so a name never leaves the folder.
    std::string GetPresetFilePath(const CString& strName) const;

private:
    bool IsInPresetFolder(const std::string& strPath) const;

    GUID m_classId;
    IPersistStream* m_pPersist;    // one reference held
    IFactoryPresets* m_pFactory;   // one reference held; null when the plug-in offers none
    CString m_strBaseKey;
    BOOL m_bLoading = FALSE;
};
