#pragma once
// What a hardware-mixer console keeps with its project, as bytes and names: the numbered blocks
// (bags) of the song, one set per hardware system the project has bound (block number n is the
// system's place in the project's list plus 1), the move of an earlier project's un-numbered
// blocks to their numbered names, and the 92-byte window record. Also the console-side solo
// count, which the hardware has no notion of.
// Thread: pure functions and values; the console view (console/ui) applies them.
#include <string>
#include <vector>

#include "platform/base/Types.h"
#include "platform/base/Unknown.h"
#include "platform/base/WindowPlacementRecord.h"

class CSeqBagArray;

// The hardware console's view kind and the version its blocks are written in; projects of the
// earlier format carry the older id.
extern const GUID kQarvexConsoleViewGuid;
extern const GUID kQarvexConsoleViewGuidOld;

constexpr const char* kQarvexVersionBag = "Qarvex Console View Version";
constexpr const char* kQarvexAutoDocBag = "Qarvex Console View AutoDoc";
constexpr const char* kQarvexRemoteMgrBag = "QrvXConsole RemoteCtlMgr";
constexpr const char* kQarvexStripsBag = "Qarvex Console View Strips";
constexpr const char* kQarvexConfigBag = "Qarvex Console View Config";
constexpr const char* kQarvexGroupsBag = "Qarvex Console View Groups";
constexpr const char* kQarvexRemoteBag = "Qarvex Console View Remote";
constexpr const char* kQarvexSystemClsidBag = "Qarvex System CLSID";
// The mixer's own values, so that a project reopens with them (the system's saved stream).
constexpr const char* kQarvexSystemStateBag = "Qarvex System State";
// The project's list of bound systems (16 bytes per class id, in binding order), so that a
// reopened project gives each system its block number again, whichever console comes back
// first or alone.
constexpr const char* kQarvexSystemListBag = "Qarvex Systems";

// An object's saved stream (IPersistStream) as bytes, exactly as many as it wrote; saving
// clears the object's changed flag. Loading gives the object a copy of the bytes.
HRESULT SavePersistToBytes(IUnknown* pObject, std::vector<BYTE>& bytes);
HRESULT LoadPersistFromBytes(IUnknown* pObject, const BYTE* pData, size_t cbData);

// "base n".
std::string QarvexBlockName(const char* pszBase, int nNumber);
// The block number of a class id in the project's list: its place plus 1, 0 when absent.
int QarvexBlockNumber(const std::vector<CLSID>& systems, REFCLSID clsid);
// The list kept in the project: empty without the block; a trailing part shorter than a class
// id is ignored.
std::vector<CLSID> ReadQarvexSystemList(const CSeqBagArray& bags);
bool WriteQarvexSystemList(CSeqBagArray& bags, const std::vector<CLSID>& systems);

// An earlier project names the system of its un-numbered blocks in "Qarvex System CLSID". When
// that is clsid, the block goes and the Strips, Groups, Remote and Config blocks take their
// numbered names (replacing the data of a numbered block already there); true then. Any other
// system, or a damaged CLSID block, changes nothing.
bool MigrateQarvexBlocks(CSeqBagArray& bags, REFCLSID clsid, int nNumber);

// The 92-byte window record.
struct CQarvexWindowRecord
{
    WINDOWPLACEMENT placement;
    int nPlaybackMeters = 1;
    int nDisplayB = 0;
    int nPeaksOnly = 0;
    int nMeterPeriodMs = 40;
    int nStripMode = 1;
    int nDisplayD = 0;
    CLSID clsid{};
};
constexpr size_t kQarvexWindowRecordBytes = 92;
std::vector<BYTE> WriteQarvexWindowRecord(const CQarvexWindowRecord& record);
// False, record unchanged, for any size but 92 or a placement that is not one.
bool ReadQarvexWindowRecord(const BYTE* pData, size_t cbData, CQarvexWindowRecord& record);

// The console's solo: how many strips are soloed and whether the solo is in force. Change
// answers true when the solo came into force or ended, the moment the strips are told.
class CQarvexSoloCount
{
public:
    bool Change(bool bOn);
    bool IsActive() const { return m_bActive; }
    int GetCount() const { return m_nCount; }

private:
    int m_nCount = 0;
    bool m_bActive = false;
};
