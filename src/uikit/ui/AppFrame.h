#pragma once
// The interface every view frame implements, with the defaults of MDI child frames
// (CBaseAppMDIFrame) and of frames that float or dock into a host (CBaseAppDockingFrame); the
// frame record each writes after its view's data in a window-instance record; and the hosts
// into which floating frames dock, listed process-wide by their 16-byte ids.
// Frame records, little-endian:
//   MDI:     tag {C5595941-6787-11D4-9CD2-0050DAC9CAC1}, version 1, locked flag (24 bytes).
//   Docking: tag {8B19E983-0C82-11D4-9CCD-0050DAC9CAC1}, version 2, placement flag 1, the
//            44-byte placement, locked flag (72 bytes).
// Thread: user-interface thread.
// Ownership: frames belong to their windows; the host list borrows its hosts.
#include "platform/base/CString.h"
#include "platform/base/Types.h"
#include "platform/ui/CRect.h"
#include "platform/ui/WindowPlacement.h"

class CFile;

// Frame kinds.
extern const GUID kMDIFrameKind;        // {45B2C882-105B-11D4-9CCE-0050DAC9CAC1}
extern const GUID kFloatingFrameKind;   // {45B2C881-105B-11D4-9CCE-0050DAC9CAC1}
// Record tags.
extern const GUID kMDIFrameRecordTag;      // {C5595941-6787-11D4-9CD2-0050DAC9CAC1}
extern const GUID kDockingFrameRecordTag;  // {8B19E983-0C82-11D4-9CCD-0050DAC9CAC1}
extern const GUID kOldFrameRecordTag;      // {8BB28002-0C82-11D4-9CCD-0050DAC9CAC1}, 72 bytes follow

class CBaseAppFrame
{
public:
    explicit CBaseAppFrame(REFGUID frameKind);
    virtual ~CBaseAppFrame();

    // Frames with a caption lock button answer TRUE.
    virtual BOOL HasLockButton() { return FALSE; }
    virtual void MakeFloating(const RECT& rcScreen);
    virtual void DockInto(REFGUID hostId);
    void GetStoredPlacement(WINDOWPLACEMENT* pPlacement) const { *pPlacement = m_placement; }
    // The frame window's current placement.
    virtual BOOL GetWindowPlacement(WINDOWPLACEMENT* pPlacement) const = 0;
    virtual void SetPlacement(const WINDOWPLACEMENT& placement) { m_placement = placement; }
    virtual void CloseFrame() = 0;
    virtual void ApplyPlacement() = 0;
    virtual void Activate() = 0;
    // Read or write the frame record at the file's position. Reading a record of another kind,
    // or a short one, puts the position back and answers FALSE; so does any file error.
    virtual BOOL LoadFrameState(CFile* pFile) = 0;
    virtual BOOL SaveFrameState(CFile* pFile) = 0;
    virtual void SetLocked(BOOL bLocked) { m_bLocked = bLocked; }
    // Stores the host id without changing whether the frame floats.
    virtual void SetHostId(REFGUID hostId) { m_hostId = hostId; }
    virtual void SetTitle(const char* pszTitle) { m_strTitle = pszTitle; }

    BOOL IsLocked() const { return m_bLocked; }
    BOOL IsFloating() const { return m_bFloating; }
    const GUID& GetFrameKind() const { return m_frameKind; }
    const GUID& GetHostId() const { return m_hostId; }
    const CString& GetTitle() const { return m_strTitle; }

protected:
    GUID m_hostId{};
    CString m_strTitle;
    GUID m_frameKind;
    BOOL m_bFloating = FALSE;
    BOOL m_bLocked = FALSE;
    WINDOWPLACEMENT m_placement;     // normal rectangle all -1: none stored
};

class CBaseAppMDIFrame : public CBaseAppFrame
{
public:
    CBaseAppMDIFrame() : CBaseAppFrame(kMDIFrameKind) {}

    // Takes its own record; skips the older 72-byte form; consumes a docking record without
    // keeping its placement or lock, so that a window saved floating can come back here.
    BOOL LoadFrameState(CFile* pFile) override;
    BOOL SaveFrameState(CFile* pFile) override;
};

class CBaseAppDockingFrame : public CBaseAppFrame
{
public:
    CBaseAppDockingFrame() : CBaseAppFrame(kFloatingFrameKind) {}

    // The placement flag read becomes the floating state; a set flag brings the placement,
    // a version above 1 the lock flag.
    BOOL LoadFrameState(CFile* pFile) override;
    // Writes the current window placement, which is also kept as the stored one.
    BOOL SaveFrameState(CFile* pFile) override;
    // Docked into its host when it is not floating and the host is listed; else floats at the
    // stored normal rectangle, or at the next cascading position when none is stored.
    void ApplyPlacement() override;
};

// A window into which floating frames dock.
class CBaseAppHost
{
public:
    virtual ~CBaseAppHost() = default;
    virtual void DockFrame(CBaseAppFrame* pFrame, const char* pszTitle) = 0;
    virtual void UndockFrame(CBaseAppFrame* pFrame) = 0;
    virtual BOOL IsDropTarget(const RECT& rcScreen, REFGUID frameKind) = 0;
};

// Lists the host unless one with the id is listed already.
void RegisterHost(REFGUID hostId, CBaseAppHost* pHost);
void UnregisterHost(REFGUID hostId, CBaseAppHost* pHost);
// DockFrame / UndockFrame of the listed host; FALSE when none has the id.
BOOL DockToHost(REFGUID hostId, CBaseAppFrame* pFrame, const char* pszTitle);
BOOL UndockFromHost(REFGUID hostId, CBaseAppFrame* pFrame);
// The first listed host that takes a frame of that kind dropped at the rectangle.
BOOL FindDropHost(const RECT& rcScreen, REFGUID frameKind, GUID& hostId);
BOOL IsHostRegistered(REFGUID hostId);
