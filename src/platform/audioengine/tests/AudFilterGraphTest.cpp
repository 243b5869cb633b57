/*
 * Takes a filter graph and its document through a requested rebuild: the request outlasts a
 * refused Rebuild, a successful one clears it but leaves the graph stopped, and Restart sets it
 * running again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFilterGraph.h"

TEST(AudFilterGraph, ARequestedRebuildLeavesTheGraphStoppedUntilItIsRestarted)
{
    IAudFilterGraph* pGraph = nullptr;
    ASSERT_EQ(S_OK, CAudFilterGraphFactory::Create(&pGraph));
    std::unique_ptr<CAudDocument> pDoc(CAudDocument::Create(pGraph, nullptr, -1, -1));
    pGraph->SetDocument(pDoc.get());
    EXPECT_EQ(S_FALSE, pGraph->IsRebuildNeeded());
    // GetState answers S_OK for a running graph and S_FALSE for a stopped one.
    EXPECT_EQ(S_OK, pGraph->GetState()) << "a new graph runs";

    pGraph->RequestRebuild();
    EXPECT_EQ(S_OK, pGraph->IsRebuildNeeded());
    EXPECT_EQ(E_POINTER, pGraph->Rebuild(nullptr));
    EXPECT_EQ(S_OK, pGraph->IsRebuildNeeded()) << "a refused rebuild is still owed";
    EXPECT_EQ(S_OK, pGraph->Rebuild(pDoc.get()));
    EXPECT_EQ(S_FALSE, pGraph->IsRebuildNeeded());
    EXPECT_EQ(S_FALSE, pGraph->GetState());
    EXPECT_EQ(pDoc.get(), pGraph->GetDocument());
    EXPECT_EQ(S_OK, pGraph->Restart());
    EXPECT_EQ(S_OK, pGraph->GetState());
    EXPECT_EQ(S_OK, pGraph->Stop());
    EXPECT_EQ(S_FALSE, pGraph->GetState());
    EXPECT_EQ(S_FALSE, pGraph->IsRebuildNeeded()) << "a stopped graph is whole";
    // The document is still alive here, as pDoc is destroyed only when the test returns.
    pGraph->Release();
}
