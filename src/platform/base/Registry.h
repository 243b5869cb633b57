#pragma once
// The registry: a tree of keys holding typed values, reached through the Win32 functions the
// program calls. Keys and values are named without case (Latin and Cyrillic letters fold
// alike); a key's sub-keys enumerate sorted by name ignoring case, its values in the order they
// were first set. Results are Win32 error codes.
//
// Persistence: the tree lives in registry.reg of the configuration folder (registry-export text
// format, UTF-8; see RegistryText.h), loaded on the first call. Without that file the program
// starts from the machine-wide values an installer would have written (install folder, project
// folder, interface language and code page) and saves them at once. Changes are saved, by an
// atomic whole-file write, when a key handle is closed or flushed while the tree has unsaved
// changes, and at process exit. A damaged file does not stop the program: damaged lines are
// skipped and reported once on standard error, and before the first save that drops them the
// file is kept beside it as registry.reg.damaged.
//
// Differences from Win32 the program does not notice: key classes, last-write times and
// security are not kept (classes read as empty, security descriptors as 0 bytes, and
// last-write time outputs are left unchanged);
// HKEY_CLASSES_ROOT is a hive of its own; all keys are non-volatile; names must not contain
// line breaks.
// Thread: every function may be called from any thread; one lock guards the tree and the
// handles, held during a save only while the text is made, never during the file write.
#include <string>

#include "platform/base/Types.h"

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<INT_PTR>(static_cast<LONG>(0x80000000u))))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<INT_PTR>(static_cast<LONG>(0x80000001u))))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<INT_PTR>(static_cast<LONG>(0x80000002u))))

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

// Access rights. A handle allows only what it was opened for: reading values needs
// KEY_QUERY_VALUE, writing or deleting them KEY_SET_VALUE, creating sub-keys KEY_CREATE_SUB_KEY
// and enumerating them KEY_ENUMERATE_SUB_KEYS; otherwise ERROR_ACCESS_DENIED.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_EXECUTE = 0x20019;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// While one lives, closing a key handle does not save; the last to end saves once what is
// unsaved. For a burst of writes (the plug-ins registered as the program starts) that would
// otherwise rewrite the whole file once per key. Flushes and the save at exit still save.
class CRegistrySaveBatch
{
public:
    CRegistrySaveBatch();
    ~CRegistrySaveBatch();
    CRegistrySaveBatch(const CRegistrySaveBatch&) = delete;
    CRegistrySaveBatch& operator=(const CRegistrySaveBatch&) = delete;
};

// lpSubKey may hold several names separated by '\'; null or "" opens a new handle to hKey
// itself. Options other than REG_OPTION_NON_VOLATILE (0) give ERROR_INVALID_PARAMETER.
LONG RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                    REGSAM samDesired, const void* lpSecurityAttributes, PHKEY phkResult,
                    DWORD* lpdwDisposition);
LONG RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
// Saves unsaved changes of the tree (failures are reported on standard error).
LONG RegCloseKey(HKEY hKey);
// Saves unsaved changes now: ERROR_CANTWRITE when the file cannot be written.
LONG RegFlushKey(HKEY hKey);

// A null or empty name is the key's default value. lpData null with lpcbData gives the size;
// a buffer smaller than the value gives ERROR_MORE_DATA, the needed size in *lpcbData and the
// buffer untouched. Texts are returned as stored, terminator included when it was stored.
LONG RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, DWORD* lpReserved, DWORD* lpType, BYTE* lpData,
                     DWORD* lpcbData);
LONG RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                   DWORD cbData);
LONG RegDeleteValue(HKEY hKey, LPCSTR lpValueName);

// Deletes one key without sub-keys (ERROR_ACCESS_DENIED when it has some); "" deletes hKey's
// own key. Handles still open on a deleted key then answer ERROR_KEY_DELETED.
LONG RegDeleteKey(HKEY hKey, LPCSTR lpSubKey);
// Deletes the key lpSubKey with everything below it; with a null or empty lpSubKey, deletes
// the values and sub-keys of hKey and keeps the key.
LONG RegDeleteTree(HKEY hKey, LPCSTR lpSubKey);
LONG SHDeleteKey(HKEY hKey, LPCSTR lpSubKey);
// Copies the values and sub-keys of hKeySrc\lpSubKey (hKeySrc when null) into hKeyDest,
// replacing values of the same name and merging into existing sub-keys.
LONG RegCopyTree(HKEY hKeySrc, LPCSTR lpSubKey, HKEY hKeyDest);
LONG SHCopyKey(HKEY hKeySrc, LPCSTR lpSubKey, HKEY hKeyDest, DWORD fReserved);

// Counts are in bytes of UTF-8 (the program's characters). A name buffer that is too small
// gives ERROR_MORE_DATA with the needed count, terminator included, in *lpcchName.
// ERROR_NO_MORE_ITEMS past the last item.
LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD* lpcchName, DWORD* lpReserved,
                  LPSTR lpClass, DWORD* lpcchClass, void* lpftLastWriteTime);
LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, DWORD* lpcchValueName,
                  DWORD* lpReserved, DWORD* lpType, BYTE* lpData, DWORD* lpcbData);
// Lengths without terminators; the longest value is counted in bytes of data.
LONG RegQueryInfoKey(HKEY hKey, LPSTR lpClass, DWORD* lpcchClass, DWORD* lpReserved,
                     DWORD* lpcSubKeys, DWORD* lpcbMaxSubKeyLen, DWORD* lpcbMaxClassLen,
                     DWORD* lpcValues, DWORD* lpcbMaxValueNameLen, DWORD* lpcbMaxValueLen,
                     DWORD* lpcbSecurityDescriptor, void* lpftLastWriteTime);

// The file the registry is kept in.
std::string GetRegistryFilePath();
// Whether an earlier run stored the registry; asking creates nothing (a first read of a registry
// never stored makes the new user's settings and stores them).
bool IsRegistryStored();

// Test support: forgets the tree and every open handle without saving, so that the next call
// loads the file again (as a new process would).
void DiscardRegistryForTest();
