#pragma once
// The built-in General MIDI synth, offered as an output device wherever the program runs: a
// FluidSynth instance with the General MIDI SoundFont. Opened for live play it is a live sound
// (LiveSound.h): the audio engine's device renders it into each buffer it plays, at the device's
// rate (resampled from the synth's own), so it is heard through the device the user chose,
// mixed with the audio tracks; without a device it renders nowhere. A short message is heard
// one device buffer after its due time, at its place in the buffer (to the synth's block of 64
// frames): sent at its due time, it waits in a queue for the device, which plays it at the
// frame of that time, so what is heard keeps the sequencer clock's timing however late the
// sending thread or the device woke. Render gives its samples without any device (off-line use and tests).
// With TONVALE_SYNTH_CAPTURE set it also writes what it plays to a file (SynthCapture.h).
// Thread: the driver calls it under its lock; Render is for a caller that opened the device
// without live output; AddTo on the audio device's thread. The synth object is made, the
// SoundFont read and the capture started on a worker that the first open starts, so that
// opening the device as the program starts does not hold up its first window (the font's
// preset tree alone takes a good part of a second). What is sent meanwhile waits, in order, and
// is played once the synth is there; every other call waits for the worker first. m_readyMutex
// orders Send against the worker's hand-over. m_synthMutex guards the messages on their way to
// the synth; the device only tries it, and while another thread holds it renders on and takes
// the messages at its next block: a message may come a block late, the sound never stops for
// it. Neither the device's thread nor a sender waits for the disk: FluidSynth holds the lock that
// every call into it takes while it reads a font or a preset's samples (it renders on
// meanwhile). While a bank file loads the device leaves the messages queued (m_bFontLoading).
// Live, the bank selects, program changes and system exclusive messages go first to the
// synth's shadow (ShadowSynth.h) on the loader, a thread of the synth's own: the shadow's
// channel chooses the preset the synth's channel will choose and reads its samples under the
// shadow's lock, and the loader then pins that preset in the synth, which finds the samples in
// memory. The program change and the channel's later messages wait for it, in order, while the
// other channels' messages go on to the device, which applies them all through the disk read
// and leaves them queued only while the loader pins in the synth (m_bPinning), a fraction of a
// millisecond. A sender so never waits for the disk, and the timing of what it sends elsewhere
// holds. Off-line the sender reads the samples itself. m_renderMutex lets one thread render at
// a time; letting a font go holds it while it cuts every voice, the one time the device leaves
// the synth out of its buffers.
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/LiveSound.h"
#include "platform/base/MidiBytes.h"
#include "platform/seqdriver/MidiBackend.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct SRC_STATE_tag;
class CShadowSynth;
class CSynthCapture;

// A FluidSynth instance at dSampleRate with nChannels MIDI channels and strSoundFont loaded (its
// samples as presets are first chosen), which takes the system exclusive messages sent to the GS
// device id; false, with nothing made, when the font does not load. With bChooseNow the channels
// choose their first presets at once, reading their samples; else they have none until a program
// change or reset, and nothing but the font's preset tree is read.
bool MakeFluidSynth(const std::string& strSoundFont, double dSampleRate, int nChannels, bool bChooseNow,
                    _fluid_hashtable_t*& pSettings, _fluid_synth_t*& pSynth);
// Keeps the samples of the presets that pSynth's channels have chosen in memory while pSynth
// lives: no channel's change to another preset frees them, nor a change back reads them again.
void PinTheChannelsPresets(_fluid_synth_t* pSynth);
// Plays one short message or system exclusive piece on pSynth; sysx gathers pieces until F7.
void ApplyMidiToFluid(_fluid_synth_t* pSynth, const BYTE* pData, std::size_t nLength,
                      std::vector<BYTE>& sysx);
// Loads the SoundFont strPath into pSynth at bank offset nBank (see CGmSynth::LoadBankFile);
// FluidSynth's id of the font, or -1 when it does not load.
int LoadFluidBankFile(_fluid_synth_t* pSynth, int nBank, const std::string& strPath);
// Moves font nId out of every bank's reach; the channels playing its presets choose again.
void PutFluidFontOutOfReach(_fluid_synth_t* pSynth, int nId);
// Whether a built-in synth opened for live play found no audio device to play through in this
// run.
bool IsBuiltInSynthSilent();

class CGmSynth final : public CMidiBackend, public ILiveSound
{
public:
    static constexpr int kSampleRate = 44100;

    // bLiveOutput: an open device is a live sound, played by the audio engine's device.
    CGmSynth(bool bLiveOutput, std::string strSoundFont);
    ~CGmSynth() override;

    // The SoundFont that the setup script installs.
    static const char* DefaultSoundFont();
    // Returns once the synth that the first open began to make is there, or failed to load:
    // what is sent from then on is played at its own due time rather than as the synth comes.
    void WaitForSynth() const;
    // Returns once the presets that the program changes sent so far choose are in memory, and
    // the messages that waited for them have gone on to the device (or to the synth).
    void WaitForPresets();

    int GetOutputCount() const override;
    std::string GetOutputName(int nOutput) const override;
    WORD GetOutputTechnology(int nOutput) const override;
    // False when the SoundFont cannot be read; one that turns out not to load leaves the device
    // silent (Send and Render then return false).
    bool OpenOutput(int nOutput) override;
    void CloseOutput(int nOutput) override;
    bool Send(int nOutput, const BYTE* pData, std::size_t nLength, LONGLONG llDue,
              LONGLONG llNow) override;

    // Renders nFrames stereo frames at kSampleRate into the two arrays; false when the device
    // is not open or plays live.
    bool Render(float* pLeft, float* pRight, int nFrames);
    bool IsLive() const;

    void SetDeviceRate(int nRate) override;
    void AddTo(float* pOut, int nChannels, int nFrames) override;
    bool IsWanted() const override;

    // Further SoundFont files, each at a bank offset: MIDI bank nBank (chosen with controller 0)
    // plays the file's bank 0, and its bank n at nBank + n. A file already at nBank is unloaded
    // first. False, nothing loaded, when the synth was never opened or the file is missing or
    // no SoundFont. Called from the user-interface thread; the synth plays on while the file
    // loads, and the messages that come meanwhile wait for it.
    bool LoadBankFile(int nBank, const std::string& strPath);
    // Channels playing its presets choose again from the files that stay. Every voice still
    // sounding is cut, of whatever file: the font may go only when none holds its samples.
    void UnloadBankFile(int nBank);
    bool HasBankFile(int nBank) const;
    // The name of preset nPreset of the file at nBank; empty when there is none.
    std::string GetPresetName(int nBank, int nPreset) const;
    // The driver's Run and Stop: the span that TONVALE_SYNTH_CAPTURE writes to its file.
    void BeginCapture(LONGLONG llStart);
    void EndCapture(LONGLONG llEnd);
    // Null unless TONVALE_SYNTH_CAPTURE asked for the capture and the device is open.
    CSynthCapture* GetCapture();

private:
    // A message sent before the synth was there.
    struct CEarlyMessage
    {
        std::vector<BYTE> bytes;
        LONGLONG llDue;
    };

    struct CResamplerDeleter
    {
        void operator()(SRC_STATE_tag* pState) const;
    };
    // Frames the synth renders for the device at a time: its own block, so that a message waits
    // no longer than that behind what was rendered before it came.
    static constexpr int kLiveChunk = 64;

    void MakeSynth(const std::string& strCapturePath);   // the worker
    // Plays a message due at llDue on the driver clock and at llSteadyDue on the steady clock
    // (see Route), and gives it to the capture. The caller holds m_synthMutex.
    void Play(const BYTE* pData, std::size_t nLength, LONGLONG llDue, LONGLONG llSteadyDue);
    // Takes a message on its way: it waits behind a preset that loads for its channel (or, when
    // it must reach the synth at once, behind every load); else it goes through the device's
    // queue while a device renders the synth, or to the synth at once. The caller holds
    // m_synthMutex.
    void Route(const BYTE* pData, std::size_t nLength, LONGLONG llSteadyDue);
    // Whether the message is a short one rather than system exclusive or a piece of one. Caller
    // holds m_synthMutex.
    bool IsShortLocked(const BYTE* pData, std::size_t nLength) const;
    // Whether FluidSynth is, or is about to be, busy reading a file for another thread: a bank
    // file loads, or the loader has shadow work, whose messages go to the synth after it.
    // Caller holds m_synthMutex.
    bool IsFluidSynthTakenLocked() const;
    // Sends the messages that waited on through Route, in order. Caller holds m_synthMutex.
    void ReleaseWaitingLocked();
    // The loader: makes the shadow, then does the shadow work in order; after each piece, the
    // messages that waited go on again.
    void RunLoader();
    // Returns once the loader has made the shadow and works on no piece of shadow work; it takes
    // no further work while the caller goes on holding m_synthMutex.
    void WaitForLoaderIdleLocked(std::unique_lock<std::mutex>& lock);
    // Applies the queued messages due by llSteady (steady-clock microseconds), in order; the
    // caller holds m_synthMutex.
    void ApplyQueuedMessages(LONGLONG llSteady);
    // The device's: applies them unless a sender holds m_synthMutex, whose messages then wait
    // for the next block, or another thread is inside FluidSynth for a file or a pin.
    void TryApplyQueuedMessages(LONGLONG llSteady);
    // Cuts every voice and renders until the synth has freed them (nothing is heard of it);
    // false when they did not end in time. The caller holds m_synthMutex and m_renderMutex.
    bool EndAllVoices();
    // Renders kLiveChunk frames into m_live (interleaved stereo); the caller holds m_renderMutex.
    void RenderLiveChunk();

    const bool m_bLiveOutput;
    std::string m_strSoundFont;
    std::atomic<bool> m_bOpen{false};
    _fluid_hashtable_t* m_pSettings = nullptr;
    _fluid_synth_t* m_pSynth = nullptr;
    // Guards the queue, m_sysx and the choice between queue and synth (m_nDeviceRate) for the
    // senders; held for a message or a queue's worth (with the samples of a program change's
    // preset read from the disk), never while the synth renders.
    std::mutex m_synthMutex;
    // Held by whoever renders the synth: the device, Render, and a font's letting go.
    std::mutex m_renderMutex;
    std::atomic<bool> m_bSounding{false};  // open, with the synth made; set under m_synthMutex
    std::atomic<bool> m_bFontLoading{false};  // a bank file loads; set and cleared under m_synthMutex
    // The device's side, written by SetDeviceRate, which never runs while the device renders
    // (ILiveSound): the synth's frames made for it and not yet played (m_live from m_nLiveRead
    // on), and the resampler to the device's rate (null at the synth's own).
    std::vector<float> m_live;
    std::vector<float> m_resampled;
    int m_nLiveRead = kLiveChunk;
    std::unique_ptr<SRC_STATE_tag, CResamplerDeleter> m_pResampler;
    double m_dDeviceRatio = 1.0;           // device frames per synth frame
    int m_nDeviceRate = 0;                 // of the device that renders the synth; 0: none
    // Short messages waiting for the device, a ring in the order sent (guarded by m_synthMutex).
    struct CQueuedMessage
    {
        LONGLONG llSteadyDue;              // steady-clock microseconds
        BYTE bytes[3];
        BYTE nLength;
    };
    static constexpr std::size_t kQueueCapacity = 1024;
    std::array<CQueuedMessage, kQueueCapacity> m_queue{};
    std::size_t m_nQueueFirst = 0;
    std::size_t m_nQueued = 0;
    std::vector<BYTE> m_sysx;   // system exclusive gathered until its F7 (m_synthMutex)
    // A message waiting behind a preset that loads (m_synthMutex).
    struct CWaitingMessage
    {
        std::vector<BYTE> bytes;
        LONGLONG llSteadyDue;
    };
    std::deque<CWaitingMessage> m_waiting;           // in the order sent
    std::array<int, kMidiChannelCount> m_channelLoads{};   // program changes not yet loaded
    bool m_bAllWait = false;   // a message that must reach the synth at once waits, and all after it
    // The loader's (m_synthMutex): the bank selects, program changes and system exclusive pieces
    // for the shadow, in the order sent; it takes the front one off as it starts on it.
    struct CShadowWork
    {
        std::vector<BYTE> bytes;
        int nLoadingChannel;   // a program change's channel, counted in m_channelLoads; else -1
    };
    std::deque<CShadowWork> m_shadowWork;
    bool m_bSendingSysx = false;   // the last piece sent was system exclusive without its F7
    bool m_bLoaderBusy = false;    // the loader makes the shadow or works on a piece
    bool m_bPinning = false;       // the loader is inside the synth's FluidSynth
    bool m_bLoaderStop = false;
    // Made by the loader, while the worker reads the synth's own font; null when its font did
    // not load (the synth then reads each preset as its channel chooses it).
    std::unique_ptr<CShadowSynth> m_pShadow;
    std::condition_variable m_loaderWake;            // shadow work came, or the loader is to stop
    std::condition_variable m_loaderDone;            // a piece of shadow work is done
    std::thread m_loader;                            // made with the synth; stopped as it goes
    // Bank offset -> FluidSynth's id of the file loaded there; the user-interface thread's.
    std::map<int, int> m_bankFiles;
    std::unique_ptr<CSynthCapture> m_pCapture;
    mutable std::mutex m_makerMutex;       // guards m_maker: any thread may wait for it
    mutable std::thread m_maker;           // the worker while it may still run
    std::mutex m_readyMutex;               // guards the three below; held for a Send or the hand-over
    bool m_bReady = true;                  // no worker is making the synth
    bool m_bMakeFailed = false;            // the font did not load: the device stays silent
    std::vector<CEarlyMessage> m_early;    // sent while the worker ran
};
