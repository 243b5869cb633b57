// A track's automation set: its stored connections in the work file's form, following the
// track's number and port.
#include <gtest/gtest.h>

#include <vector>

#include "automation/TrackAutomationSet.h"
#include "automation/tests/WrittenBytes.h"
#include "fileio/WorkFileStatus.h"

namespace {


struct CSetDeleter
{
    void operator()(ITrackAutomationSet* p) const { p->Delete(); }
};
using SetPtr = std::unique_ptr<CTrackAutomationSet, CSetDeleter>;

SetPtr NewSet()
{
    return SetPtr(static_cast<CTrackAutomationSet*>(CTrackAutomationSet::Create(nullptr)));
}

CMidiConnectionRecord Connection(WORD nController, DWORD bBuiltIn = 0)
{
    CMidiConnectionRecord connection;
    connection.nControllerNum = nController;
    connection.targetType = kTrackTargetType;
    connection.nTargetIndex = 3;
    connection.bBuiltIn = bBuiltIn;
    return connection;
}

Bytes Written(ITrackAutomationSet& set)
{
    return WrittenBytes([&](CMemFile& file) {
        int nStatus = kWfOk;
        set.Write(&file, &nStatus);
    });
}

}   // namespace

TEST(TrackAutomationSet, AnEmptySetWritesTwoZeroCounts)
{
    SetPtr pSet = NewSet();
    pSet->AddOutput(Connection(7, 1));   // a built-in is never kept
    EXPECT_EQ(Bytes(8, 0), Written(*pSet));
}

TEST(TrackAutomationSet, ConnectionsComeBackActiveAndInOrder)
{
    SetPtr pSet = NewSet();
    pSet->AddOutput(Connection(11));
    pSet->AddOutput(Connection(12));
    pSet->AddInput(Connection(13));
    Bytes bytes = Written(*pSet);

    struct CCase { BOOL bDropInputs; size_t nInputs; };
    for (const CCase& c : {CCase{FALSE, 1}, CCase{TRUE, 0}}) {
        SCOPED_TRACE(c.bDropInputs);
        SetPtr pLoaded = NewSet();
        pLoaded->AddOutput(Connection(99));   // replaced by what is read
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        int nStatus = kWfOk;
        pLoaded->Read(&file, &nStatus, c.bDropInputs);
        EXPECT_EQ(kWfOk, nStatus);
        EXPECT_EQ(bytes.size(), file.GetPosition());
        ASSERT_EQ(2u, pLoaded->GetOutputs().size());
        EXPECT_EQ(11, pLoaded->GetOutputs()[0].nControllerNum);
        EXPECT_EQ(12, pLoaded->GetOutputs()[1].nControllerNum);
        EXPECT_EQ(0u, pLoaded->GetOutputs()[0].bSuspended);
        ASSERT_EQ(c.nInputs, pLoaded->GetInputs().size());
    }
}

TEST(TrackAutomationSet, ACountCutShortIsAReadErrorThatAddsNothing)
{
    Bytes bytes = {1, 0};
    SetPtr pSet = NewSet();
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    int nStatus = kWfOk;
    pSet->Read(&file, &nStatus, FALSE);
    EXPECT_EQ(kWfReadError, nStatus);
    EXPECT_TRUE(pSet->GetOutputs().empty());
}

TEST(TrackAutomationSet, ConnectionsFollowTheTracksNumberAndPort)
{
    SetPtr pSet = NewSet();
    pSet->AddOutput(Connection(11));
    pSet->AddInput(Connection(12));
    ASSERT_EQ(S_OK, pSet->Renumber(8));
    pSet->SetPort(5);
    pSet->SetPort(-2);   // an audio port: the MIDI port stays
    for (const CMidiConnectionRecord* p : {&pSet->GetOutputs()[0], &pSet->GetInputs()[0]}) {
        EXPECT_EQ(8, p->nTargetIndex);
        EXPECT_EQ(5, p->nPort);
    }

    ITrackAutomationSet* pCopy = pSet->Clone();
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ(Written(*pSet), Written(*pCopy));
    pCopy->Delete();
}
