#include "script/ui/ZelInputChannel.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "foundation/ThreadMsg.h"
#include "script/ZelInterpreter.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ZentrickDoc.h"

namespace {

// The result buffer of a line, as the DDE server's "ReturnMessage" holds it.
constexpr int kResultSize = 64;

class CZelLineQueue final : public CThreadMsg
{
public:
    CZelLineQueue() : CThreadMsg("TonvaleZelInputLine") {}

    // Reader thread.
    void Add(std::string strLine)
    {
        {
            std::lock_guard lock(m_mutex);
            m_lines.push_back(std::move(strLine));
        }
        // The user-interface thread has no message queue until its first window work; the
        // line waits for it.
        while (!Post(0, 0))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

protected:
    void OnMessage(WPARAM, LPARAM) override
    {
        for (;;) {
            std::string strLine;
            {
                std::lock_guard lock(m_mutex);
                if (m_lines.empty())
                    return;
                strLine = std::move(m_lines.front());
                m_lines.pop_front();
            }
            char szResult[kResultSize] = {};
            const int nRan = RunZelText(GetActiveProjectDoc(), strLine.c_str(), szResult, sizeof szResult,
                                        nullptr, nullptr);
            std::printf("%s\n", nRan ? szResult : "#BUSY#");
            std::fflush(stdout);
        }
    }

private:
    std::mutex m_mutex;
    std::deque<std::string> m_lines;
};

} // namespace

void StartZelInputChannel()
{
    const char* pszOn = std::getenv("TONVALE_ZEL_STDIN");
    if (!pszOn || std::strcmp(pszOn, "1") != 0)
        return;
    // Lives as long as the process: the reader may still wait on standard input at exit.
    auto* pQueue = new CZelLineQueue;
    std::thread([pQueue] {
        std::string strLine;
        while (std::getline(std::cin, strLine))
            pQueue->Add(std::move(strLine));
    }).detach();
}
