#pragma once
// Where the audio engine's long operations report their progress. The program hands the engine
// the single-operation sink at start-up; a command that runs one engine operation per audio
// event switches to the nested sink for the run (CNestedAudProgressScope), so that one bar
// covers every operation and closes only after the last. Both sinks draw through the program's
// percent-done window, reached through a reporter the program installs (this library has no
// windows); without one they only answer "go on".
// Thread: user-interface thread; the engine calls the sinks on the thread that started the
// operation. The sinks are process-wide and serve one operation at a time.
#include "platform/audioengine/AudProgress.h"
#include "platform/base/Types.h"

class CSelection;

// The program's percent-done window: nDone of nTotal, a total of 0 closes it; FALSE when the
// user cancelled. It opens over the main frame's status bar.
using PercentDoneReporter = BOOL (*)(long long nDone, long long nTotal, const char* pszText, BOOL bCancellable);
// Installed by the program at start-up; null leaves the sinks silent.
void SetPercentDoneReporter(PercentDoneReporter pfnReporter);
// Reports to the program's percent-done window; TRUE (go on) when none is installed.
BOOL ReportAudioPercentDone(long long nDone, long long nTotal, const char* pszText, BOOL bCancellable);

// Reports each engine operation as a bar of its own.
class CSingleAudAdvise final : public CAudProgressAdvise
{
public:
    BOOL OnProgress(int nDone, int nTotal, LPCSTR pszText, int nOption) override;
};

// Reports a run of operations as one bar: operation n of N shows as (n + done/total) / N, and
// the end of an operation before the last leaves the window open.
class CNestedAudAdvise final : public CAudProgressAdvise
{
public:
    // A run of nOperations operations begins.
    void Reset(int nOperations);
    // The run is over: the window closes, also when the run stopped early.
    void End();
    BOOL OnProgress(int nDone, int nTotal, LPCSTR pszText, int nOption) override;

private:
    int m_nOperations = 0;
    int m_nFinished = 0;
    bool m_bShowing = false;   // from the first report with a total until the window closes
};

// Reports a run of operations counted beforehand as one bar: its total (the operations) and
// position (those finished) are set directly, each operation's end moves the position on, and
// the first operation after they were set starts the bar afresh.
class CCountingAudAdvise final : public CAudProgressAdvise
{
public:
    void SetTotal(int nOperations);
    void SetPosition(int nFinished);
    // The run is over: the window closes.
    void Clear();
    BOOL OnProgress(int nDone, int nTotal, LPCSTR pszText, int nOption) override;

private:
    int m_nOperations = 0;
    int m_nFinished = 0;
    bool m_bFresh = true;      // no operation reported since the total or position was set
    bool m_bShowing = false;
};

CSingleAudAdvise* GetAudProgressAdvise();
CNestedAudAdvise* GetNestedAudProgressAdvise();
CCountingAudAdvise* GetCountingProgressAdvise();

// While it lives, and when bWanted and the selection holds audio events, the engine reports to
// the nested sink sized to the number of those events; the sink that reported before is put
// back when it ends, on every path.
class CNestedAudProgressScope
{
public:
    CNestedAudProgressScope(CSelection* pSelection, BOOL bWanted);
    ~CNestedAudProgressScope();
    CNestedAudProgressScope(const CNestedAudProgressScope&) = delete;
    CNestedAudProgressScope& operator=(const CNestedAudProgressScope&) = delete;

    // The audio events found in the selection (0 when not wanted).
    int GetEventCount() const { return m_nEvents; }

private:
    BOOL m_bWanted;
    int m_nEvents = 0;
    CAudProgressAdvise* m_pPrevious = nullptr;
};
