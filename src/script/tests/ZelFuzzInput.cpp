/*
 * Sets up everything one fuzzed program needs, runs it and takes it all down again, so that one
 * input does not affect the next. Resources and settings are loaded once per process, while the
 * song, document, host and box presenter are made anew for each call.
 */
#include "script/tests/ZelFuzzInput.h"

#include <string>

#include "FakeDocument.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/base/MessageBox.h"
#include "script/ZelHost.h"
#include "script/ZelInterpreter.h"
#include "script/resources.h"

namespace {

// Evaluations a fuzzed program may make before Escape ends it.
constexpr int kEvaluationBudget = 20000;

class CFuzzHost final : public CNullZelHost
{
public:
    BOOL IsMainWindowEnabled() override { return TRUE; }
    BOOL IsCommandEnabled(UINT) override { return TRUE; }
    // The count goes up before the comparison, so checks 1 to 20000 answer no and check 20001 and
    // later ones answer yes.
    BOOL IsEscapeDown() override { return ++m_nChecks > kEvaluationBudget; }

private:
    int m_nChecks = 0;
};

}  // namespace

bool RunZelFuzzInput(const uint8_t* pData, size_t nSize)
{
    static const bool s_bReady = [] {
        RegisterScriptResources();
        CZelInterpreter::Get().LoadSettings();
        return true;
    }();
    (void)s_bReady;

    CSeq* pSeq = CSeq::Create();
    bool bGood = true;
    {
        CTrack* pTrack = CTrack::Create(pSeq, 0);
        CStream* pStream = CStream::Create(pTrack, 0, TRUE);
        CEvent note;
        note.SetKind(CEvent::Note, 0);
        note.SetKey(60);
        pStream->InsertEventAt(0, note);
        CFakeDocument doc(pSeq);
        doc.SelectTracks({0});

        CFuzzHost host;
        SetZelHost(&host);
        // Escape's box answers at once instead of printing every time.
        SetMessageBoxPresenter([](const CMessageBoxCall&) { return IDOK; });
        // The copy adds the terminating zero that raw input lacks. A zero byte inside the input
        // ends the program text early.
        const std::string strProgram(reinterpret_cast<const char*>(pData), nSize);
        char szResult[64];
        // 70000 does not fit in 16 bits, so reading the variable back has to cut it.
        int32_t nVariable = 70000;
        bGood = RunZelText(&doc, strProgram.c_str(), szResult, sizeof(szResult), "v",
                           &nVariable) == 1 &&
                !IsZelRunning();
        SetMessageBoxPresenter(nullptr);
        SetZelHost(nullptr);
    }
    CSeq::Destroy(pSeq);
    return bGood;
}
