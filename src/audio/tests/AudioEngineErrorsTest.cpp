/*
 * Checks how the audio engine's last error turns into a message box. A table gives status, detail
 * and HRESULT; the loop sets them as the last error, runs the report and compares the recorded box
 * with the expected text, help id and style. The strings must be registered before the table is
 * built, because its expected texts are loaded from them.
 */
#include "audio/AudioEngineErrors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "audio/resources.h"
#include "foundation/ResString.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/MessageBox.h"
#include "platform/base/SystemErrorText.h"

namespace {

// Expected texts are looked up by id, so a reworded resource does not break the table.
std::string Text(UINT nID)
{
    return LoadResString(nullptr, nID);
}

} // namespace

TEST(AudioEngineErrors, EachLastErrorIsWordedOnceOrNotAtAll)
{
    RegisterAudioResources();
    SetMessageBoxStringLoader([](UINT nID) { return std::string(LoadResString(nullptr, nID)); });
    const std::string strFilterFormat = Text(IDS_AUDIO_FILTER_FORMAT);
    struct CCase
    {
        const char* pszName;
        int nStatus;
        int nDetail;
        HRESULT hr;
        bool bShown;
        std::string strText;
        UINT nHelp;
    };
    // The status decides first, then its detail or HRESULT. AUD_ERR_WRITE gives the disk text for
    // the disk-full detail but "Out of memory." for detail 3. Under AUD_ERR_PROCESS, boxes headed
    // with a code have help id 0 and plain ones 105. E_INVALIDARG is 0x80070057, whose low word
    // 0x57 is 87, ERROR_INVALID_PARAMETER, hence the system's wording.
    const CCase kCases[] = {
        {"none", AUD_ERR_NONE, 0, E_FAIL, false, "", 0},
        {"cancelled", AUD_ERR_CANCELLED, 0, E_ABORT, false, "", 0},
        {"wave format", AUD_ERR_INCOMPATIBLE_FORMAT, 0, E_FAIL, true, Text(IDS_AUDIO_INCOMPATIBLE_FORMAT), 105},
        {"disk full", AUD_ERR_WRITE, AUD_ERR_DETAIL_DISK_FULL, E_FAIL, true, Text(IDS_AUDIO_DISK_FULL), 105},
        {"other write failure", AUD_ERR_WRITE, 3, E_FAIL, true, "Out of memory.", 105},
        {"filter refuses the format", AUD_ERR_PROCESS, 0, AUD_E_FORMAT_NOT_ACCEPTED, true,
         "DirectShow Error [0x8004022A]\n\n" + strFilterFormat, 0},
        {"no format fits", AUD_ERR_PROCESS, 0, AUD_E_NO_ACCEPTABLE_FORMAT, true,
         "DirectShow Error [0x80040207]\n\n" + strFilterFormat, 0},
        {"other filter code", AUD_ERR_PROCESS, 0, static_cast<HRESULT>(0x80040210), true,
         "DirectShow Error [0x80040210]\n\nОшибка 0x80040210", 0},
        {"system code", AUD_ERR_PROCESS, 0, E_INVALIDARG, true,
         "Win32 Error [0x80070057]\n\n" + GetSystemErrorText(ERROR_INVALID_PARAMETER), 0},
        {"not implemented", AUD_ERR_PROCESS, 0, E_NOTIMPL, true, strFilterFormat, 105},
        {"unknown failure", AUD_ERR_PROCESS, 0, E_FAIL, true, Text(IDS_AUDIO_UNKNOWN_ERROR), 105},
        {"anything else", AUD_ERR_PROCESS, 0, E_POINTER, true, "Out of memory.", 105},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        AudSetLastError(c.nStatus, c.nDetail, c.hr, "");
        // A fresh script for each case, so the count below covers this report alone.
        CMessageBoxScript script;
        EXPECT_FALSE(ReportAudioEngineError());
        const auto calls = script.GetCalls();
        ASSERT_EQ(c.bShown ? 1u : 0u, calls.size());
        // Silent cases recorded no box, so there is no calls[0] to look at.
        if (!c.bShown)
            continue;
        EXPECT_EQ(c.strText, calls[0].strText);
        EXPECT_EQ(c.nHelp, calls[0].nIDHelp);
        EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION), calls[0].nType);
    }
    // The last error is engine state that outlives the loop; clearing it keeps the final case from
    // reaching later tests.
    AudClearLastError();
    // The system's wording of the platform's codes, not of the same number as an errno.
    EXPECT_EQ(GetSystemErrorText(ERROR_INVALID_PARAMETER), std::generic_category().message(EINVAL));
}
