/*
 * Picks a warning box for the audio engine's last failure. ReportAudioEngineError reads the error
 * category first and settles the known ones with fixed texts; the rest go to ReportResultCode,
 * which sorts them by HRESULT. Codes with a describable origin get a heading naming source and
 * number, followed by the looked-up text.
 */
#include "audio/AudioEngineErrors.h"

#include <cstdint>

#include "audio/resources.h"
#include "foundation/ResString.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/CString.h"
#include "platform/base/MessageBox.h"
#include "platform/base/SystemErrorText.h"

namespace {

// The help id of warning boxes.
constexpr UINT kHelpWarning = 105;

constexpr HRESULT kFilterRangeFirst = static_cast<HRESULT>(0x80040200);
constexpr HRESULT kFilterRangeLast = static_cast<HRESULT>(0x80040265);
constexpr int kFacilitySystem = 7;

void WarningBoxById(UINT nID)
{
    AfxMessageBox(nID, MB_OK | MB_ICONEXCLAMATION, kHelpWarning);
}

void WarningBox(const CString& strText)
{
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION, 0);
}

CString Heading(const char* pszSource, HRESULT hr)
{
    CString strHeading;
    // The step through uint32_t keeps a negative code to its 32 bits; widened directly to a 64-bit
    // unsigned long it would be sign-extended.
    strHeading.Format(LoadResString(nullptr, IDS_AUDIO_ERROR_HEADING), pszSource,
                      static_cast<unsigned long>(static_cast<uint32_t>(hr)));
    return strHeading;
}

void ReportResultCode(HRESULT hr)
{
    if (hr >= kFilterRangeFirst && hr <= kFilterRangeLast) {
        CString strText = Heading("DirectShow", hr);
        if (hr == AUD_E_FORMAT_NOT_ACCEPTED || hr == AUD_E_NO_ACCEPTABLE_FORMAT)
            strText += LoadResString(nullptr, IDS_AUDIO_FILTER_FORMAT);
        else
            strText += AudGetDXErrorText(hr, 1024);
        // Bits 16 to 28 of an HRESULT hold its facility, and the low word holds the code. For
        // 0x80070005 the facility is 7, so the text of system error 5 is shown.
        WarningBox(strText);
    } else if (((static_cast<uint32_t>(hr) >> 16) & 0x1FFF) == kFacilitySystem) {
        const DWORD nError = static_cast<uint32_t>(hr) & 0xFFFF;
        WarningBox(Heading("Win32", hr) + CString(GetSystemErrorText(nError).c_str()));
    } else if (hr == E_NOTIMPL) {
        WarningBoxById(IDS_AUDIO_FILTER_FORMAT);
    } else if (hr == E_FAIL) {
        WarningBoxById(IDS_AUDIO_UNKNOWN_ERROR);
    } else {
        WarningBoxById(IDS_AUDIO_OUT_OF_MEMORY);
    }
}

} // namespace

BOOL ReportAudioEngineError()
{
    int nDetail = 0;
    HRESULT hr = S_OK;
    switch (AudGetLastError(&nDetail, &hr)) {
    case AUD_ERR_NONE:
    case AUD_ERR_CANCELLED:
        break;
    case AUD_ERR_INCOMPATIBLE_FORMAT:
        WarningBoxById(IDS_AUDIO_INCOMPATIBLE_FORMAT);
        break;
    case AUD_ERR_WRITE:
        // The detail value matters only here; a write failure other than a full disk gets the
        // out-of-memory text.
        WarningBoxById(nDetail == AUD_ERR_DETAIL_DISK_FULL ? IDS_AUDIO_DISK_FULL : IDS_AUDIO_OUT_OF_MEMORY);
        break;
    default:
        ReportResultCode(hr);
    }
    return FALSE;
}
