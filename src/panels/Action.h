#pragma once
// What a panel widget does with its value: send a MIDI message, set a property of its track,
// run a command, a script, keystrokes or a hardware command. An action is a node of the
// panel's graph; its numbers (channel, data 1, data 2) are formula texts compiled into nodes it
// reads, so a change of a variable they name queues the action and it sends again. The MIDI
// kinds also keep a byte template: one entry per message byte, either fixed or taken from a
// node through one of the action's links; system-exclusive data is built from it byte by byte.
// Thread: user-interface thread only.
// Ownership: the action owns the nodes its texts and template compiled, except variables, of
// which each link holds one reference.
#include <string>
#include <vector>

#include "panels/Dependent.h"

class CEvent;
class CTrack;
class CWidget;
class IPanelorixHostApp;

// Action kinds as stored in a widget's record; the MIDI kinds are the sequence's event kinds.
enum EActionKind : int
{
    kActionNone = 0,
    kActionMci = 3,
    kActionSysxData = 8,
    kActionRpn = 96,
    kActionNrpn = 112,
    kActionNote = 144,
    kActionKeyAftertouch = 160,
    kActionController = 176,
    kActionPatch = 192,
    kActionChannelAftertouch = 208,
    kActionPitchWheel = 224,
    kActionSysxBank = 240,
    kActionCommand = 257,
    kActionScript = 258,
    kActionSameAsAbove = 259,
    kActionTrackParam = 260,
    kActionKeystrokes = 261,
    kActionHardware = 262,
};

// What SetAction answers.
enum ESetActionResult : int
{
    kSetActionOk = 0,
    kSetActionUnknownKind = 1,
    kSetActionChannelFailed = 2,
    kSetActionData1Failed = 3,
    kSetActionData2Failed = 4,
};

// 1 for the kinds that act on the widget's track or port, whose widget therefore compiles its
// target text even when it is blank.
int ActionKindNeedsTarget(int nKind);

// A variable named "Checksum_" and decimal digits marks a checksum byte of a system-exclusive
// template; the digits give the message position the summed range starts at. -1 for another
// name.
int ParseChecksumName(std::string_view strName);

class CAction : public CDependent
{
public:
    // One byte of the template: fixed (mask 255, value) or taken from the node of link nLink.
    struct CTemplateByte
    {
        int nLink = 0;
        BYTE mask = 255;
        BYTE value = 0;
    };
    // Items a system-exclusive template may hold.
    static constexpr int kMaxTemplateItems = 16384;

    // Enters pPanel's action registry; pWidget (may be null) is the owner the action acts for.
    CAction(CPanel* pPanel, CWidget* pWidget);
    ~CAction() override;

    int GetKind() override { return kAction; }
    // Phase two of a pass: an action updating in this pass executes, then goes back to idle.
    int EndUpdate(int nNowTicks) override;

    // Performs the action at the pass's now time: sends its messages (to the widget's track or
    // port), sets the track property, runs the command, script, keystrokes or hardware
    // command. Nothing while the panel's actions are disabled.
    void Execute(int nNowTicks);
    // Fills one event of a MIDI kind; 1 when one was built. nContinuation (in and out) is the
    // place in the MCI text or the system-exclusive template for kinds that send several
    // events: 0 in starts, 0 out means done.
    int BuildEvent(CEvent& event, int& nContinuation);
    // Whether the event is one this action sends; nChannel -1 takes the event's own channel.
    int Matches(const CEvent& event, int nChannel);
    int MatchesChannel(int nChannel);
    // Writes the event's numbers into the variables the action's texts name, then runs the
    // update pass; the action itself does not send its own feedback.
    void ApplyEvent(const CEvent& event);
    // A track-property action for this track (-1: any).
    int IsTrackPropertyFor(int nTrackIndex);
    // Reads the widget's track property into the data-2 variable.
    void UpdateFromTrack();
    // Arms (nValue modulo the audio inputs) or disarms (-1) the track, creating it when
    // missing; refused with a beep without a host or while the transport plays or records.
    int ArmTrack(int nTrackIndex, int nValue);
    // Tells the track which message this action sends while it is recorded (nState 1) or no
    // longer (0), so the playing song leaves that message to the panel meanwhile.
    void NotifyLiveControl(CTrack* pTrack, int nState);

    // Sets the kind and compiles the texts (null for none); an ESetActionResult. A failing text
    // is kept without a node, the texts after it stay as they were, the template is not
    // replaced, and the formula error record tells the message.
    int SetAction(int nKind, const char* pszChannel, const char* pszData1, const char* pszData2,
                  int nParam1, int nParam2);
    // The other's kind, texts and parameters, bound to pWidget (the other's widget when null);
    // without another, no action.
    void CopyFrom(const CAction* pOther, CWidget* pWidget);
    // Moves the action to another panel's registry and binds it to pWidget.
    void SetPanel(CPanel* pPanel, CWidget* pWidget);
    // Whether a text compiles, creating nothing; a blank text passes unless bRequired.
    int CheckText(const char* pszText, BOOL bRequired);

    int GetActionKind() const { return m_nKind; }
    int GetParam1() const { return m_nParam1; }
    int GetParam2() const { return m_nParam2; }
    std::string GetChannelText() const { return m_strChannel; }
    std::string GetData1Text() const { return m_strData1; }
    std::string GetData2Text() const { return m_strData2; }
    CDependent* GetChannelNode() const { return m_pChannel; }
    CDependent* GetData1Node() const { return m_pData1; }
    CDependent* GetData2Node() const { return m_pData2; }
    const std::vector<CTemplateByte>& GetTemplate() const { return m_template; }
    CWidget* GetWidget() const { return m_pWidget; }

private:
    // A compiled number text: its node (null when blank or failing) and the link that holds it.
    struct CCompiled
    {
        CDependent* pNode = nullptr;
        int nLink = 0;
        bool bFailed = false;
    };
    enum ELinkRule
    {
        kLinkConstantsToo,
        kKeepConstantsUnlinked
    };

    CCompiled CompileText(const char* pszText, ELinkRule rule);
    // Appends nBytes entries for a MIDI number text: fixed for a constant (its low 7 bits, then
    // bits 7 to 13), taken from the node otherwise.
    bool CompileByte(const char* pszText, CDependent*& pNode, std::string& strText, int nBytes,
                     std::vector<CTemplateByte>& bytes);
    bool ParseSysxTemplate(const char* pszText, std::vector<CTemplateByte>& bytes);
    void ReleaseNode(CDependent*& pNode);
    void ClearTexts();
    void ClearTemplate();
    bool IsTextNode(const CDependent* pNode) const;
    // The run-time side (ActionRun.cpp).
    void SendMidi(int nNowTicks);
    void SetTrackProperty();
    void RunScript();
    int BuildChannel();
    int BuildMciText(CEvent& event, int& nContinuation);
    int BuildSysx(CEvent& event, int& nContinuation);
    int MatchesSysx(const CEvent& event);
    void ApplySysx(const CEvent& event);
    int ReadTrackProperty(CTrack* pTrack);
    CTrack* GetWidgetTrack() const;

    CWidget* m_pWidget;
    CDependent* m_pChannel = nullptr;
    CDependent* m_pData1 = nullptr;
    CDependent* m_pData2 = nullptr;
    std::string m_strChannel;
    std::string m_strData1;
    std::string m_strData2;
    int m_nKind = kActionNone;
    int m_nParam1 = 0;
    int m_nParam2 = 0;
    std::vector<CTemplateByte> m_template;
};

// Types a keystroke macro: key names in braces ("{Tab}", "{+Shift}", "{Next}", "{FastDown}"
// ...) are pressed and released through the panels' key-output hook, some depending on the
// host's hardware mode; any other character is typed as itself (a character, not the key of
// the same code).
void SendKeystrokes(IPanelorixHostApp* pHost, const char* pszMacro);
