#pragma once
// The audio devices the transport plays and records through. A device calls its client once
// per buffer with the input it captured and an output buffer to fill; the transport's clock
// is the count of frames the device has taken. Two kinds exist: the machine's audio output
// (AudRtDevice.h, the only code that sees the audio I/O library) and the null device, which
// keeps the same pace with a timer where there is no audio hardware, plays its output nowhere
// and offers inputs that play a known test signal.
// Thread: Start and Stop on the caller's thread; Process on the device's own thread (or, for
// a null device without pacing, on the thread that calls RunFrames).
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

class IAudDeviceClient
{
public:
    // pIn holds nFrames frames of the device's inputs (CAudDeviceInfo::nInputs channels,
    // interleaved; silence where the device could not open them); pOut receives nFrames
    // frames of all the device's outputs (CAudDeviceInfo::nOutputs channels, interleaved).
    virtual void Process(const float* pIn, float* pOut, int nFrames) = 0;
    // The device lost frames before the buffer that comes next (its input overflowed or its
    // output ran dry): one dropout. Called on the device's thread, before that Process.
    virtual void OnDeviceDropout() = 0;

protected:
    ~IAudDeviceClient() = default;
};

// What a device offers, known as soon as it is made: its mono inputs (the engine's input
// numbers 0, 1, ...) and its output channels, and the names of the hardware they belong to.
struct CAudDeviceInfo
{
    // The most inputs the engine takes from one device.
    static constexpr int kMaxInputs = 32;

    CString strInputName;       // empty: the inputs go by their numbers only
    CString strOutputName;      // empty: likewise the outputs
    int nInputs = 0;            // 0 .. kMaxInputs
    int nOutputs = 0;
    // The device chosen was gone and this one, its system's default, stands in for it: the
    // chosen one is looked for again when the transport next starts.
    bool bInPlaceOfChosen = false;
};

// An opened stream as the audio system took it.
struct CAudStreamFigures
{
    int nRate = 0;
    int nBufferFrames = 0;
    int nBuffers = 0;           // the playback buffers the system granted (0: it does not say)
    int nBits = 0;              // the samples' bit depth at the system: 16, 24 or 32 (float)
    int nLatencyFrames = 0;     // the stream's latency as the system reports it
};

class CAudDevice
{
public:
    virtual ~CAudDevice() = default;
    // Opens the device at nRate, nFrames frames a buffer, and starts calling pClient. FALSE,
    // and no call, when the device cannot run at that rate.
    virtual BOOL Start(int nRate, int nFrames, IAudDeviceClient* pClient) = 0;
    // Returns once the last Process call has ended. Stopping a stopped device does nothing.
    virtual void Stop() = 0;
    // Whether a real audio output stands behind the device.
    virtual BOOL IsHardware() const = 0;
    virtual CAudDeviceInfo GetInfo() const = 0;
    // Frames per buffer while started (the device may have chosen another count than the one
    // asked for); 0 while stopped.
    virtual int GetBufferFrames() const = 0;
    // The rate to start at when the device refuses nRate: the rate it prefers, else the one
    // it supports nearest nRate; 0 when it names none (a device that takes any rate).
    virtual int GetSupportedRate([[maybe_unused]] int nRate) const { return 0; }
    // Whether the audio system ended the stream that was started (a sound server that
    // stopped): the device calls no more until it is started again.
    virtual BOOL IsLost() const { return FALSE; }
    // What the opened stream has, as the device reports it; all 0 while stopped, and for a
    // device that reports nothing beyond its buffer length.
    virtual CAudStreamFigures GetStreamFigures() const { return {}; }
};

// The device used where there is no audio hardware. Paced, it calls its client from a thread
// of its own every buffer's worth of real time; unpaced, only RunFrames calls it, so tests
// drive the clock frame by frame. It has two inputs, input n playing TestSignal(n, ...), and
// as many outputs as it is made with (two unless told), which go to the tap.
class CAudNullDevice final : public CAudDevice
{
public:
    // pfnTap, when given, sees every output buffer as it is taken (on the device's thread):
    // nFrames frames of nOutputs channels (at least 1).
    explicit CAudNullDevice(bool bPaced,
                            std::function<void(const float* pOut, int nFrames)> pfnTap = {},
                            int nOutputs = 2);
    ~CAudNullDevice() override;

    BOOL Start(int nRate, int nFrames, IAudDeviceClient* pClient) override;
    void Stop() override;
    BOOL IsHardware() const override { return FALSE; }
    CAudDeviceInfo GetInfo() const override;
    int GetBufferFrames() const override;

    // Runs the client for nFrames frames, in buffers of the started size; nothing while the
    // device is stopped.
    void RunFrames(int nFrames);

    // Sample nFrame (counted from the device's start) of input nInput at nRate: a sine at
    // half of full scale, 440 Hz on input 0 and 880 Hz on input 1.
    static float TestSignal(int nInput, LONGLONG nFrame, int nRate);

private:
    void RunBufferLocked(int nFrames);      // caller holds m_mutex
    void Pace();

    const bool m_bPaced;
    std::function<void(const float*, int)> m_pfnTap;
    const int m_nOutputs;
    mutable std::mutex m_mutex; // guards the fields below; held for one buffer's Process
    std::condition_variable m_wake;     // wakes the pacing thread to stop
    IAudDeviceClient* m_pClient = nullptr;
    int m_nRate = 0;
    int m_nBufferFrames = 0;
    LONGLONG m_nFrame = 0;      // frames taken since the start
    bool m_bRunning = false;
    std::vector<float> m_input;
    std::vector<float> m_output;
    std::thread m_thread;       // the pacing thread, while paced and running
};

// An audio system a device can be opened on: its name, which chooses it, and what to show.
struct CAudBackend
{
    CString strName;
    CString strDescription;
};

// The name of the null device among the back-ends.
inline constexpr const char* kAudNullBackend = "null";
// What AUD.INI's "Device" holds when the audio options chose no playback device.
inline constexpr const char* kAudNoDevice = "none";

// The audio systems that offer an output device here, then the null device.
std::vector<CAudBackend> AudGetBackends();
// The back-end the device is opened on from the next start of the transport on (or the next
// question about the device); empty goes back to AUD.INI's choice. A name that no back-end
// has leaves the choice to the engine, as empty does.
void AudSetBackend(const char* pszName);
CString AudGetBackend();

// What the musician is told of the devices in the status bar: a chosen device that is gone.
// The engine posts a notice once; the status bar takes it (empty when there is none new).
void AudPostDeviceNotice(const CString& strText);
CString AudTakeDeviceNotice();
// The device of the last notice plays again: its notice is no longer true. Taken once, like
// the notice.
void AudPostDeviceBack();
bool AudTakeDeviceBack();

// The device of the back-end named pszBackend: "null", or kAudNoDevice (no playback device
// chosen), give a paced null device; any other name the machine's audio output on that audio
// system or, when no audio system has that name, on the first that offers a device; a paced
// null device when the machine has none. A driver whose profile asks for mono access opens with
// one output. Never null.
std::unique_ptr<CAudDevice> AudCreateDeviceFor(const char* pszBackend);
// The configured device: the back-end chosen with AudSetBackend, else "Device" in section
// "Aud" of AUD.INI, made by AudCreateDeviceFor: "null" for a paced null device, any other name for the machine's audio
// output on that audio system or, when no audio system has that name, on the first that
// offers a device; a paced null device when the machine has none. Never null.
std::unique_ptr<CAudDevice> AudCreateDevice();
