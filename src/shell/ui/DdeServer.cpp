#include "shell/ui/DdeServer.h"

#include <strings.h>

#include <cstring>
#include <iterator>

#include "platform/ui/ModalOwner.h"
#include "platform/ui/SessionBus.h"
#include "script/ZelInterpreter.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"

namespace {

// The return message holds at most this many bytes.
constexpr size_t kReturnMessageBytes = 63;
// The script's result buffer: roomy, so that a long result is cut here rather than dropped.
constexpr int kScriptResultSize = 1024;

const char kSysItems[] = "Topics\tSysItems\tFormats\tTopicItemList\tPlaying\tReturnMessage\tStatus";

std::string g_strDdeReturnMessage;
CSessionBusService* g_pDdeService = nullptr;
bool g_bStarting = false;

// strText cut to at most nBytes, never inside a UTF-8 sequence.
std::string CutOnCharacter(const std::string& strText, size_t nBytes)
{
    if (strText.size() <= nBytes)
        return strText;
    size_t nEnd = nBytes;
    while (nEnd > 0 && (static_cast<unsigned char>(strText[nEnd]) & 0xC0) == 0x80)
        --nEnd;
    return strText.substr(0, nEnd);
}

CBusReply OnRequest(const CBusValues& args)
{
    std::string strAnswer;
    if (!AnswerDdeRequest(std::get<std::string>(args[0]), std::get<std::string>(args[1]), strAnswer))
        return {{}, "WINZENT.System.Error.NoData", "no data for this item and format"};
    return {{strAnswer}, {}, {}};
}

CBusReply OnExecute(const CBusValues& args)
{
    return {{static_cast<int32_t>(ExecuteDdeText(std::get<std::string>(args[0])))}, {}, {}};
}

} // namespace

BOOL AnswerDdeRequest(const std::string& strItem, const std::string& strFormat, std::string& strAnswer)
{
    if (strFormat != "TEXT")
        return FALSE;
    const CZentrickApp* pApp = GetZentrickApp();
    const bool bPlaying = pApp && pApp->m_bPlaying;
    const struct { const char* pszItem; std::string strText; } kItems[] = {
        {"Status", g_bStarting || IsZelRunning() ? "Busy" : "Ready"},
        {"Playing", bPlaying ? "Yes" : "No"},
        {"ReturnMessage", g_strDdeReturnMessage},
        {"Topics", "System"},
        {"SysItems", kSysItems},
        {"Formats", "TEXT"},
        {"TopicItemList", kSysItems},
    };
    for (const auto& item : kItems) {
        if (strcasecmp(strItem.c_str(), item.pszItem) == 0) {
            strAnswer = item.strText;
            return TRUE;
        }
    }
    return FALSE;
}

int ExecuteDdeText(const std::string& strText)
{
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    if (!pDoc)
        return kDdeNotProcessed;
    g_strDdeReturnMessage.clear();
    // A script run while a modal window waits for the user would run its commands behind it
    // (the window disables them, and a disabled command opens an error box of its own), and
    // the caller would wait until the user answers.
    if (g_bStarting || IsZelRunning() || IsModalWindowUp())
        return kDdeBusy;
    char szResult[kScriptResultSize] = {};
    const int nRan = RunZelText(pDoc, strText.c_str(), szResult, sizeof szResult, nullptr, nullptr);
    g_strDdeReturnMessage = CutOnCharacter(szResult, kReturnMessageBytes);
    return nRan ? kDdeAck : kDdeBusy;
}

BOOL StartDdeServer()
{
    StopDdeServer();
    auto* pService = new CSessionBusService;
    std::string strWhy;
    CBusInterface iface{"WINZENT.System",
                        {{"Request", "ss", "s", &OnRequest}, {"Execute", "s", "i", &OnExecute}},
                        {}};
    if (!pService->Start("WINZENT.System", strWhy, {{"/System", std::move(iface)}})) {
        ReportSessionBusUnavailable(strWhy);
        delete pService;
        return FALSE;
    }
    g_pDdeService = pService;
    return TRUE;
}

void StopDdeServer()
{
    delete g_pDdeService;
    g_pDdeService = nullptr;
}

void SetDdeServerStarting(BOOL bStarting)
{
    g_bStarting = bStarting != FALSE;
}
