#pragma once
// The console groups a project kept in a block of its own before groups lived in the
// automation document: a u32 count A, a u32 count B, then A + B group records of 28 bytes
// (kind at offset 20, member count at 24), each followed by its 20-byte member records
// (control id, track or bus index, module kind, first value, second value). Opening such a
// project moves the groups into the automation document and removes the block; a hardware
// console does the same with its numbered groups block.
// Thread: user-interface thread (the song and the automation document are its).
#include <optional>
#include <vector>

#include "platform/base/Types.h"
#include "platform/base/Unknown.h"

class CSeq;
class CSeqBagArray;

constexpr const char* kConsoleGroupsBag = "Console View Groups";

struct CConsoleGroupMember
{
    LONG nControlId = 0;
    LONG nIndex = 0;
    LONG nModuleKind = 0;
    LONG nFirstValue = 0;
    LONG nSecondValue = 0;
};

struct CConsoleGroupRecord
{
    LONG nKind = 0;
    std::vector<CConsoleGroupMember> members;
};

// The groups of a block; nullopt for a block shorter than its counts say (nothing is read
// past cbData).
std::optional<std::vector<CConsoleGroupRecord>> ParseConsoleGroupBlock(const BYTE* pData, size_t cbData);

// What a member needs to know of the song: its tracks and their outputs, the aux buses and
// the outputs of the audio configuration.
class IConsoleGroupSong
{
public:
    virtual bool HasTrack(int nTrack) const = 0;
    // The track's virtual main bus, -1 for none.
    virtual int GetTrackOutputBus(int nTrack) const = 0;
    // The output of aux bus nBus through *pnOutput; false when there is no such bus.
    virtual bool GetAuxBusOutput(int nBus, int* pnOutput) const = 0;
    virtual int GetMainOutputCount() const = 0;

protected:
    ~IConsoleGroupSong() = default;
};

// The answers of a song (its track table, effect loops and the audio configuration).
class CSeqConsoleGroupSong final : public IConsoleGroupSong
{
public:
    explicit CSeqConsoleGroupSong(CSeq& seq) : m_seq(seq) {}
    bool HasTrack(int nTrack) const override;
    int GetTrackOutputBus(int nTrack) const override;
    bool GetAuxBusOutput(int nBus, int* pnOutput) const override;
    int GetMainOutputCount() const override;

private:
    CSeq& m_seq;
};

// The automation parameter a member stands for: looked up by these four, the rest left open.
struct CConsoleGroupTarget
{
    GUID type{};
    int nIndex = 0;
    GUID paramId{};
    int nNumber = -1;
    bool operator==(const CConsoleGroupTarget&) const = default;
};
// nullopt for a member that cannot be mapped (an unknown kind or control, a missing track or
// bus, a main bus beyond the configured outputs, a control the kind does not have).
std::optional<CConsoleGroupTarget> MapConsoleGroupMember(const CConsoleGroupMember& member,
                                                         const IConsoleGroupSong& song);

// Moves the groups of block pszName (kConsoleGroupsBag for null) into the automation
// document's groups, in order, while the document has groups left: each group with members
// takes the mode of its kind (0 -> 0, 1 -> 1, others 2), and each member whose parameter the
// document has joins it with its two values as the parameter's group range (divided by 127,
// or by 1 for kind 3). The block is removed then. S_FALSE without the block; E_FAIL, the
// block and the groups untouched, for a damaged block; E_NOINTERFACE for a document without
// groups or parameters.
HRESULT ConvertConsoleGroups(IUnknown* pAutomationDoc, CSeqBagArray& bags, const IConsoleGroupSong& song,
                             const char* pszName = nullptr);
