/*
 * Reads and writes the records that hold a frame's lock, floating state and placement, and keeps
 * the process-wide list of hosts that frames dock into. Loading runs through ReadGuarded, which
 * rewinds the file when a record does not fit, so another reader can try the same position. The
 * MDI frame also consumes docking and older records, while the docking frame accepts its own kind
 * alone. ApplyPlacement then uses the loaded state and the host list to choose between docking and
 * floating, so a host has to be registered before that call.
 */
#include "uikit/ui/AppFrame.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/base/CException.h"
#include "platform/base/CFile.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/RecordIo.h"

const GUID kMDIFrameKind{0x45B2C882, 0x105B, 0x11D4, {0x9C, 0xCE, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}};
const GUID kFloatingFrameKind{0x45B2C881, 0x105B, 0x11D4, {0x9C, 0xCE, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}};
const GUID kMDIFrameRecordTag{0xC5595941, 0x6787, 0x11D4, {0x9C, 0xD2, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}};
const GUID kDockingFrameRecordTag{0x8B19E983, 0x0C82, 0x11D4, {0x9C, 0xCD, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}};
const GUID kOldFrameRecordTag{0x8BB28002, 0x0C82, 0x11D4, {0x9C, 0xCD, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}};

namespace {

constexpr DWORD kMDIRecordVersion = 1;
constexpr DWORD kDockingRecordVersion = 2;
constexpr UINT kOldRecordBytes = 72;

// The constructor sets all four edges to -1 to mean that no placement is stored. One different
// edge is enough to count as a placement: -1, -1, 300, 200 is a real rectangle.
bool IsNoPlacement(const RECT& rc)
{
    return rc.left == -1 && rc.top == -1 && rc.right == -1 && rc.bottom == -1;
}

// The body of a docking record after its tag: version, placement flag, the placement when the
// flag is set, the lock flag from version 2 on.
struct CDockingRecord
{
    BOOL bFloating = FALSE;
    bool bHasPlacement = false;
    WINDOWPLACEMENT placement;
    bool bHasLock = false;
    BOOL bLocked = FALSE;
};

bool ReadDockingBody(CFile* pFile, CDockingRecord& record)
{
    DWORD dwVersion = 0, dwFlag = 0;
    if (!ReadRecordDword(pFile, dwVersion) || !ReadRecordDword(pFile, dwFlag))
        return false;
    record.bFloating = dwFlag != 0;
    // The 44 placement bytes are present only after a nonzero flag. Reading them after a zero flag
    // would swallow the lock flag and whatever follows the record.
    if (dwFlag) {
        BYTE bytes[kWindowPlacementBytes];
        if (!ReadRecordBytes(pFile, bytes, sizeof bytes) ||
            !WindowPlacementFromBytes(bytes, sizeof bytes, record.placement))
            return false;
        record.bHasPlacement = true;
    }
    // A version 1 record ends here. With the flag set it has 16 + 4 + 4 + 44 = 68 bytes, against
    // 72 in version 2, so bHasLock stays false and the frame keeps its present lock.
    if (dwVersion > 1) {
        DWORD dwLocked = 0;
        if (!ReadRecordDword(pFile, dwLocked))
            return false;
        record.bHasLock = true;
        record.bLocked = dwLocked != 0;
    }
    return true;
}

// Runs a reading step; on a short read or a file error the position goes back to where it was.
template <typename Step>
BOOL ReadGuarded(CFile* pFile, Step step)
{
    ULONGLONG nStart = 0;
    try {
        nStart = pFile->GetPosition();
        // A step reports a mismatch by returning false and a file error by throwing; both lead to
        // the rewind below.
        if (step())
            return TRUE;
    } catch (CException* e) {
        e->Delete();
    }
    // The seek can throw as well. It has its own handler so that the caller sees FALSE and no
    // exception.
    try {
        pFile->Seek(static_cast<LONGLONG>(nStart), CFile::begin);
    } catch (CException* e) {
        e->Delete();
    }
    return FALSE;
}

struct CHostEntry
{
    GUID id;
    CBaseAppHost* pHost;
};

std::vector<CHostEntry>& Hosts()
{
    // Built at the first call, so a host can register during static initialisation in whatever
    // order the source files are set up.
    static std::vector<CHostEntry> s_hosts;
    return s_hosts;
}

CBaseAppHost* FindHost(REFGUID hostId)
{
    for (const CHostEntry& entry : Hosts()) {
        if (entry.id == hostId)
            return entry.pHost;
    }
    return nullptr;
}

} // namespace

CBaseAppFrame::CBaseAppFrame(REFGUID frameKind) : m_frameKind(frameKind)
{
    m_placement.rcNormalPosition = {-1, -1, -1, -1};
}

CBaseAppFrame::~CBaseAppFrame() = default;

void CBaseAppFrame::MakeFloating(const RECT&)
{
    // Only the state changes at this level; the rectangle is for overrides that move a window.
    m_bFloating = TRUE;
}

void CBaseAppFrame::DockInto(REFGUID hostId)
{
    m_hostId = hostId;
    m_bFloating = FALSE;
}

BOOL CBaseAppMDIFrame::LoadFrameState(CFile* pFile)
{
    return ReadGuarded(pFile, [&] {
        GUID tag;
        if (!ReadRecordGuid(pFile, tag))
            return false;
        if (tag == kMDIFrameRecordTag) {
            DWORD dwVersion = 0, dwLocked = 0;
            if (!ReadRecordDword(pFile, dwVersion) || !ReadRecordDword(pFile, dwLocked))
                return false;
            // Assigned after both values were read, so a short record leaves the lock as it was.
            m_bLocked = dwLocked != 0;
            return true;
        }
        if (tag == kOldFrameRecordTag) {
            BYTE skipped[kOldRecordBytes];
            return ReadRecordBytes(pFile, skipped, kOldRecordBytes);
        }
        // The docking body is read into a local that is then dropped; this moves the file past the
        // record. An unknown tag gives false, and the 16 bytes already read are put back by
        // ReadGuarded.
        CDockingRecord dropped;
        return tag == kDockingFrameRecordTag && ReadDockingBody(pFile, dropped);
    });
}

BOOL CBaseAppMDIFrame::SaveFrameState(CFile* pFile)
{
    try {
        WriteRecordGuid(pFile, kMDIFrameRecordTag);
        WriteRecordDword(pFile, kMDIRecordVersion);
        WriteRecordDword(pFile, m_bLocked ? 1 : 0);
        return TRUE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

BOOL CBaseAppDockingFrame::LoadFrameState(CFile* pFile)
{
    return ReadGuarded(pFile, [&] {
        GUID tag;
        CDockingRecord record;
        if (!ReadRecordGuid(pFile, tag) || tag != kDockingFrameRecordTag || !ReadDockingBody(pFile, record))
            return false;
        // Members are touched only once the whole record has been read. Parts the record does not
        // carry keep their present values.
        m_bFloating = record.bFloating;
        if (record.bHasPlacement)
            m_placement = record.placement;
        if (record.bHasLock)
            m_bLocked = record.bLocked;
        return true;
    });
}

BOOL CBaseAppDockingFrame::SaveFrameState(CFile* pFile)
{
    try {
        WINDOWPLACEMENT placement;
        GetWindowPlacement(&placement);
        m_placement = placement;
        WriteRecordGuid(pFile, kDockingFrameRecordTag);
        WriteRecordDword(pFile, kDockingRecordVersion);
        // ReadDockingBody expects the placement only after a nonzero flag, so this value and the
        // bytes written next belong together. A frame loaded from this record counts as floating.
        WriteRecordDword(pFile, 1);
        const auto bytes = WindowPlacementToBytes(placement);
        pFile->Write(bytes.data(), static_cast<UINT>(bytes.size()));
        WriteRecordDword(pFile, m_bLocked ? 1 : 0);
        return TRUE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

void CBaseAppDockingFrame::ApplyPlacement()
{
    if (!m_bFloating && IsHostRegistered(m_hostId)) {
        DockInto(m_hostId);
        return;
    }
    CRect rc(m_placement.rcNormalPosition);
    // NextCascadeRect fills the rectangle even when it answers FALSE, so its result needs no test.
    if (IsNoPlacement(m_placement.rcNormalPosition))
        NextCascadeRect(rc);
    MakeFloating(rc);
}

void RegisterHost(REFGUID hostId, CBaseAppHost* pHost)
{
    if (!FindHost(hostId))
        Hosts().push_back({hostId, pHost});
}

void UnregisterHost(REFGUID hostId, CBaseAppHost*)
{
    std::erase_if(Hosts(), [&](const CHostEntry& entry) { return entry.id == hostId; });
}

BOOL DockToHost(REFGUID hostId, CBaseAppFrame* pFrame, const char* pszTitle)
{
    // The list holds plain pointers that are called directly, so a host has to be unregistered
    // before it is destroyed.
    CBaseAppHost* pHost = FindHost(hostId);
    if (!pHost)
        return FALSE;
    pHost->DockFrame(pFrame, pszTitle);
    return TRUE;
}

BOOL UndockFromHost(REFGUID hostId, CBaseAppFrame* pFrame)
{
    CBaseAppHost* pHost = FindHost(hostId);
    if (!pHost)
        return FALSE;
    pHost->UndockFrame(pFrame);
    return TRUE;
}

BOOL FindDropHost(const RECT& rcScreen, REFGUID frameKind, GUID& hostId)
{
    for (const CHostEntry& entry : Hosts()) {
        // Where targets overlap, the host registered first wins. hostId is written only on a hit
        // and keeps the caller's value otherwise.
        if (entry.pHost->IsDropTarget(rcScreen, frameKind)) {
            hostId = entry.id;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL IsHostRegistered(REFGUID hostId)
{
    return FindHost(hostId) != nullptr;
}
