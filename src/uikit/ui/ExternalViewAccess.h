#pragma once
// What other programs reach of a view through the project's automation interface: its zoom
// faders, its readout, the items of its list, its dumps, its clips and, for the console, its
// module items and controls. A view class implements the parts its kind has, beside CAppView;
// the automation finds a project's first view of a kind by asking each view of the project
// for its kind. The defaults answer "not there", which the automation reports as such.
// Thread: user-interface thread.
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CZoomFader;

// The view kinds the automation addresses.
enum class EExternalViewKind
{
    kTrack,
    kPianoRoll,
    kStaff,
    kTempo,
    kEventList,
    kConsole,
    kMarkers,
    kSysx,
};

// A console module's item that chooses one of a list of entries (a main bus's output field, a
// menu button), as other programs reach it.
class IConsoleModuleItem
{
public:
    // Chooses entry nEntry as the user's choice from the item's menu would; FALSE when there is
    // no such entry or the item takes no choice now (nothing changes then).
    virtual BOOL SelectEntry(int nEntry) = 0;
    // The text the item shows.
    virtual void GetText(CString& strText) const = 0;
    // The chosen entry's place in the list; negative when none is chosen.
    virtual short GetSelectedEntry() const = 0;

protected:
    ~IConsoleModuleItem() = default;
};

enum class EZoomAxis
{
    kHorizontal,
    kVertical,
};

// The text dumps a view writes for tests of the program as a whole.
enum class EViewDump
{
    kEventList,
    kTrackClips,
    kTrackParameters,
};

class IExternalViewAccess
{
public:
    virtual EExternalViewKind GetExternalViewKind() const = 0;
    // The zoom fader of the view's frame on the axis (the staff view's one zoom is horizontal).
    virtual CZoomFader* GetZoomFader(EZoomAxis) { return nullptr; }
    // The time and pitch (or time and tempo) readout text.
    virtual CString GetReadoutText() const { return CString(); }
    // The text of the list's item at nIndex; FALSE when there is none.
    virtual BOOL GetListItemText(int /*nIndex*/, CString& /*strText*/) { return FALSE; }
    // Writes the dump to the file; FALSE when the view has no such dump or the file failed.
    virtual BOOL WriteDump(EViewDump /*nDump*/, const char* /*pszPath*/) { return FALSE; }
    // Track view: selects clip nClip (an index among the track's streams) of track number
    // nTrack, first emptying the selection with bReplace, or deselects it; TRUE when the
    // selection changed, FALSE for a clip that does not exist.
    virtual BOOL SelectClip(int /*nTrack*/, int /*nClip*/, BOOL /*bReplace*/) { return FALSE; }
    virtual BOOL UnselectClip(int /*nTrack*/, int /*nClip*/) { return FALSE; }
    virtual void UnselectAllClips() {}
    // Console: the module item (a menu button) and the control of a module, found by the
    // module kind, the id and the module's index (from 0); null / FALSE when not found.
    virtual IConsoleModuleItem* FindModuleItem(int /*nKind*/, int /*nItemId*/, int /*nIndex*/) { return nullptr; }
    virtual BOOL GetControlValue(int /*nKind*/, int /*nControlId*/, int /*nIndex*/, float& /*fValue*/)
    {
        return FALSE;
    }
    // bNotify: the change is announced as the user's would be, so the song follows.
    virtual BOOL SetControlValue(int /*nKind*/, int /*nControlId*/, int /*nIndex*/, float /*fValue*/,
                                 BOOL /*bNotify*/)
    {
        return FALSE;
    }
    // The text of the module's patch point entry.
    virtual BOOL GetPatchPointText(int /*nKind*/, int /*nIndex*/, CString& /*strText*/) { return FALSE; }

protected:
    ~IExternalViewAccess() = default;
};
