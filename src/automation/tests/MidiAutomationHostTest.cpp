// The remote-control list of a sequence's MIDI automation host.
#include <gtest/gtest.h>

#include <vector>

#include "automation/MidiAutomationHost.h"
#include "automation/tests/WrittenBytes.h"
#include "fileio/WorkFileStatus.h"

namespace {


struct CHostReleaser
{
    void operator()(IMidiAutomationHost* p) const { p->Release(); }
};
using HostPtr = std::unique_ptr<IMidiAutomationHost, CHostReleaser>;

HostPtr NewHost()
{
    IMidiAutomationHost* pHost = nullptr;
    EXPECT_EQ(S_OK, CMidiAutomationHost::Create(&pHost));
    return HostPtr(pHost);
}

CRemoteControlMgr& Manager(const HostPtr& pHost)
{
    return *static_cast<CRemoteControlMgr*>(pHost->GetRemoteControlMgr());
}

CMidiConnectionRecord Connection(const GUID& targetType, int nTarget, WORD nController)
{
    CMidiConnectionRecord connection;
    connection.targetType = targetType;
    connection.nTargetIndex = nTarget;
    connection.nControllerNum = nController;
    return connection;
}

Bytes Written(IRemoteControlMgr& manager)
{
    return WrittenBytes([&](CMemFile& file) {
        int nStatus = kWfOk;
        manager.WriteConnections(&file, &nStatus);
    });
}

}   // namespace

TEST(RemoteControlMgr, AnEmptyListWritesAZeroCount)
{
    HostPtr pHost = NewHost();
    EXPECT_EQ(Bytes(4, 0), Written(Manager(pHost)));
}

TEST(RemoteControlMgr, TwoConnectionsReloadActiveInTheSameOrder)
{
    HostPtr pHost = NewHost();
    Manager(pHost).AddConnection(Connection(kTrackTargetType, 1, 20));
    Manager(pHost).AddConnection(Connection(GUID{5}, 2, 21));
    Bytes bytes = Written(Manager(pHost));

    HostPtr pLoaded = NewHost();
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    int nStatus = kWfOk;
    Manager(pLoaded).ReadConnections(&file, &nStatus);
    EXPECT_EQ(kWfOk, nStatus);
    const std::vector<CMidiConnectionRecord>& loaded = Manager(pLoaded).GetConnections();
    ASSERT_EQ(2u, loaded.size());
    EXPECT_EQ(20, loaded[0].nControllerNum);
    EXPECT_EQ(21, loaded[1].nControllerNum);
    EXPECT_EQ(0u, loaded[1].bSuspended);
}

TEST(RemoteControlMgr, AListEndingInsideItsCountAddsNothing)
{
    Bytes bytes = {2, 0, 0};
    HostPtr pHost = NewHost();
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    int nStatus = kWfOk;
    Manager(pHost).ReadConnections(&file, &nStatus);
    EXPECT_EQ(kWfReadError, nStatus);
    EXPECT_TRUE(Manager(pHost).GetConnections().empty());
}

TEST(RemoteControlMgr, RenumberingMovesOnlyThatTracksConnections)
{
    HostPtr pHost = NewHost();
    CRemoteControlMgr& manager = Manager(pHost);
    manager.AddConnection(Connection(kTrackTargetType, 3, 1));
    manager.AddConnection(Connection(kTrackTargetType, 4, 2));
    manager.AddConnection(Connection(GUID{9}, 3, 3));
    ASSERT_EQ(S_OK, manager.RenumberTrack(3, 5));
    EXPECT_EQ(5, manager.GetConnections()[0].nTargetIndex);
    EXPECT_EQ(4, manager.GetConnections()[1].nTargetIndex);
    EXPECT_EQ(3, manager.GetConnections()[2].nTargetIndex);
}
