/*
 * Lists, loads, saves and deletes the presets of one class id. Factory presets go straight to the
 * plug-in's own interface, while user presets are registry values that hold either the state or
 * the path of a file with it. Saving picks the form by size; loading and deleting tell the two
 * apart by the value's type. Paths read back from the registry are used only after a check that
 * they lie directly in the class id's folder.
 */
#include "plugins/PresetStore.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/PlxMidiEffect.h"
#include "platform/audioengine/AudFx.h"
#include "platform/base/CodePage.h"
#include "platform/base/Guid.h"
#include "platform/base/Paths.h"
#include "platform/base/PersistState.h"
#include "platform/base/Registry.h"
#include "platform/base/SettingsKey.h"

namespace {

constexpr char kAudioEffectPresetsKey[] = "SOFTWARE\\Zentrick Reruv Software\\ActiveMovie\\Presets";
constexpr char kMidiEffectPresetsKey[] = "Software\\Zentrick Reruv Software\\MIDI Filters\\Presets";
constexpr int kMaxNameBytes = 256;

CString BaseKeyFor(IUnknown* pPlugIn)
{
    // The order decides for a plug-in that answers both interfaces: it counts as an audio effect.
    // Whatever answers neither, such as a command's option page, falls through to the program's
    // own key.
    if (AnswersInterface(pPlugIn, IID_IBaseFilter))
        return kAudioEffectPresetsKey;
    if (AnswersInterface(pPlugIn, IID_IPlxEventFilter))
        return kMidiEffectPresetsKey;
    return CString(GetVersionedRootPath()) + "\\Presets";
}

// Records are handed out by address: each keeps its place as the table grows.
std::vector<std::unique_ptr<CPresetMemory>>& PresetMemories()
{
    static std::vector<std::unique_ptr<CPresetMemory>> s_memories;
    return s_memories;
}

std::string EncodeFileName(const std::string& strName)
{
    std::string encoded;
    for (size_t i = 0; i < strName.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(strName[i]);
        // "a/b" becomes "a%2Fb" and ".x" becomes "%2Ex". The percent sign is encoded too, so that
        // a preset really named "a%2Fb" becomes "a%252Fb" and does not share a file with "a/b".
        // Bytes from 0x80 up pass unchanged, which leaves UTF-8 names readable.
        if (c < 0x20 || c == 0x7F || c == '/' || c == '%' || (i == 0 && c == '.')) {
            char szCode[4];
            std::snprintf(szCode, sizeof szCode, "%%%02X", c);
            encoded += szCode;
        } else {
            encoded += static_cast<char>(c);
        }
    }
    return encoded;
}

bool ReadFileBytes(const std::string& strPath, std::vector<BYTE>& bytes)
{
    std::ifstream file(strPath, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // An empty file counts as a failure, matching SaveUserPreset, which refuses to store an empty
    // state.
    return !file.bad() && !bytes.empty();
}

bool WriteFileBytes(const std::string& strPath, const std::vector<BYTE>& bytes)
{
    std::error_code error;
    // The error is not examined here: if the folder is missing, opening the file fails, the stream
    // keeps that failure through write and close, and the last line reports it.
    std::filesystem::create_directories(std::filesystem::path(strPath).parent_path(), error);
    std::ofstream file(strPath, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a write error that shows only then is still caught by
    // the test below.
    file.close();
    return !file.fail();
}

// The stored form of a preset: its type and bytes (a path for REG_SZ, without terminator).
bool ReadValue(HKEY hKey, const char* pszName, DWORD& nType, std::vector<BYTE>& data)
{
    DWORD cbData = 0;
    // The first query asks only for type and size, the second fetches the bytes. A value that has
    // grown in between makes the second query fail, and one that has shrunk is trimmed by the
    // resize after it.
    if (RegQueryValueEx(hKey, pszName, nullptr, &nType, nullptr, &cbData) != ERROR_SUCCESS)
        return false;
    data.resize(cbData);
    if (cbData > 0 && RegQueryValueEx(hKey, pszName, nullptr, &nType, data.data(), &cbData) != ERROR_SUCCESS)
        return false;
    data.resize(cbData);
    // SaveUserPreset stores paths with their terminator; it has to go, or it would become part of
    // the path string.
    if (nType == REG_SZ) {
        while (!data.empty() && data.back() == 0)
            data.pop_back();
    }
    return true;
}

} // namespace

CPresetMemory* FindPresetMemory(const GUID& classId)
{
    for (const auto& pMemory : PresetMemories()) {
        if (pMemory->classId == classId)
            return pMemory.get();
    }
    // A class id not seen before gets its record here, so the result is not null.
    PresetMemories().push_back(std::make_unique<CPresetMemory>());
    PresetMemories().back()->classId = classId;
    return PresetMemories().back().get();
}

CPresetStore::CPresetStore(const GUID& classId, IPersistStream* pPersist, IUnknown* pPlugIn)
    : m_classId(classId), m_pPersist(pPersist), m_pFactory(nullptr), m_strBaseKey(BaseKeyFor(pPlugIn))
{
    if (m_pPersist)
        m_pPersist->AddRef();
    // A successful query hands over a reference, which the destructor releases. After a failure
    // the pointer is set back to null so that nothing is released.
    if (pPlugIn && FAILED(pPlugIn->QueryInterface(IID_IFactoryPresets, reinterpret_cast<void**>(&m_pFactory))))
        m_pFactory = nullptr;
}

CPresetStore::~CPresetStore()
{
    if (m_pFactory)
        m_pFactory->Release();
    if (m_pPersist)
        m_pPersist->Release();
}

std::vector<CString> CPresetStore::GetFactoryPresetNames() const
{
    std::vector<CString> names;
    if (!m_pPersist || !m_pFactory)
        return names;
    for (int i = 0; i < kMaxFactoryPresets; ++i) {
        WCHAR szName[kMaxNameBytes] = {};
        // Any other result ends the list, success codes such as S_FALSE included. Stopping rather
        // than skipping keeps a name's position equal to the index LoadFactoryPreset expects.
        if (m_pFactory->GetPresetName(i, szName) != S_OK)
            break;
        // The plug-in fills the buffer itself, so the terminator is searched for within its bounds
        // before the length is used.
        const WCHAR* pEnd = std::find(szName, szName + kMaxNameBytes, 0);
        if (pEnd == szName + kMaxNameBytes)
            break;
        names.emplace_back(Utf16ToUtf8(std::u16string_view(szName, pEnd - szName)).c_str());
    }
    return names;
}

std::vector<CString> CPresetStore::GetUserPresetNames() const
{
    std::vector<CString> names;
    CRegKeyBase key(m_strBaseKey, GuidToString(m_classId).c_str(), 0, kHiveCurrentUser);
    if (!m_pPersist || !key.GetKey())
        return names;
    for (DWORD i = 0;; ++i) {
        char szName[kMaxNameBytes];
        // Reset on each round because RegEnumValue overwrites it with the length of the name it
        // returned.
        DWORD cchName = sizeof szName;
        const LONG nResult = RegEnumValue(key.GetKey(), i, szName, &cchName, nullptr, nullptr, nullptr, nullptr);
        if (nResult == ERROR_NO_MORE_ITEMS)
            break;
        if (nResult == ERROR_SUCCESS && szName[0] != 0)
            names.emplace_back(szName);
    }
    return names;
}

BOOL CPresetStore::IsUserPreset(const CString& strName) const
{
    CRegKeyBase key(m_strBaseKey, GuidToString(m_classId).c_str(), 0, kHiveCurrentUser);
    DWORD nType = 0;
    // Asks for neither data nor size: the value's existence is enough, and a preset kept in a file
    // counts even if that file is gone.
    return key.GetKey() && !strName.IsEmpty() &&
           RegQueryValueEx(key.GetKey(), strName, nullptr, &nType, nullptr, nullptr) == ERROR_SUCCESS;
}

BOOL CPresetStore::LoadFactoryPreset(int nIndex)
{
    return m_pPersist && m_pFactory && m_pFactory->LoadPreset(nIndex) >= 0;
}

BOOL CPresetStore::LoadUserPreset(const CString& strName)
{
    CRegKeyBase key(m_strBaseKey, GuidToString(m_classId).c_str(), 0, kHiveCurrentUser);
    DWORD nType = REG_NONE;
    std::vector<BYTE> state;
    if (!m_pPersist || !key.GetKey() || strName.IsEmpty() || !ReadValue(key.GetKey(), strName, nType, state))
        return FALSE;
    if (nType == REG_SZ) {
        // The path is copied out first because ReadFileBytes refills the same vector with the
        // file's contents. From there on both stored forms are handled alike.
        const std::string strPath(state.begin(), state.end());
        if (!IsInPresetFolder(strPath) || !ReadFileBytes(strPath, state))
            return FALSE;
    }
    // The flag covers just the load call and is cleared whether or not the state was accepted.
    m_bLoading = TRUE;
    const HRESULT hr = LoadPersistState(m_pPersist, state.data(), state.size());
    m_bLoading = FALSE;
    return SUCCEEDED(hr);
}

BOOL CPresetStore::SaveUserPreset(const CString& strName)
{
    CRegKeyBase key(m_strBaseKey, GuidToString(m_classId).c_str(), 1, kHiveCurrentUser);
    std::vector<BYTE> state;
    if (!m_pPersist || !key.GetKey() || strName.IsEmpty() || !SavePersistState(m_pPersist, TRUE, state) ||
        state.empty())
        return FALSE;
    // A state of 1023 bytes still goes into the registry value; one of 1024 goes to a file.
    if (state.size() <= kMaxRegistryState) {
        return RegSetValueEx(key.GetKey(), strName, 0, REG_BINARY, state.data(), static_cast<DWORD>(state.size())) ==
               ERROR_SUCCESS;
    }
    // The file is written before the value, so a new value does not point at a file that failed to
    // be written.
    const std::string strPath = GetPresetFilePath(strName);
    if (!WriteFileBytes(strPath, state))
        return FALSE;
    return RegSetValueEx(key.GetKey(), strName, 0, REG_SZ, reinterpret_cast<const BYTE*>(strPath.c_str()),
                         static_cast<DWORD>(strPath.size() + 1)) == ERROR_SUCCESS;
}

void CPresetStore::DeleteUserPreset(const CString& strName)
{
    CRegKeyBase key(m_strBaseKey, GuidToString(m_classId).c_str(), 1, kHiveCurrentUser);
    DWORD nType = REG_NONE;
    std::vector<BYTE> data;
    // The value is read before it is deleted, since it alone tells whether a file belongs to the
    // preset and where it is.
    if (!m_pPersist || !key.GetKey() || strName.IsEmpty() || !ReadValue(key.GetKey(), strName, nType, data))
        return;
    if (nType == REG_SZ) {
        const std::string strPath(data.begin(), data.end());
        std::error_code error;
        // With the error code passed in, a file that is already missing raises no exception, and
        // the value is still removed below.
        if (!strPath.empty() && IsInPresetFolder(strPath))
            std::filesystem::remove(strPath, error);
    }
    RegDeleteValue(key.GetKey(), strName);
}

CString CPresetStore::GetRegistryKeyPath() const
{
    return m_strBaseKey + "\\" + GuidToString(m_classId).c_str();
}

std::string CPresetStore::GetPresetFolder() const
{
    return GetConfigFolder() + "/Presets/" + GuidToString(m_classId);
}

std::string CPresetStore::GetPresetFilePath(const CString& strName) const
{
    return GetPresetFolder() + "/" + EncodeFileName(strName.c_str());
}

bool CPresetStore::IsInPresetFolder(const std::string& strPath) const
{
    // Normalizing resolves ".." in the text before the parents are compared. Below a preset folder
    // P, "P/a/../x" becomes "P/x" and is accepted, while "P/../x" and "P/sub/x" have other parents
    // and are refused. An empty path or one ending in a slash has no file name and is refused too.
    const std::filesystem::path path = std::filesystem::path(strPath).lexically_normal();
    return path.has_filename() && path.parent_path() == std::filesystem::path(GetPresetFolder()).lexically_normal();
}
