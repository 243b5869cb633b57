#pragma once
// Code-page conversion at the boundaries where files and peers keep "ANSI", OEM or UTF-16
// text, while the program works in UTF-8. The ANSI code page is Windows-1251 and the OEM code
// page CP866 until the settings choose others. Characters the target code page lacks become the
// default character ('?'); invalid input becomes U+FFFD (or '?' in a narrow code page) and
// never stops a conversion unless the caller asks for strict checking.
// Thread: every function may be called from any thread; the code-page setting is process-wide.
#include <string>
#include <string_view>

#include "platform/base/Types.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD MB_PRECOMPOSED = 0x00000001;       // accepted; text is passed on as composed
constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400; // accepted; there is never a best fit
constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;

constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;

UINT GetACP();
UINT GetOEMCP();
// Chooses the code page that CP_ACP (or CP_OEMCP) stands for. Returns FALSE, and keeps the
// current choice, when nCodePage cannot be converted on this system.
BOOL SetAnsiCodePage(UINT nCodePage);
BOOL SetOemCodePage(UINT nCodePage);

// cbMultiByte == -1 converts up to and including the terminating zero. With cchWideChar == 0
// returns the number of WCHARs needed and writes nothing. Returns 0 and sets the last error on
// failure (ERROR_INVALID_PARAMETER, ERROR_INSUFFICIENT_BUFFER, ERROR_NO_UNICODE_TRANSLATION
// with MB_ERR_INVALID_CHARS); the output buffer is then left unchanged.
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar);
// The same contract the other way. lpDefaultChar (null means "?") replaces the characters the
// code page lacks, and *lpUsedDefaultChar tells whether that happened; for CP_UTF8 nothing is
// ever replaced by it and the flag comes back FALSE. Lone surrogates become the default
// character, or U+FFFD in UTF-8 (a failure with WC_ERR_INVALID_CHARS).
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        BOOL* lpUsedDefaultChar);

// Conversions between the program's UTF-8 and the ANSI or OEM code page currently set. When
// pUsedDefault is given it tells whether a character had to become '?'.
std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8, BOOL* pUsedDefault = nullptr);
std::string OemToUtf8(std::string_view oem);
std::string Utf8ToOem(std::string_view utf8, BOOL* pUsedDefault = nullptr);

// UTF-16 as COM-style interfaces and files hold it. Unpaired surrogates and invalid UTF-8
// become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
