#pragma once
// The effect objects of an audio document as the song model reaches them: the chain of
// effects behind a track insert, an FX loop (aux bus) or an FX master (main bus). The
// engine's own inserts serve audio tracks; MIDI tracks get inserts from the plug-in hosting,
// which implements the same interfaces. A chain holds the effect objects with their records and
// states; the mix runs those that process blocks (IFxBlockProcess) where the chain sits. The
// other objects keep what their callers read back (flags, settings, an FX loop's output bus).
// The interfaces list only the operations their callers use.
// Thread: document thread. Reference counted; a chain lives inside the object that holds it
// and is handed out without a reference.
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Unknown.h"

class CAudDocument;

struct IFxChain;
inline constexpr IID IID_IFxChain = {0x806331CA, 0x75DA, 0x49CF,
                                     {0x91, 0xF9, 0xEC, 0x0C, 0x1D, 0x9F, 0x8B, 0x85}};
template <> inline constexpr IID IidOf<IFxChain> = IID_IFxChain;

// The record that describes one effect of a chain (176 bytes in the clipboard formats that
// carry it). Whoever prepares one for a chain clears it and sets the version to 2 first.
struct CFxInfo
{
    DWORD dwVersion = 0;
    CLSID clsid = GUID_NULL;
    char szName[128] = {};          // display name, ANSI, zero-terminated
    DWORD dwFlag1 = 0;
    DWORD dwFlag2 = 0;
    DWORD bBypassed = 0;
    GUID instanceId = GUID_NULL;    // zero unless an effects bin made a copy
};

// An ordered chain of effects.
struct IFxChain : IUnknown
{
    virtual int GetCount() = 0;
    // The track the chain serves has a new number (or, told the same number, its effects take
    // part in the song's automation anew).
    virtual HRESULT OnTrackNumberChanged(int nTrack) = 0;

    // Copying one chain into another (duplicated tracks).
    // Creates the effect the record names and puts it at nIndex (0..count); E_FAIL, nothing
    // changed, for an index out of range or an effect that cannot be made.
    virtual HRESULT Insert(int nIndex, const CFxInfo* pInfo) = 0;
    // Clears *pInfo, then describes effect nIndex; FALSE for an index out of range.
    virtual BOOL GetInfo(int nIndex, CFxInfo* pInfo) = 0;
    // Effect nIndex with a reference added; FALSE, *ppUnknown null, out of range.
    virtual BOOL GetUnknown(int nIndex, IUnknown** ppUnknown) = 0;
    // Lets go of effect nIndex; FALSE, nothing changed, out of range. A chain that cannot
    // remove effects answers FALSE.
    virtual BOOL Remove(int) { return FALSE; }
    // Moves effect nFrom to nTo of pDest (this chain or another of the same kind), its settings
    // kept; FALSE, both chains unchanged, when either index is out of range or pDest cannot
    // take it.
    virtual BOOL Move(int, IFxChain*, int) { return FALSE; }
    // Whether effect nIndex is bypassed, and setting it; chains whose effects have no bypass
    // (MIDI effects) answer FALSE and ignore the setting.
    virtual BOOL IsBypassed(int) { return FALSE; }
    virtual void SetBypassed(int, BOOL) {}

protected:
    ~IFxChain() = default;
};

struct IFxInsert;
inline constexpr IID IID_IFxInsert = {0xD4D71560, 0xFBD2, 0x43A3,
                                      {0x89, 0x83, 0x94, 0x69, 0x35, 0xC0, 0x22, 0x54}};
template <> inline constexpr IID IidOf<IFxInsert> = IID_IFxInsert;

// The effects inserted on one track.
struct IFxInsert : IUnknown
{
    // The insert's chain without a reference added; null when it has none.
    virtual IFxChain* GetChain() = 0;
    // The insert's own setting, kept for the engine and copied with the track's effects.
    virtual int GetValue() = 0;
    virtual void SetValue(int nValue) = 0;

protected:
    ~IFxInsert() = default;
};

struct IFxLoop;
inline constexpr IID IID_IFxLoop = {0x7A0E5D41, 0x2C6B, 0x4F0E,
                                    {0x9B, 0x41, 0x3D, 0x52, 0x8E, 0x11, 0x64, 0x07}};
template <> inline constexpr IID IidOf<IFxLoop> = IID_IFxLoop;

// One effects loop (aux bus).
struct IFxLoop : IUnknown
{
    // Flag bits: the loop has a send (level and balance), a return to an output bus (level and
    // balance), an effects chain. Consoles show the controls of what a loop has.
    static constexpr DWORD kHasSend = 0x01;
    static constexpr DWORD kHasOutputBus = 0x02;
    static constexpr DWORD kHasChain = 0x04;

    // The chain, without a reference. Callers use it only while kHasChain is set.
    virtual IFxChain* GetChain() = 0;
    virtual DWORD GetFlags() = 0;

    // Kept for the engine and handed back as stored: the loop's setting, its index among the
    // document's loops and the virtual main bus it returns to (used while kHasOutputBus is set).
    virtual void SetValue(int nValue) = 0;
    virtual void SetIndex(int nIndex) = 0;
    virtual int GetOutputBus() = 0;
    virtual void SetOutputBus(int nBus) = 0;

    // The numbers the loop's automation parameters are bound with. The send's level and
    // balance belong to the loop alone (-1); the return's level and balance are numbered by
    // the main bus the loop returns to: its output bus, or bus 0 while it has none.
    virtual int GetSendParamValue() = 0;
    virtual int GetReturnParamValue() = 0;

    // The name the user gave the loop, which the song keeps.
    virtual CString GetName() = 0;
    virtual void SetName(const char* pszName) = 0;

protected:
    ~IFxLoop() = default;
};

struct IFxMaster;
inline constexpr IID IID_IFxMaster = {0x7A0E5D42, 0x2C6B, 0x4F0E,
                                      {0x9B, 0x41, 0x3D, 0x52, 0x8E, 0x11, 0x64, 0x07}};
template <> inline constexpr IID IidOf<IFxMaster> = IID_IFxMaster;

// The master effects of one main bus.
struct IFxMaster : IUnknown
{
    // The chain, without a reference.
    virtual IFxChain* GetChain() = 0;
    // The master's own setting, kept for the engine.
    virtual int GetValue() = 0;
    virtual void SetValue(int nValue) = 0;

protected:
    ~IFxMaster() = default;
};

struct IFxBlockProcess;
inline constexpr IID IID_IFxBlockProcess = {0x5C1E8A27, 0x93D4, 0x4B0F,
                                            {0xA6, 0x2E, 0x71, 0xF0, 0x3B, 0x9D, 0x48, 0xC5}};
template <> inline constexpr IID IidOf<IFxBlockProcess> = IID_IFxBlockProcess;

// What an effect offers to sound in the mix: block by block, in place, on interleaved stereo
// 32-bit float frames. An effect that does not answer it passes the audio through.
// Thread: the mix's thread, one block at a time.
struct IFxBlockProcess : IUnknown
{
    virtual HRESULT Process(float* pStereo, int nFrames, int nRate) = 0;
    // Forgets what earlier blocks left behind (tails, filter memories).
    virtual HRESULT Reset() = 0;

protected:
    ~IFxBlockProcess() = default;
};

struct IBaseFilter;
inline constexpr IID IID_IBaseFilter = {0x56A86895, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
template <> inline constexpr IID IidOf<IBaseFilter> = IID_IBaseFilter;

// The identity of an audio effect or soft synth: an object answering it is one, for the
// plug-in managers and effects bins that tell effects apart. It processes nothing of its own:
// the mix runs the object through IFxBlockProcess.
struct IBaseFilter : IUnknown
{
protected:
    ~IBaseFilter() = default;
};

// Where a chain sits on an audio document: the owner its effects' automation parameters are
// bound to (the target type and number: a track and its number, an aux bus or a main bus and
// its index). A chain without a document is placed nowhere: its effects take no part in the
// song's automation and no soft synth of it becomes an output.
struct CFxChainSite
{
    CAudDocument* pDocument = nullptr;   // not owned; outlives the chain
    GUID ownerKind = GUID_NULL;
    int nOwner = -1;
};

struct IFxAutomation;
inline constexpr IID IID_IFxAutomation = {0x3E8B61D0, 0x47A2, 0x4C15,
                                          {0x9D, 0x0E, 0x52, 0xA7, 0x1F, 0x86, 0x3B, 0xC4}};
template <> inline constexpr IID IidOf<IFxAutomation> = IID_IFxAutomation;

// An effect's parameters as automation parameters of its chain's site, held while the effect
// sits there: releasing it takes them out of the song's automation again. The plug-in hosting
// makes them (AudSetFxAutomationFactory).
// Thread: made and released on the document thread; Follow on the mix's thread.
struct IFxAutomation : IUnknown
{
    // Before the mix runs the effect over the block that starts at rtTime (100-nanosecond
    // units of song time): the effect's parameters take the values their envelopes give there.
    virtual void Follow(LONGLONG rtTime) = 0;

protected:
    ~IFxAutomation() = default;
};

// Makes the automation of pEffect (described by info) at site; null when it has no parameters
// the song can automate. The caller owns the reference.
using FxAutomationFactory = IFxAutomation* (*)(IUnknown* pEffect, const CFxInfo& info, const CFxChainSite& site);
void AudSetFxAutomationFactory(FxAutomationFactory pfn);
FxAutomationFactory AudGetFxAutomationFactory();

// The registry key (under HKEY_CLASSES_ROOT) whose subkey named by a class id marks the class
// as a soft synth.
inline constexpr char kAudSoftSynthsKey[] = "PlxSoftSynths";
// Whether the class is registered as a soft synth.
bool AudIsSoftSynthClass(const CLSID& clsid);

// Runs the chain's effects that are not bypassed over nFrames stereo frames, in order; null
// runs nothing. AudResetChain resets each of them.
void AudRunChain(IFxChain* pChain, float* pStereo, int nFrames, int nRate);
// Brings the parameters of the chain's effects to where the song's automation puts them at
// rtTime, the start of the block the mix runs next.
void AudFollowChainAutomation(IFxChain* pChain, LONGLONG rtTime);
void AudResetChain(IFxChain* pChain);
// Whether the chain holds an effect that sounds (not bypassed, processing blocks).
bool AudChainSounds(IFxChain* pChain);

// A chain of effects, each made by its class id through the program's class registry
// (CoCreateInstance, platform/base/Com.h): whoever offers effects registers their classes there,
// and a class nobody registered cannot be made, so Insert refuses it. Each effect keeps the
// record it was inserted with, values included, and GetInfo hands that record back. The chain
// lives as a member of its holder, which keeps the one reference it is born with; it holds one
// reference on each effect.
// Placed on a document (SetSite), each effect's parameters join the song's automation while it
// sits in the chain, and a soft synth entering or leaving is told to the document's soft-synth
// advise sinks. A soft synth inserted with a null instance id gets a new one.
class CAudFxChain final : public CUnknownImpl<IFxChain>
{
public:
    CAudFxChain() = default;
    ~CAudFxChain() override;
    // Places the chain; its effects' automation moves to the new site (and its soft synths
    // to the new document).
    void SetSite(const CFxChainSite& site);
    int GetCount() override { return static_cast<int>(m_effects.size()); }
    // The effects' automation is made again at the same site (after the automation document's
    // contents were replaced).
    void ReattachAutomation() { SetSite(m_site); }
    // On a track's site: the effects' parameters follow the track to its number, made anew.
    HRESULT OnTrackNumberChanged(int nTrack) override;
    HRESULT Insert(int nIndex, const CFxInfo* pInfo) override;
    BOOL GetInfo(int nIndex, CFxInfo* pInfo) override;
    BOOL GetUnknown(int nIndex, IUnknown** ppUnknown) override;
    BOOL Remove(int nIndex) override;
    // Only into another CAudFxChain (or this one).
    BOOL Move(int nFrom, IFxChain* pDest, int nTo) override;
    BOOL IsBypassed(int nIndex) override;
    void SetBypassed(int nIndex, BOOL bBypassed) override;

    // The automation of each effect, in chain order (FollowAutomation's walk).
    void FollowAutomation(LONGLONG rtTime);

private:
    struct CEffect
    {
        CFxInfo info;
        IUnknown* pUnknown;                    // one reference
        IFxAutomation* pAutomation = nullptr;  // one reference; null off site
    };
    // An effect arrives at or leaves the site: its automation is made or let go, and, with
    // bTellSynth, a soft synth is told to the document.
    void Arrive(CEffect& effect, bool bTellSynth);
    void Leave(CEffect& effect, bool bTellSynth);
    CFxChainSite m_site;
    std::vector<CEffect> m_effects;
};

class CAudFxInsert final : public CUnknownImpl<IFxInsert>
{
public:
    // Born with one reference, the caller's; its chain placed at site.
    explicit CAudFxInsert(const CFxChainSite& site = {}) { m_chain.SetSite(site); }
    IFxChain* GetChain() override { return &m_chain; }
    int GetValue() override { return m_nValue; }
    void SetValue(int nValue) override { m_nValue = nValue; }

private:
    CAudFxChain m_chain;
    int m_nValue = 0;
};

class CAudFxLoop final : public CUnknownImpl<IFxLoop>
{
public:
    // Born with one reference, the caller's.
    explicit CAudFxLoop(DWORD dwFlags) : m_dwFlags(dwFlags) {}
    IFxChain* GetChain() override { return &m_chain; }
    DWORD GetFlags() override { return m_dwFlags; }
    void SetValue(int nValue) override { m_nValue = nValue; }
    void SetIndex(int nIndex) override { m_nIndex = nIndex; }
    int GetOutputBus() override { return m_nOutputBus; }
    void SetOutputBus(int nBus) override { m_nOutputBus = nBus; }
    int GetSendParamValue() override { return -1; }
    int GetReturnParamValue() override { return (m_dwFlags & kHasOutputBus) ? m_nOutputBus : 0; }
    CString GetName() override { return m_strName; }
    void SetName(const char* pszName) override { m_strName = pszName ? pszName : ""; }

private:
    CAudFxChain m_chain;
    CString m_strName;
    DWORD m_dwFlags;
    int m_nValue = 0;
    int m_nIndex = -1;
    int m_nOutputBus = 0;
};

class CAudFxMaster final : public CUnknownImpl<IFxMaster>
{
public:
    // Born with one reference, the caller's.
    CAudFxMaster() = default;
    IFxChain* GetChain() override { return &m_chain; }
    int GetValue() override { return m_nValue; }
    void SetValue(int nValue) override { m_nValue = nValue; }

private:
    CAudFxChain m_chain;
    int m_nValue = 0;
};
