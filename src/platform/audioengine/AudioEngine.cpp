/*
 * Opens and closes the engine, keeps the record of its last failure and passes on the streamer's
 * load meters. Opening clears that record before it reloads the bus counts and settings, so what
 * is read afterwards dates from this open or later. Failures from any thread land in one locked
 * record, which stays until it is overwritten or cleared.
 */
#include "platform/audioengine/AudioEngine.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/audioengine/AudConfig.h"
#include "platform/audioengine/AudSettings.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/base/Com.h"

namespace {

struct CLastError
{
    std::mutex mutex;           // guards the fields below; held for a copy only
    int nStatus = AUD_ERR_NONE;
    int nDetail = 0;
    HRESULT hr = S_OK;
    CString strText;
};

CLastError& LastError()
{
    // Built on the first call; the language makes that initialisation safe when threads race to
    // it.
    static CLastError error;
    return error;
}

// Has no lock, so it relies on open and close sharing one thread.
bool g_bOpen = false;

} // namespace

int AudOpen(int, int, int, int, int)
{
    AudClearLastError();
    AudReloadBusCounts();
    AudReloadSettings();
    g_bOpen = true;
    return AUD_OPEN_OK;
}

void AudClose()
{
    if (!g_bOpen)
        return;
    CAudTransport::Stop(FALSE);
    CAudTransport::SetPlayDocument(nullptr, FALSE);
    // The next open chooses its device again, after AUD.INI.
    CAudStreamer::Get().SetDevice(nullptr);
    g_bOpen = false;
}

BOOL AudInitializeKS()
{
    return FALSE;
}

IUnknown* AudGetCoreAdvise()
{
    return nullptr;
}

BOOL AudIsHardwareInstalled()
{
    return TRUE;
}

int AudGetLastError(int* pnDetail, HRESULT* phr, CString* pstrText)
{
    CLastError& error = LastError();
    // One lock spans all the copies, so status, detail, code and text belong to the same failure;
    // separate calls may see different ones.
    std::lock_guard lock(error.mutex);
    if (pnDetail)
        *pnDetail = error.nDetail;
    if (phr)
        *phr = error.hr;
    if (pstrText)
        *pstrText = error.strText;
    return error.nStatus;
}

void AudSetLastError(int nStatus, int nDetail, HRESULT hr, const CString& strText)
{
    CLastError& error = LastError();
    std::lock_guard lock(error.mutex);
    error.nStatus = nStatus;
    error.nDetail = nDetail;
    error.hr = hr;
    error.strText = strText;
}

BOOL AudSetFileError(int nStatus, const char* pszPath, const char* pszWhy)
{
    CString strText;
    // A null path gives ": why", but pszWhy must not be null.
    strText.Format("%s: %s", pszPath ? pszPath : "", pszWhy);
    AudSetLastError(nStatus, 0, E_FAIL, strText);
    return FALSE;
}

void AudClearLastError()
{
    AudSetLastError(AUD_ERR_NONE, 0, S_OK, CString());
}

CString AudGetDXErrorText(HRESULT hr, int nMaxChars)
{
    std::string text;
    switch (hr) {
    case AUD_E_NO_ACCEPTABLE_FORMAT:
        text = "Ни один формат звука не подходит обоим фильтрам.";
        break;
    case AUD_E_FORMAT_NOT_ACCEPTED:
        text = "Фильтр не принимает этот формат звука.";
        break;
    default: {
        char szCode[32];
        std::snprintf(szCode, sizeof szCode, "Ошибка 0x%08X", static_cast<unsigned>(hr));
        text = szCode;
    }
    }
    // Cut before the first byte of character nMaxChars, never inside a character.
    int nChars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool bLeadByte = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        // Only lead bytes advance nChars. With nMaxChars 3, "Ошибка" has its fourth lead byte at i
        // = 6, so six bytes, "Оши", remain. A negative limit counts as 0 and empties the text.
        if (bLeadByte && nChars++ == std::max(nMaxChars, 0)) {
            text.resize(i);
            break;
        }
    }
    return CString(text.c_str());
}

float AudGetProcessorMeter()
{
    return CAudStreamer::Get().GetMixLoad();
}

float AudGetDiskMeter()
{
    return CAudStreamer::Get().GetStreamLoad();
}
