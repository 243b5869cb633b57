#pragma once
// An automation set that does nothing, for tests that watch only some of its calls: derive and
// override those. Delete does nothing, so a test may keep its set on the stack.
#include "model/ITrackAutomationSet.h"

struct CNullTrackAutomationSet : ITrackAutomationSet
{
    void SetPort(int) override {}
    void SetArchived(int) override {}
    ITrackAutomationSet* Clone() override { return nullptr; }
    void Delete() override {}
    HRESULT CopyTo(ITrackAutomationSet*) override { return S_OK; }
    HRESULT BindToTrack(CTrack*) override { return S_OK; }
    HRESULT Renumber(int) override { return S_OK; }
    void SetPlaybackEnabled(BOOL) override {}
    void Reattach() override {}
    HRESULT EnableConnectionEnvelope(REFGUID, int) override { return E_FAIL; }
    void ResendValues() override {}
    HRESULT RenderAutomation(LONG, LONG, intptr_t, intptr_t, intptr_t) override { return S_OK; }
    HRESULT RenderShapes(LONG, LONG, intptr_t, intptr_t, intptr_t) override { return S_OK; }
    void Write(CFile*, int*) override {}
    void Read(CFile*, int*, BOOL) override {}
};
