#pragma once
// The program's side of one hardware mixer on a MIDI port pair: it binds to the mixer (identity,
// then description), keeps a copy of the mixer's description and values, answers reads from
// that copy, sends writes and waits for the mixer's answer, and applies what the mixer reports
// by itself (changes, level reports). Every system object of the MIDI hardware-mixer class on
// the same port pair shares one link, so all of them see one mixer.
// The ports are the engine's: the output and input whose names the engine gives them. Input
// reaches the link through the engine's input monitor, which does not say which port a message
// came in on; the mixer's unit number, learnt at binding, tells this mixer's messages apart.
// Thread: reads and writes from any thread; m_cs guards the copy, the levels and the pending
// request and is held for a copy or an update, never while sending or waiting. m_request
// lets one write at a time wait for its answer. The input thread applies reports under m_cs.
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/EngineThreads.h"
#include "platform/base/CString.h"
#include "platform/hwmixer/QrvxProtocol.h"

class CMidiInDev;
class CMidiOutDev;

// How long a write waits for the mixer's answer, on the tick counter.
constexpr DWORD kQrvxAnswerTimeoutMs = 2000;
// The mixer did not answer in time (HRESULT_FROM_WIN32(ERROR_TIMEOUT)).
constexpr HRESULT kQrvxNoAnswer = static_cast<HRESULT>(0x800705B4);
// The engine reads no MIDI input yet (no play sequence attached), so no mixer can answer.
constexpr HRESULT kQrvxNoInput = static_cast<HRESULT>(0x8000000A);   // E_PENDING
// A port of the pair is not among the engine's ports.
constexpr HRESULT kQrvxNoPort = static_cast<HRESULT>(0x80070490);   // ERROR_NOT_FOUND

// The engine's output or input port of that name (the mixer's ports), or null.
CMidiOutDev* FindQrvxOutPort(const CString& strName);
CMidiInDev* FindQrvxInPort(const CString& strName);

class CQrvxMixerLink final : public CMidiInputMonitor::CObserver
{
public:
    // The link of the port pair: the one that exists, or a new one that opened the ports and
    // bound to the mixer. Null, and *phr set, when a port is missing or the mixer did not
    // answer; then nothing stays open.
    static std::shared_ptr<CQrvxMixerLink> Open(const CString& strOutPort, const CString& strInPort, HRESULT* phr);
    ~CQrvxMixerLink() override;
    CQrvxMixerLink(const CQrvxMixerLink&) = delete;
    CQrvxMixerLink& operator=(const CQrvxMixerLink&) = delete;

    // A copy of the mixer's description and current values.
    QrvxProtocol::CDescription GetDescription() const;
    // Reads one value of the copy; E_NOTIMPL when the mixer has none at the address.
    HRESULT GetValue(const QrvxProtocol::CAddress& address, float* pfValue) const;
    HRESULT GetRange(const QrvxProtocol::CAddress& address, float* pfMin, float* pfMax) const;
    // The last level report of a strip; E_FAIL before the first.
    HRESULT ReadLevels(const QrvxProtocol::CAddress& strip, int nCount, float* pfLevels, int* pnRead) const;

    // Writes wait for the mixer's answer: S_OK once acknowledged (the copy then holds the new
    // state); the refusal's code, or kQrvxNoAnswer, and the copy unchanged otherwise. E_NOTIMPL
    // without sending when the mixer has nothing at the address.
    HRESULT SetValue(const QrvxProtocol::CAddress& address, float fValue);
    HRESULT Insert(const QrvxProtocol::CAddress& strip, int nPosition, const QrvxProtocol::CInsert& insert);
    HRESULT Remove(const QrvxProtocol::CAddress& strip, int nIndex, int nCount);
    // Back to the mixer's defaults, then its description read again.
    HRESULT Reset();

    // Input thread, from the engine's input monitor.
    void OnShortMsg(DWORD dwMessage) override;
    void OnLongMsg(const BYTE* pData, DWORD dwLength) override;

private:
    CQrvxMixerLink(CMidiOutDev* pOut, CMidiInDev* pIn, bool bOpenedOut, bool bOpenedIn);
    // The request waits for a message of command nReply (kAck also accepts kRefuse) and, for
    // acknowledgements, the request's sequence number.
    HRESULT Request(QrvxProtocol::CMessage message, BYTE nReply);
    HRESULT Bind();
    void Send(const std::vector<BYTE>& bytes);
    void ApplyLocked(const QrvxProtocol::CMessage& message);

    struct CPending
    {
        BYTE nReply = 0;
        int nSeq = -1;
        bool bDone = false;
        HRESULT hr = S_OK;
    };

    CMidiOutDev* const m_pOut;
    CMidiInDev* const m_pIn;
    const bool m_bOpenedOut;
    const bool m_bOpenedIn;
    std::mutex m_request;                           // one waiting write at a time
    mutable std::mutex m_cs;
    std::condition_variable m_answered;             // with m_cs
    BYTE m_nUnit = QrvxProtocol::kAnyUnit;          // guarded by m_cs
    int m_nNextSeq = 0;                             // guarded by m_request
    CPending m_pending;                             // guarded by m_cs
    QrvxProtocol::CDescription m_description;       // guarded by m_cs
    std::map<std::pair<int, int>, std::vector<float>> m_levels;   // (target, index); guarded by m_cs
};
