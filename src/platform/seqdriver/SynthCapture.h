#pragma once
// A copy of the built-in synth's sound in a WAV file (48 kHz, stereo, 16-bit), from the
// driver's Run to its Stop and on through the release that the synth still sounds: the synth's
// twin, fed every message the synth gets, renders on the driver clock's timeline, each message
// applied at the sample of its due time. The file's timing is therefore the driver's, not the
// machine's: a late wake-up of the timing thread moves nothing in it. The samples up to a
// message are rendered when that message arrives, so the file grows with the messages and, at
// Stop, up to the stop time and then until the twin falls silent, effects and all (at most
// kMaxReleaseSeconds).
// Started by the environment variable TONVALE_SYNTH_CAPTURE naming the file; each Run starts
// the file anew, from silence.
// Thread: Begin, Send and End from the driver, under its lock; a worker thread of its own
// renders and writes, so the driver only queues.
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Types.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct sf_private_tag;

class CSynthCapture
{
public:
    static constexpr int kSampleRate = 48000;
    // A release still sounding this long after Stop is cut off: a held pedal or an endless
    // sound must not keep the file open.
    static constexpr int kMaxReleaseSeconds = 2;

    // The file TONVALE_SYNTH_CAPTURE names; empty without the variable.
    static std::string PathFromEnvironment();
    // A capture into strPath; null for an empty path, or when the SoundFont does not load.
    static std::unique_ptr<CSynthCapture> Make(const std::string& strPath, const std::string& strSoundFont);
    CSynthCapture(std::string strPath, _fluid_hashtable_t* pSettings, _fluid_synth_t* pSynth);
    ~CSynthCapture();
    CSynthCapture(const CSynthCapture&) = delete;
    CSynthCapture& operator=(const CSynthCapture&) = delete;

    // The timeline starts at llStart (driver microseconds) with an empty file.
    void Begin(LONGLONG llStart);
    // A message the synth was sent, due at llDue; before Begin it only sets the twin's state.
    void Send(const BYTE* pData, std::size_t nLength, LONGLONG llDue);
    // Renders up to llEnd and what still sounds after it, then closes the file.
    void End(LONGLONG llEnd);
    // A further SoundFont the synth loaded at bank offset nBank, or the one it let go there:
    // the twin plays from the same fonts, in order with the messages.
    void LoadBankFile(int nBank, const std::string& strPath);
    void UnloadBankFile(int nBank);
    // The twin back to its power-on state, as the synth is when its device closes.
    void Reset();
    // Waits until everything queued so far is rendered and written (tests, benchmarks).
    void Flush();

private:
    enum class EKind { Begin, Message, End, Reset, LoadBank, UnloadBank, Quit };
    struct CItem
    {
        EKind kind;
        LONGLONG llTime;            // a bank file's offset for LoadBank and UnloadBank
        std::vector<BYTE> bytes;    // a message's, or a bank file's path
    };

    void Queue(CItem item);
    void Work();
    void RenderUpTo(LONGLONG llTime);
    void RenderRelease();
    void RenderFrames(int nFrames);
    // Renders nFrames into pSamples (interleaved); the loudest sample.
    int RenderBlock(short* pSamples, int nFrames);
    void StartFromSilence();
    void UnloadBank(int nBank);       // the worker's

    std::string m_strPath;
    _fluid_hashtable_t* m_pSettings;
    _fluid_synth_t* m_pSynth;
    std::vector<BYTE> m_sysx;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<CItem> m_items;
    bool m_bBusy = false;

    // The worker's own: the open file, the timeline's start and the frames written.
    sf_private_tag* m_pFile = nullptr;
    LONGLONG m_llStart = 0;
    LONGLONG m_llFrames = 0;
    int m_nLastLoudest = 0;        // the loudest sample of the last block rendered
    // FluidSynth's ids of the bank files by offset. A file let go stays loaded, out of reach:
    // the twin renders off-line, so no voice of it is left to free it under.
    std::map<int, int> m_bankFiles;
    std::thread m_worker;
};
