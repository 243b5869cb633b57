// Parameter connections on the automation document: fields, edit phases, current values and
// how a connection finds or makes its parameter.
#include <gtest/gtest.h>

#include <string>

#include "automation/tests/ProbeConnection.h"
#include "platform/base/MediaParams.h"
#include "platform/base/TaskMem.h"

namespace {

using namespace ParamConnectionIds;
using namespace ProbeIds;

constexpr GUID kSomeCategory = {0x44444444, 0x5555, 0x6666, {1, 2, 3, 4, 5, 6, 7, 8}};

}   // namespace

TEST(ParamConnection, AFreshConnectionHoldsItsInitialValues)
{
    CAutomationDocHolder doc;
    ProbePtr p(CProbeConnection::Make(doc.pDoc));
    ASSERT_TRUE(p);
    double dValue = 0;
    GUID kind{}, type{}, paramId{}, id{};
    int nIndex = 0, nNumber = 0;
    LPWSTR pszName = nullptr, pszLabel = nullptr;
    EXPECT_EQ(S_OK, p->GetValue(&dValue));
    EXPECT_EQ(0.5, dValue);
    p->GetKind(&kind);
    EXPECT_EQ(kUnboundEnvelopeOwner, kind);
    EXPECT_EQ(S_OK, p->GetTarget(&type, &nIndex, nullptr));
    EXPECT_EQ(static_cast<int>(0x80000000), nIndex);
    p->GetParamId(&paramId, &nNumber);
    EXPECT_EQ(-1, nNumber);
    ASSERT_EQ(S_OK, p->GetName(&pszName));
    ASSERT_EQ(S_OK, p->GetLabel(&pszLabel));
    EXPECT_EQ(u"", TakeText(pszName));
    EXPECT_EQ(u"", TakeText(pszLabel));
    p->GetId(&id);
    EXPECT_NE(GUID_NULL, id);   // the host gave it one
    IAutomationParam* pParam = nullptr;
    EXPECT_EQ(S_FALSE, p->GetParam(&pParam));
    MP_PARAMINFO info;
    EXPECT_EQ(E_NOTIMPL, p->GetParamInfo(&info));

    // The host is the document: its registrar, and the document it is in.
    IParamRegistrar* pHost = p->GetHost();
    EXPECT_EQ(doc.As<IParamRegistrar>(), pHost);
    pHost->Release();
    CAutomationDocHolder other;
    EXPECT_EQ(S_OK, p->IsInDocument(doc.pDoc));
    EXPECT_EQ(S_FALSE, p->IsInDocument(other.pDoc));
    EXPECT_EQ(E_POINTER, p->IsInDocument(nullptr));
}

TEST(ParamConnection, TargetFieldsChangeOnlyInsideAnEditPhase)
{
    CAutomationDocHolder doc;
    ProbePtr p(CProbeConnection::Make(doc.pDoc));
    const GUID kind = kStripKind;
    GUID got{};
    struct CStep { const char* pszWhat; std::function<HRESULT()> step; HRESULT hr; };
    const CStep steps[] = {
        {"SetKind outside", [&] { return p->SetKind(&kind); }, E_FAIL},
        {"SetKind null outside", [&] { return p->SetKind(nullptr); }, E_FAIL},
        {"SetLabel outside", [&] { return p->SetLabel(u"x"); }, E_FAIL},
        {"close none", [&] { return p->EnableEdit(FALSE); }, S_OK},
        {"open", [&] { return p->EnableEdit(TRUE); }, S_OK},
        {"open twice", [&] { return p->EnableEdit(TRUE); }, E_ACCESSDENIED},
        {"SetKind null", [&] { return p->SetKind(nullptr); }, E_POINTER},
        {"SetTarget null type", [&] { return p->SetTarget(nullptr, 1, nullptr); }, E_POINTER},
        {"SetClass one null", [&] { return p->SetClass(&kind, nullptr); }, E_POINTER},
        {"SetTarget null instance", [&] { return p->SetTarget(&kTrackType, 3, nullptr); }, S_OK},
        {"SetKind", [&] { return p->SetKind(&kind); }, S_OK},
        {"close", [&] { return p->EnableEdit(FALSE); }, S_OK},
        {"close again", [&] { return p->EnableEdit(FALSE); }, S_OK},
        {"SetName any time", [&] { return p->SetName(u"Fader"); }, S_OK},
    };
    for (const CStep& s : steps) {
        SCOPED_TRACE(s.pszWhat);
        EXPECT_EQ(s.hr, s.step());
        if (std::string(s.pszWhat) == "SetKind outside") {
            p->GetKind(&got);
            EXPECT_EQ(kUnboundEnvelopeOwner, got);
        }
    }
    GUID type{}, instance = kEffectA;
    int nIndex = 0;
    p->GetTarget(&type, &nIndex, &instance);
    EXPECT_EQ(kTrackType, type);
    EXPECT_EQ(3, nIndex);
    EXPECT_EQ(GUID_NULL, instance);
    p->GetKind(&got);
    EXPECT_EQ(kStripKind, got);
    LPWSTR pszName = nullptr;
    p->GetName(&pszName);
    EXPECT_EQ(u"Fader", TakeText(pszName));
}

TEST(ParamConnection, TheCurrentValueIsTheParametersWhenItHasOne)
{
    CAutomationDocHolder doc;
    IParamLocator* pLocator = doc.As<IParamLocator>();
    struct CCase { const char* pszWhat; bool bAttach; bool bParamValue; double dExpected; };
    const CCase cases[] = {
        {"no parameter", false, false, 0.25},
        {"a parameter without value", true, false, 0.25},
        {"a parameter with a value", true, true, 0.75},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        ProbePtr p(CProbeConnection::Make(doc.pDoc));
        p->SetValue(0.25);
        IAutomationParam* pParam = nullptr;
        if (c.bAttach) {
            ASSERT_EQ(S_OK, pLocator->CreateParam(GUID_NULL, 0, &pParam));
            if (c.bParamValue)
                pParam->SetValue(0, 0.75);
            IAutomationParamLinks* pLinks = nullptr;
            pParam->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks));
            ASSERT_EQ(S_OK, pLinks->Advise(p.get()));
            EXPECT_EQ(1, p->m_nAdvised);
            pLinks->Release();
        }
        double dValue = -1;
        EXPECT_EQ(S_OK, p->GetCurrentValue(&dValue));
        EXPECT_EQ(c.dExpected, dValue);
        if (pParam)
            pParam->Release();
    }
}

// How AttachToParam ends for connections that cannot attach.
TEST(ParamConnection, AttachToParamRefusesWhatItCannotAttach)
{
    CAutomationDocHolder doc;
    struct CCase { const char* pszWhat; GUID kind; GUID type; HRESULT hr; };
    const CCase cases[] = {
        {"unassigned kind", kUnboundEnvelopeOwner, kTrackType, E_UNEXPECTED},
        {"strip control without target type", kStripKind, GUID_NULL, E_FAIL},
        {"panel without target type", kPanelKind, GUID_NULL, E_FAIL},
        {"MIDI input without target type", kMidiInputKind, GUID_NULL, E_FAIL},
        {"envelope without target type", kStreamEnvelopeOwner, GUID_NULL, E_FAIL},
        {"strip control", kStripKind, kTrackType, S_OK},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        ProbePtr p(CProbeConnection::Make(doc.pDoc));
        ASSERT_EQ(S_OK, p->Target(c.kind, c.type, 1, kAnyCategory, GUID_NULL, kVolume, -1));
        EXPECT_EQ(c.hr, p->Connect());
        if (c.hr == S_OK) {
            EXPECT_EQ(E_UNEXPECTED, p->Connect());   // attached already
        }
    }
}

// A parameter's own connection finds the parameter another connection made, its class id
// ignored, unless the category is the effects' one; a parameter takes one own connection.
TEST(ParamConnection, AnOwnConnectionFindsItsParameterWithoutTheClassId)
{
    struct CCase { const char* pszWhat; GUID category; bool bSame; };
    const CCase cases[] = {
        {"another category: found again", kSomeCategory, true},
        {"effect parameters: a new one", kPlugInCategory, false},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CAutomationDocHolder doc;
        ProbePtr pStrip(CProbeConnection::Make(doc.pDoc));
        ProbePtr pOwn(CProbeConnection::Make(doc.pDoc));
        ProbePtr pSecondOwn(CProbeConnection::Make(doc.pDoc));
        pStrip->Target(kStripKind, kTrackType, 2, c.category, kEffectA, kVolume, 5);
        pOwn->Target(kOwnKind, kTrackType, 2, c.category, kEffectB, kVolume, 5);
        pSecondOwn->Target(kOwnKind, kTrackType, 2, c.category, kEffectB, kVolume, 5);
        ASSERT_EQ(S_OK, pStrip->Connect());
        ASSERT_EQ(S_OK, pOwn->Connect());
        IAutomationParamLinks* pStripParam = pStrip->Links();
        IAutomationParamLinks* pOwnParam = pOwn->Links();
        EXPECT_EQ(c.bSame, pStripParam == pOwnParam);
        pStripParam->Release();
        pOwnParam->Release();
        EXPECT_EQ(E_UNEXPECTED, pSecondOwn->Connect());
    }
}

// A new parameter of a MIDI controller starts with the connection's value; volume, pan,
// reverb and chorus of the first channel start inactive.
TEST(ParamConnection, NewControllerParametersOfTheFirstChannelStartInactive)
{
    struct CCase { int nNumber; HRESULT hrActive; };
    const CCase cases[] = {
        {7, S_FALSE}, {10, S_FALSE}, {91, S_FALSE}, {93, S_FALSE}, {11, S_OK}, {(1 << 24) + 7, S_OK},
    };
    CAutomationDocHolder doc;
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.nNumber);
        ProbePtr p(CProbeConnection::Make(doc.pDoc));
        p->Target(kStripKind, kTrackType, 0, kAnyCategory, GUID_NULL, kMidiControllerParam, c.nNumber);
        p->SetValue(0.3);
        ASSERT_EQ(S_OK, p->Connect());
        IAutomationParamLinks* pLinks = p->Links();
        EXPECT_EQ(c.hrActive, pLinks->IsActive());
        pLinks->Release();
        double dValue = 0;
        EXPECT_EQ(S_OK, p->GetCurrentValue(&dValue));
        EXPECT_EQ(0.3, dValue);
    }
}
