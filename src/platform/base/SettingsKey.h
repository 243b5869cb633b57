#pragma once
// Settings keys in the registry: one open key with typed reads that fall back to the caller's
// default and typed writes, and the keys below the program's versioned root. Kept with the
// registry itself, so that the stand-in drivers read the program's settings as its own
// libraries do.
// A key that cannot be opened (or created) leaves the object without a key: reads then give
// their defaults and writes do nothing and report 0, so callers never test for it.
// Thread: an object is opened, used and closed by one thread; it owns its handle.
#include "platform/base/Types.h"

class CString;
struct HKEY__;
using HKEY = HKEY__*;

// Hive selectors: -1 HKEY_LOCAL_MACHINE, -2 HKEY_CURRENT_USER, -3 HKEY_CLASSES_ROOT; any other
// value opens no key. Strings are REG_SZ written with their terminator, integers REG_DWORD,
// blocks REG_BINARY.
constexpr int kHiveLocalMachine = -1;
constexpr int kHiveCurrentUser = -2;

class CRegKeyBase
{
public:
    // Opens root path\sub-key (the root itself when the sub-key is null or empty); when that
    // fails and nCreate is 1 the key is created.
    CRegKeyBase(LPCSTR pszRootPath, LPCSTR pszSubKey, int nCreate, int nHive);
    // The same for a path below an open key or a hive handle.
    static CRegKeyBase CRegKeyBaseAt(LPCSTR pszSubKeyPath, int nCreate, HKEY hParent);
    virtual ~CRegKeyBase();
    CRegKeyBase(const CRegKeyBase&) = delete;
    CRegKeyBase& operator=(const CRegKeyBase&) = delete;

    // The open key, or null: for enumerating sub-keys through the handle.
    HKEY GetKey() const { return m_hKey; }

    // The registry's status, 0 on success (and with no key).
    LONG SetString(LPCSTR pszName, LPCSTR pszText);
    // Reads into a buffer of nBufferSize bytes and returns the length without the terminator;
    // when the value is missing, not a string or too long, copies the default (cut to fit).
    int GetStringBuf(LPCSTR pszName, LPCSTR pszDefault, char* pBuffer, int nBufferSize) const;
    void GetString(LPCSTR pszName, LPCSTR pszDefault, CString& strOut) const;
    LONG SetInt(LPCSTR pszName, int nValue);
    // The stored REG_DWORD; the default when missing or of another type.
    int GetInt(LPCSTR pszName, int nDefault) const;
    LONG SetBinary(LPCSTR pszName, const void* pData, int nSize);
    // Size of a REG_BINARY value; 0 when missing or of another type.
    int GetBinarySize(LPCSTR pszName) const;
    // 0 when missing or not REG_BINARY. When the stored size differs from nExpectedSize it is
    // returned without reading, the buffer untouched; callers compare the result with the size
    // they expect.
    int GetBinary(LPCSTR pszName, void* pBuffer, int nExpectedSize) const;
    // Removes the value: the registry's status, ERROR_FILE_NOT_FOUND when there is none.
    LONG DeleteValue(LPCSTR pszName);

protected:
    struct CAt {};
    CRegKeyBase(CAt, LPCSTR pszSubKeyPath, int nCreate, HKEY hParent);

private:
    void Open(HKEY hParent, LPCSTR pszPath, int nCreate);

    HKEY m_hKey = nullptr;
};

// A key below the versioned root.
class CRegKey : public CRegKeyBase
{
public:
    CRegKey(LPCSTR pszSubKey, int nCreate, int nHive = -2);
    // A path below an open key or a hive handle; no root is added.
    static CRegKey CRegKeyAt(LPCSTR pszSubKeyPath, int nCreate, HKEY hParent);
    ~CRegKey() override;

private:
    CRegKey(CAt, LPCSTR pszSubKeyPath, int nCreate, HKEY hParent);
};

// "Software\Zentrick Reruv Software\Zentrick Tonvale\2002.0".
LPCSTR GetVersionedRootPath();
// The maker-and-product key the framework keeps its profile under.
LPCSTR GetRegistryProductKey();
// "2002.0".
LPCSTR GetProfileVersionName();
