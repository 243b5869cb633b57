#pragma once
// Transpose: moves the selected notes and key-aftertouch events by half steps, or by scale steps
// of the key signature in force at each event, and can pitch-shift the selected audio through
// the audio engine. Keys that would leave 0..127 fold back by octaves onto the same pitch class.
// Thread: user-interface thread.
#include "editing/Command.h"
#include "editing/ForEach.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropPitch.h"

struct CTransposeOptions
{
    CPropPitchOfs amount{0, -127, 127};   // half steps, or scale steps when diatonic
    CPropBool diatonic{FALSE};
    CPropBool transposeAudio{FALSE};
};

class CCmdTranspose final : public CCommand, public IForEachEvent
{
public:
    static constexpr UINT kCommandId = 32870;

    CString GetScriptKeyword() override { return "EditTranspose40"; }
    UINT GetCommandId() override { return kCommandId; }
    // The dialog through the options hook, told whether the selection holds audio (then only
    // half steps apply); executes on OK.
    BOOL RunWithOptions(CSelection* pSelection) override;
    // Amount and diatonic (3 words with the keyword), or amount, diatonic and transpose audio.
    // Diatonic has no effect when the selection holds audio.
    CZelValue RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope) override;
    // The audio shifts, when asked for, run as one batch of the engine, closed on every path.
    BOOL DoIt(CSelection* pWorking) override;
    // Stops the walk when an audio shift fails.
    int Visit(CSelection* pSelection, CStream* pStream, int nIndex) override;

    CTransposeOptions& GetOptions() { return m_options; }
    BOOL SelectionHasAudio() const { return m_bSelectionHasAudio; }

private:
    CTransposeOptions m_options;
    BOOL m_bSelectionHasAudio = FALSE;
};
