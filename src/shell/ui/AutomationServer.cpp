/*
 * Publishes the program and its projects as objects on the session bus. Tables of member names are
 * turned into methods, each a name, signature strings for its arguments and results, and a handler
 * that unpacks the arguments, calls a helper and packs the answer. StartAutomationServer serves
 * the application object; a project's object is made when GetDocumentObjectPath is first asked for
 * it, and ForgetDocumentObject has to take it away before the project is destroyed, because its
 * handlers hold a bare pointer. The running server and the project numbers live in
 * g_pAutomationServer.
 */
#include "shell/ui/AutomationServer.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>

#include "platform/base/Stream.h"
#include "platform/ui/SessionBus.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/DocumentAutomation.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"

namespace {

const char kApplicationPath[] = "/Application";
const char kNoObjectPath[] = "/";

struct CAutomationServer
{
    CSessionBusService service;
    std::map<CZentrickDoc*, int> documents;   // each project's number in its object path
    // Only counts upward while a server lives, so a path a caller still holds from a closed
    // project never leads to a later one. A restarted server begins again at 1.
    int nLastNumber = 0;
};

// Owned here, and null while no server runs; the functions that reach for projects test it first.
CAutomationServer* g_pAutomationServer = nullptr;

// T and nIndex have to agree with the signature string the method is registered with: nothing here
// checks the index, and std::get throws when the value holds another type.
template <class T>
T Arg(const CBusValues& args, size_t nIndex)
{
    return std::get<T>(args[nIndex]);
}

// Files other programs name are taken only by their full path: the program's own working
// folder is none of the caller's business.
bool IsAbsolutePath(const std::string& strPath)
{
    return !strPath.empty() && strPath[0] == '/';
}

// A failure travels as a result code among the values, so the other two parts of the reply stay
// empty for every handler here.
CBusReply Answer(CBusValues results)
{
    return {std::move(results), {}, {}};
}

// Null while there is no application object or it has no main frame yet, so the result has to be
// tested.
CMainFrame* MainFrame()
{
    CZentrickApp* pApp = GetZentrickApp();
    return pApp ? pApp->GetMainFrame() : nullptr;
}

// Without a main frame nothing happens, and the calling methods still answer normally, as they
// have no result to report it in.
void ShowMainFrame(int nCmdShow)
{
    if (CMainFrame* pFrame = MainFrame())
        pFrame->ShowWindow(nCmdShow);
}

// The handlers capture nothing and look the application up when they are called, so the table can
// be built and used without a running server. GetActiveDocument then answers "/".
CBusInterface MakeApplicationInterface()
{
    CBusInterface iface;
    iface.strName = "Zentrick.Application";
    iface.properties.push_back({"Play", "b",
                                [] {
                                    const CZentrickApp* pApp = GetZentrickApp();
                                    // Without an application object the property reads as false.
                                    return CBusValue(pApp && pApp->m_bPlaying);
                                },
                                [](const CBusValue& value) { SetApplicationPlaying(std::get<bool>(value)); }});
    iface.methods = {
        {"Minimize", "", "", [](const CBusValues&) { ShowMainFrame(SW_MINIMIZE); return Answer({}); }},
        {"GetActiveDocument", "", "o",
         [](const CBusValues&) {
             // Asking for the active project is also what puts it on the bus:
             // GetDocumentObjectPath makes the object if the project has none.
             return Answer({CBusObjectPath{GetDocumentObjectPath(GetActiveProjectDoc())}});
         }},
        {"Maximize", "", "", [](const CBusValues&) { ShowMainFrame(SW_SHOWMAXIMIZED); return Answer({}); }},
    };
    return iface;
}

// The double that reads as the float's shortest text, so that a pan of 0.2 answers 0.2 and not
// the float's 0.20000000298.
double ShortestDouble(float fValue)
{
    // Room for the shortest text of any float, sign and exponent included, so the error code of
    // to_chars is not looked at.
    char szText[32];
    const auto result = std::to_chars(szText, szText + sizeof szText, fValue);
    // to_chars writes no terminating zero, so the text is cut at result.ptr before strtod, which
    // needs one, reads it.
    return std::strtod(std::string(szText, result.ptr).c_str(), nullptr);
}

// A control's value as a short, BOOL or float result.
CBusValue ControlResult(char cType, float fValue)
{
    // The type of the value returned has to match the same letter in the getter's result
    // signature. The casts drop the fraction: 63.9 answers 63 as a short, and 0.5 answers false as
    // a BOOL because it becomes 0 first.
    switch (cType) {
    case 'n': return static_cast<int16_t>(fValue);
    case 'b': return static_cast<int>(fValue) != 0;
    default: return ShortestDouble(fValue);
    }
}

// The argument as the control's value; FALSE for a float that is no number.
bool ControlArgument(const CBusValue& value, float& fValue)
{
    // The type the argument holds picks the conversion, so the control's letter is not needed
    // here. Whatever is neither short nor bool must be a double, or std::get throws. isfinite
    // turns away infinities as well as NaN, before the value is narrowed to float.
    if (const auto* pShort = std::get_if<int16_t>(&value))
        fValue = *pShort;
    else if (const auto* pBool = std::get_if<bool>(&value))
        fValue = *pBool ? 1.0f : 0.0f;
    else if (!std::isfinite(std::get<double>(value)))
        return false;
    else
        fValue = static_cast<float>(std::get<double>(value));
    return true;
}

// The aux sends' controls lie in blocks of this many ids from their base.
constexpr int kAuxSendIds = 16;

// One row describes a setter and its getter, which therefore share the control id, the value type
// and the form of the address.
struct CControlMember
{
    const char* pszSet;
    const char* pszGet;
    int nControlId;
    char cType;      // n, b or d
    BOOL bNotify;    // the setter announces the change
    bool bPerSend;   // a send number follows the module and adds to the id
};

constexpr CControlMember kControlMembers[] = {
    {"SetConsoleTrackMidiReverb", "GetConsoleTrackMidiReverb", 538, 'n', TRUE, false},
    {"SetConsoleTrackMidiChorus", "GetConsoleTrackMidiChorus", 537, 'n', TRUE, false},
    {"SetConsoleTrackMute", "GetConsoleTrackMute", 539, 'b', FALSE, false},
    {"SetConsoleTrackSolo", "GetConsoleTrackSolo", 540, 'b', FALSE, false},
    {"SetConsoleTrackArm", "GetConsoleTrackArm", 1204, 'b', FALSE, false},
    {"SetConsolePan", "GetConsolePan", 543, 'd', TRUE, false},
    {"SetConsoleLeftVolume", "GetConsoleLeftVolume", 541, 'd', TRUE, false},
    {"SetConsoleMainBal", "GetConsoleMainBal", 542, 'd', TRUE, false},
    {"SetConsoleAuxSendLevel", "GetConsoleAuxSendLevel", 600, 'd', TRUE, false},
    {"SetConsoleAuxSendPan", "GetConsoleAuxSendPan", 800, 'd', TRUE, false},
    {"SetConsoleAuxReturnLevel", "GetConsoleAuxReturnLevel", 700, 'd', TRUE, false},
    {"SetConsoleAuxReturnPan", "GetConsoleAuxReturnPan", 900, 'd', TRUE, false},
    {"SetConsoleAuxPreFader", "GetConsoleAuxPreFader", 1100, 'b', TRUE, false},
    {"SetConsoleTrackAuxSendLevel", "GetConsoleTrackAuxSendLevel", 502, 'd', TRUE, true},
    {"SetConsoleTrackAuxSendEnable", "GetConsoleTrackAuxSendEnable", 518, 'b', TRUE, true},
};

// The control id a member addresses; -1 for a send outside the block.
int ControlIdOf(const CControlMember& member, const CBusValues& args)
{
    // Rows without a send number name one fixed control, and a third argument, if there is one, is
    // the value and not part of the address.
    if (!member.bPerSend)
        return member.nControlId;
    // The send is the third argument, after the string and the module number, as the signature
    // "snn" lays down.
    const int nSend = Arg<int16_t>(args, 2);
    // Send 3 of the level block gives 502 + 3 = 505. The limit matters because the blocks adjoin:
    // send 16 would give 518, which is the enable control of send 0.
    return nSend >= 0 && nSend < kAuxSendIds ? member.nControlId + nSend : -1;
}

// Adds two methods per table row. The handlers copy the row and keep pDoc as a bare pointer, so
// they are good only as long as the project exists.
void AddControlMembers(CZentrickDoc* pDoc, std::vector<CBusMethod>& methods)
{
    for (const CControlMember& member : kControlMembers) {
        // The setter appends the value's letter to this and the getter uses it as it is: a pan is
        // set with "snd" and read with "sn", a track's aux send level is set with "snnd" and read
        // with "snn".
        const std::string strAddress = member.bPerSend ? "snn" : "sn";
        methods.push_back({member.pszSet, strAddress + member.cType, "n", [pDoc, member](const CBusValues& args) {
                               const int nControlId = ControlIdOf(member, args);
                               float fValue = 0.0f;
                               // The value is the last argument with or without a send number, so
                               // back() fits both forms. It is checked before the id, so a call
                               // with both wrong hears kAutomationOutOfRange.
                               if (!ControlArgument(args.back(), fValue))
                                   return Answer({kAutomationOutOfRange});
                               if (nControlId < 0)
                                   return Answer({kAutomationNotFound});
                               return Answer({SetConsoleControl(pDoc, Arg<std::string>(args, 0),
                                                                Arg<int16_t>(args, 1), nControlId, fValue,
                                                                member.bNotify)});
                           }});
        methods.push_back({member.pszGet, strAddress, std::string("n") + member.cType,
                           [pDoc, member](const CBusValues& args) {
                               // A send outside the block never reaches GetConsoleControl: -1 is
                               // answered as kAutomationNotFound.
                               const int nControlId = ControlIdOf(member, args);
                               float fValue = 0.0f;
                               const short nResult =
                                   nControlId < 0 ? kAutomationNotFound
                                                  : GetConsoleControl(pDoc, Arg<std::string>(args, 0),
                                                                      Arg<int16_t>(args, 1), nControlId, fValue);
                               // The signature promises two values, so a value goes out on failure
                               // too: 0 or false for a bad send, as fValue keeps its starting 0.
                               return Answer({nResult, ControlResult(member.cType, fValue)});
                           }});
    }
}

// One row makes a getter that answers the item's text and a setter that takes an entry number, so
// what is read cannot be handed straight back to the setter.
struct CItemMember
{
    const char* pszGet;   // the item's text
    const char* pszSet;   // selects an entry
    int nItemId;
    int nEntryOffset;     // added to the caller's entry number
};

constexpr CItemMember kItemMembers[] = {
    {"GetConsoleModuleOutput", "SetConsoleModuleOutput", 1207, -1},
    {"GetConsoleMidiPatch", "SetConsoleMidiPatch", 501, 0},
    {"GetConsoleMidiPort", "SetConsoleMidiPort", 1208, -1},
    {"GetConsoleMidiBank", "SetConsoleMidiBank", 1209, -1},
    {"GetConsoleTrackSource", "SetConsoleTrackSource", 1205, 0},
};

// The channel stands outside kItemMembers because its getter answers a number where the table's
// getters answer text.
constexpr int kChannelItemId = 1206;
// The same item as the GetConsoleTrackSource row of the table; the two ids have to change
// together.
constexpr int kSourceItemId = 1205;

void AddItemMembers(CZentrickDoc* pDoc, std::vector<CBusMethod>& methods)
{
    for (const CItemMember& member : kItemMembers) {
        methods.push_back({member.pszGet, "sn", "ns", [pDoc, member](const CBusValues& args) {
                               // Starts empty, so the caller gets an empty text next to the result
                               // code when the helper writes nothing.
                               CString strText;
                               const short nResult = GetConsoleItemText(pDoc, Arg<std::string>(args, 0),
                                                                        Arg<int16_t>(args, 1), member.nItemId, strText);
                               return Answer({nResult, std::string(strText)});
                           }});
        methods.push_back({member.pszSet, "snn", "n", [pDoc, member](const CBusValues& args) {
                               // With an offset of -1 the caller's entry 1 goes on as 0 and the
                               // caller's 0 as -1; with 0 the number passes unchanged. The sum is
                               // formed as int, so even the lowest short does not overflow.
                               return Answer({SelectConsoleItem(pDoc, Arg<std::string>(args, 0), Arg<int16_t>(args, 1),
                                                                member.nItemId,
                                                                Arg<int16_t>(args, 2) + member.nEntryOffset)});
                           }});
    }
    // Passes the caller's number on without an offset, and GetConsoleMidiChannel answers the
    // position without one too, so both count alike.
    methods.push_back({"SetConsoleMidiChannel", "snn", "n", [pDoc](const CBusValues& args) {
                           return Answer({SelectConsoleItem(pDoc, Arg<std::string>(args, 0), Arg<int16_t>(args, 1),
                                                            kChannelItemId, Arg<int16_t>(args, 2))});
                       }});
    methods.push_back({"GetConsoleMidiChannel", "sn", "nn", [pDoc](const CBusValues& args) {
                           // Answered whatever the result code says, so it needs a defined value
                           // for a call that does not fill it in.
                           short nPosition = 0;
                           const short nResult = GetConsoleItemSelection(pDoc, Arg<std::string>(args, 0),
                                                                         Arg<int16_t>(args, 1), kChannelItemId,
                                                                         nPosition);
                           return Answer({nResult, nPosition});
                       }});
    methods.push_back({"GetPatchPointContents", "sn", "ns", [pDoc](const CBusValues& args) {
                           CString strText;
                           const short nResult =
                               GetConsolePatchPoint(pDoc, Arg<std::string>(args, 0), Arg<int16_t>(args, 1), strText);
                           return Answer({nResult, std::string(strText)});
                       }});
    // Answers the text alone, so the result code is dropped here; GetConsoleTrackSource reads the
    // same item and reports the code as well.
    methods.push_back({"GetConsoleTrackSourceString", "sn", "s", [pDoc](const CBusValues& args) {
                           CString strText;
                           GetConsoleItemText(pDoc, Arg<std::string>(args, 0), Arg<int16_t>(args, 1), kSourceItemId,
                                              strText);
                           return Answer({std::string(strText)});
                       }});
}

// bSet decides the signature and the helper; the kind and the axis are handed to the helper
// unchanged.
struct CZoomMember
{
    const char* pszName;
    EExternalViewKind nKind;
    EZoomAxis nAxis;
    bool bSet;
};

// The staff view has a single zoom, which is kept under the horizontal axis.
constexpr CZoomMember kZoomMembers[] = {
    {"SetTrackViewHorizontalZoom", EExternalViewKind::kTrack, EZoomAxis::kHorizontal, true},
    {"GetTrackViewHorizontalZoom", EExternalViewKind::kTrack, EZoomAxis::kHorizontal, false},
    {"GetTrackViewVerticalZoom", EExternalViewKind::kTrack, EZoomAxis::kVertical, false},
    {"SetTrackViewVerticalZoom", EExternalViewKind::kTrack, EZoomAxis::kVertical, true},
    {"SetPianoRollHorizontalZoom", EExternalViewKind::kPianoRoll, EZoomAxis::kHorizontal, true},
    {"SetPianoRollVerticalZoom", EExternalViewKind::kPianoRoll, EZoomAxis::kVertical, true},
    {"GetPianoRollHorizontalZoom", EExternalViewKind::kPianoRoll, EZoomAxis::kHorizontal, false},
    {"GetPianoRollVerticalZoom", EExternalViewKind::kPianoRoll, EZoomAxis::kVertical, false},
    {"GetStaffViewZoom", EExternalViewKind::kStaff, EZoomAxis::kHorizontal, false},
    {"SetStaffViewZoom", EExternalViewKind::kStaff, EZoomAxis::kHorizontal, true},
    {"GetTempoViewHorizontalZoom", EExternalViewKind::kTempo, EZoomAxis::kHorizontal, false},
    {"GetTempoViewVerticalZoom", EExternalViewKind::kTempo, EZoomAxis::kVertical, false},
    {"SetTempoViewVerticalZoom", EExternalViewKind::kTempo, EZoomAxis::kVertical, true},
    {"SetTempoViewHorizontalZoom", EExternalViewKind::kTempo, EZoomAxis::kHorizontal, true},
};

void AddViewMembers(CZentrickDoc* pDoc, std::vector<CBusMethod>& methods)
{
    for (const CZoomMember& member : kZoomMembers) {
        // A setter takes one short and answers one short. A getter takes nothing and also answers
        // a single short, with no separate result code beside it.
        if (member.bSet)
            methods.push_back({member.pszName, "n", "n", [pDoc, member](const CBusValues& args) {
                                   return Answer({SetViewZoom(pDoc, member.nKind, member.nAxis, Arg<int16_t>(args, 0))});
                               }});
        else
            methods.push_back({member.pszName, "", "n", [pDoc, member](const CBusValues&) {
                                   return Answer({GetViewZoom(pDoc, member.nKind, member.nAxis)});
                               }});
    }
    // The audio view is not one the automation reaches.
    for (const char* pszName : {"GetAudioViewVerticalZoom", "GetAudioViewHorizontalZoom"})
        methods.push_back({pszName, "", "n", [](const CBusValues&) { return Answer({kAutomationViewNotActive}); }});
    // The argument is declared so that the call matches its signature, and is then ignored.
    for (const char* pszName : {"SetAudioViewHorizontalZoom", "SetAudioViewVerticalZoom"})
        methods.push_back({pszName, "n", "n", [](const CBusValues&) { return Answer({kAutomationViewNotActive}); }});
    // The result is declared "i", so the code is widened to int32: the C++ type of the value
    // decides what the reply carries. The path is not looked at.
    methods.push_back({"DumpAudioView", "s", "i",
                       [](const CBusValues&) { return Answer({int32_t{kAutomationViewNotActive}}); }});

    // This table lives only until the function returns, so the handlers capture the kind by value
    // and never refer to the row. The same holds for kLists and kDumps below.
    const struct { const char* pszName; EExternalViewKind nKind; } kReadouts[] = {
        {"GetPianoRollTimePitchDisplay", EExternalViewKind::kPianoRoll},
        {"GetStaffViewTimePitchDisplay", EExternalViewKind::kStaff},
        {"GetTempoViewTimeTempoDisplay", EExternalViewKind::kTempo},
    };
    for (const auto& readout : kReadouts)
        methods.push_back({readout.pszName, "", "s", [pDoc, nKind = readout.nKind](const CBusValues&) {
                               return Answer({std::string(GetViewReadout(pDoc, nKind))});
                           }});
    const struct { const char* pszName; EExternalViewKind nKind; } kLists[] = {
        {"GetMarkerViewItem", EExternalViewKind::kMarkers},
        {"GetSysxViewItem", EExternalViewKind::kSysx},
    };
    for (const auto& list : kLists)
        methods.push_back({list.pszName, "n", "ns", [pDoc, nKind = list.nKind](const CBusValues& args) {
                               // An answer always has both values; the text stays empty unless
                               // GetViewListItem fills it.
                               CString strText;
                               const short nResult = GetViewListItem(pDoc, nKind, Arg<int16_t>(args, 0), strText);
                               return Answer({nResult, std::string(strText)});
                           }});
    // Lists no view of this program offers to other programs.
    for (const char* pszName : {"GetPickTracksItem", "GetSoundFontItem", "GetKeyBindingItem"})
        methods.push_back({pszName, "n", "ns", [](const CBusValues&) { return Answer({int16_t{0}, std::string()}); }});

    const struct { const char* pszName; EViewDump nDump; } kDumps[] = {
        {"DumpEventList", EViewDump::kEventList},
        {"DumpTrackClips", EViewDump::kTrackClips},
        {"DumpTrackParameters", EViewDump::kTrackParameters},
    };
    for (const auto& dump : kDumps)
        methods.push_back({dump.pszName, "s", "i", [pDoc, nDump = dump.nDump](const CBusValues& args) {
                               const std::string& strPath = std::get<std::string>(args[0]);
                               // A path that is not absolute is refused before DumpView is called,
                               // with the code for an inactive view, so the code alone does not
                               // tell the caller which of the two it was.
                               if (!IsAbsolutePath(strPath))
                                   return Answer({int32_t{kAutomationViewNotActive}});
                               return Answer({static_cast<int32_t>(DumpView(pDoc, nDump, strPath.c_str()))});
                           }});

    // The letters fix the types Arg must ask for: n is int16_t, i is int32_t and b is bool.
    // Changing one here means changing the matching Arg call.
    methods.push_back({"SelectClip", "nib", "n", [pDoc](const CBusValues& args) {
                           return Answer({SelectTrackClip(pDoc, Arg<int16_t>(args, 0), Arg<int32_t>(args, 1),
                                                          Arg<bool>(args, 2) ? TRUE : FALSE)});
                       }});
    methods.push_back({"UnselectClip", "ni", "n", [pDoc](const CBusValues& args) {
                           return Answer({UnselectTrackClip(pDoc, Arg<int16_t>(args, 0), Arg<int32_t>(args, 1))});
                       }});
    methods.push_back(
        {"UnselectAllClips", "", "n", [pDoc](const CBusValues&) { return Answer({UnselectAllTrackClips(pDoc)}); }});
}

void AddProjectMembers(CZentrickDoc* pDoc, std::vector<CBusMethod>& methods)
{
    methods.push_back({"Open", "s", "i", [pDoc](const CBusValues& args) {
                           const std::string& strPath = std::get<std::string>(args[0]);
                           // A relative or empty path answers STG_E_FILENOTFOUND and leaves the
                           // project untouched. The HRESULT travels as int32, so a caller sees a
                           // failure as a negative number.
                           const HRESULT hr =
                               IsAbsolutePath(strPath) ? pDoc->OpenFromPath(strPath.c_str()) : STG_E_FILENOTFOUND;
                           return Answer({static_cast<int32_t>(hr)});
                       }});
    // The handler closes the contents only; taking the project's object off the bus is the part of
    // ForgetDocumentObject.
    methods.push_back({"Close", "", "i", [pDoc](const CBusValues&) {
                           return Answer({static_cast<int32_t>(CloseProjectContents(pDoc))});
                       }});
    methods.push_back({"GetIsTrackSelected", "nb", "b", [pDoc](const CBusValues& args) {
                           // Comparing with FALSE makes a real bool of the BOOL, which the result
                           // type "b" needs; a plain BOOL would go out as an integer.
                           return Answer({IsProjectTrackSelected(pDoc, Arg<int16_t>(args, 0),
                                                                 Arg<bool>(args, 1) ? TRUE : FALSE) != FALSE});
                       }});
    methods.push_back({"UnselectTrack", "n", "i", [pDoc](const CBusValues& args) {
                           return Answer({static_cast<int32_t>(UnselectProjectTrack(pDoc, Arg<int16_t>(args, 0)))});
                       }});
    methods.push_back({"SelectTrack", "nb", "i", [pDoc](const CBusValues& args) {
                           return Answer({static_cast<int32_t>(
                               SelectProjectTrack(pDoc, Arg<int16_t>(args, 0), Arg<bool>(args, 1) ? TRUE : FALSE))});
                       }});
    // The four toolbar position methods do not use pDoc: there is one slider for the program, so
    // every project's object reads and moves the same one.
    methods.push_back({"GetToolbarPositionMax", "", "i",
                       [](const CBusValues&) { return Answer({static_cast<int32_t>(GetNowSliderMax())}); }});
    methods.push_back({"GetToolbarPositionMin", "", "i",
                       [](const CBusValues&) { return Answer({static_cast<int32_t>(GetNowSliderMin())}); }});
    methods.push_back({"GetToolbarPositionValue", "", "i",
                       [](const CBusValues&) { return Answer({static_cast<int32_t>(GetNowSliderPos())}); }});
    methods.push_back({"SetToolbarPositionValue", "i", "i", [](const CBusValues& args) {
                           return Answer({static_cast<int32_t>(SetNowSliderPos(Arg<int32_t>(args, 0)))});
                       }});
    methods.push_back({"GetProjectName", "", "s", [pDoc](const CBusValues&) {
                           return Answer({std::string(pDoc->GetTitleOrUntitled())});
                       }});
}

// The handlers keep pDoc as a bare pointer, so the table must not be used once the project is
// destroyed. That includes tables handed out by GetAutomationObjectInterface, which
// ForgetDocumentObject cannot take back.
CBusInterface MakeDocumentInterface(CZentrickDoc* pDoc)
{
    CBusInterface iface;
    iface.strName = "Zentrick.Document";
    // Setting it changes nothing, as callers of the original interface expect.
    iface.properties.push_back({"Application", "o", [] { return CBusValue(CBusObjectPath{kApplicationPath}); },
                                [](const CBusValue&) {}});
    AddProjectMembers(pDoc, iface.methods);
    AddViewMembers(pDoc, iface.methods);
    AddItemMembers(pDoc, iface.methods);
    AddControlMembers(pDoc, iface.methods);
    return iface;
}

// Publishing, removing and looking up all form the path here, so they agree on it; number 3 gives
// "/Documents/3".
std::string DocumentPath(int nNumber)
{
    return "/Documents/" + std::to_string(nNumber);
}

} // namespace

BOOL StartAutomationServer()
{
    // A server already running is ended first. Its project objects go with it, so callers have to
    // ask for project paths again.
    StopAutomationServer();
    auto* pServer = new CAutomationServer;
    std::string strWhy;
    if (!pServer->service.Start("Zentrick.Application", strWhy, {{kApplicationPath, MakeApplicationInterface()}})) {
        ReportSessionBusUnavailable(strWhy);
        delete pServer;
        return FALSE;
    }
    // Set only after Start has succeeded. After a failure the pointer stays null and every project
    // path reads as "/".
    g_pAutomationServer = pServer;
    return TRUE;
}

// May be called when no server runs, since deleting null does nothing. The project numbers are
// lost with the server.
void StopAutomationServer()
{
    delete g_pAutomationServer;
    g_pAutomationServer = nullptr;
}

std::string GetDocumentObjectPath(CZentrickDoc* pDoc)
{
    if (!pDoc || !g_pAutomationServer)
        return kNoObjectPath;
    // A project already on the bus keeps its path, so repeated calls answer the same text.
    const auto it = g_pAutomationServer->documents.find(pDoc);
    if (it != g_pAutomationServer->documents.end())
        return DocumentPath(it->second);
    // The number is used up even if publishing fails: when 3 is refused, the next attempt uses 4.
    const int nNumber = ++g_pAutomationServer->nLastNumber;
    if (!g_pAutomationServer->service.AddObject(DocumentPath(nNumber), MakeDocumentInterface(pDoc)))
        return kNoObjectPath;
    // Recorded only once the bus has taken the object, so a project that was refused is tried
    // again at the next call.
    g_pAutomationServer->documents.emplace(pDoc, nNumber);
    return DocumentPath(nNumber);
}

// Harmless for a project that never had an object. If the call were left out, the old entry would
// stay, and a new project allocated at the same address would be given the old path and number.
void ForgetDocumentObject(CZentrickDoc* pDoc)
{
    if (!g_pAutomationServer)
        return;
    const auto it = g_pAutomationServer->documents.find(pDoc);
    if (it == g_pAutomationServer->documents.end())
        return;
    // The object goes first because its path is formed from the entry that is erased next.
    g_pAutomationServer->service.RemoveObject(DocumentPath(it->second));
    g_pAutomationServer->documents.erase(it);
}

CBusInterface GetApplicationInterface()
{
    return MakeApplicationInterface();
}

BOOL GetAutomationObjectInterface(const std::string& strPath, CBusInterface& members)
{
    // Answered before the server is looked at, so the application's members can be had without
    // one.
    if (strPath == kApplicationPath) {
        members = MakeApplicationInterface();
        return TRUE;
    }
    if (!g_pAutomationServer)
        return FALSE;
    // The map is keyed by project, so finding a path means a walk. Paths are compared as text:
    // "/Documents/01" does not match number 1. A project nobody has asked for yet is not found,
    // and none is published here.
    for (const auto& [pDoc, nNumber] : g_pAutomationServer->documents) {
        if (DocumentPath(nNumber) == strPath) {
            members = MakeDocumentInterface(pDoc);
            return TRUE;
        }
    }
    return FALSE;
}
