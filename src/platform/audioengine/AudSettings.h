#pragma once
// The stored audio configuration that the audio options edit through IAudConfig: which drivers
// are enabled, the playback and recording devices among them, buses, the rate of new projects,
// mixing buffers and latency, monitoring, the file-system values and one buffer profile per
// output driver. It lives in section "Aud" of AUD.INI, with the keys the engine reads itself
// ("Device", "AuxBusCount", "VirtualBusCount", "DataDir", "PictureDir"), so that a commit, one
// atomic replacement of the section, keeps every other key of it.
// The drivers are the audio back-ends (AudDevice.h: the audio systems that offer a device,
// then the null device); each is both an output and an input driver. Settings of a driver
// are kept under its back-end name, so they follow it when the machine offers other systems.
// Thread: any; AudGetSettings hands out the one instance under its lock.
#include <array>
#include <mutex>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

struct CAudDriverSettings
{
    static constexpr int kBitDepths = 2;            // 16, 24
    static constexpr int kLayouts = 2;              // stereo, mono
    // DMA buffer sizes by rate index, bit depth and layout.
    using CDmaSizes = std::vector<std::array<std::array<int, kLayouts>, kBitDepths>>;

    CString strName;                // the back-end's name ("alsa", "null"...)
    CString strDescription;
    BOOL bOutputEnabled = TRUE;
    BOOL bInputEnabled = TRUE;
    BOOL bMonitored = FALSE;        // its input, while it is a recording device
    int nBuffers = 2;
    int nLatencyMsec = 20;
    CDmaSizes dmaSizes;             // one row per supported rate
    int nAccessMode = 2;            // 1 mono, 2 stereo
    BOOL bAcceleration = FALSE;
    int nHighBitFormat = 0;         // 0..4
};

struct CAudSettings
{
    static constexpr int kMinBuffers = 2;
    static constexpr int kMaxBuffers = 8;
    // What a device that tells nothing of its buffer limits takes, in milliseconds.
    static constexpr int kMinLatencyMsec = 2;
    static constexpr int kMaxLatencyMsec = 500;
    static constexpr int kMinDmaFrames = 32;
    static constexpr int kMaxDmaFrames = 8192;
    static constexpr int kDefaultDmaFrames = 256;
    static constexpr int kDefaultSampleRate = 44100;
    // The engine converts every rate to the device's, so it offers these whatever plays.
    static constexpr std::array<int, 7> kSampleRates{22050, 32000, 44100, 48000, 88200, 96000, 192000};

    std::vector<CAudDriverSettings> drivers;
    // The playback and recording drivers by name; empty: the first enabled driver;
    // kAudNoDevice: no device chosen.
    CString strPlaybackDriver;
    CString strRecordingDriver;
    int nBuses = 8;
    int nMains = 8;
    int nDefaultSampleRate = kDefaultSampleRate;
    int nDriverBits = 16;
    int nFileBits = 16;
    CString strDataFolder;
    CString strPictureFolder;
    BOOL bReadCaching = TRUE;
    BOOL bWriteCaching = TRUE;
    BOOL bManageImports = TRUE;
    int nIoBufferKb = 64;
    BOOL bDither = FALSE;
    BOOL bCutTailsAtStop = FALSE;
    int nSyncMode = 0;

    // Reads AUD.INI for the drivers given (the defaults for what it lacks).
    void Load(const std::vector<CString>& driverNames, const std::vector<CString>& descriptions);
    // Writes the section in one replacement; FALSE when the file could not be written.
    BOOL Save() const;

    // Index into drivers of playback device nDevice (the nDevice-th enabled output driver);
    // -1 when there is none.
    int PlaybackDriver(int nDevice) const;
    int RecordingDriver(int nDevice) const;
    int PlaybackDeviceCount() const;
    int RecordingDeviceCount() const;
    // The device of the stored playback (recording) driver; -1 for none.
    int PlaybackDevice() const;
    int RecordingDevice() const;
};

// The process's configuration, read from AUD.INI at the first question and at AudOpen, with
// its lock, which the caller holds while it uses the settings (never across a device call).
std::unique_lock<std::mutex> AudLockSettings();
CAudSettings& AudGetSettingsLocked();
// AUD.INI is read again, the drivers enumerated anew, at the next question.
void AudReloadSettings();
// The rate new projects are made at.
int AudGetDefaultSampleRate();
// The bit depth recorded takes are written at: 16 or 24.
int AudGetFileBitDepth();
// What a device opened for a playback driver asks of its stream, from the audio options.
struct CAudStreamRequest
{
    bool bMono = false;         // the driver's profile asks for mono access
    int nBuffers = 2;           // the driver's number of playback buffers
    int nBits = 16;             // the driver bit depth: 16, or up to 24 for 24-bit samples
    CString strInputDriver;     // the recording driver's name; empty: the system's default input
};
// The request for the driver named pszBackend (the defaults for a name no driver has).
CAudStreamRequest AudGetStreamRequest(const char* pszBackend);
// Whether the recording device's input is monitored: the armed tracks' inputs are heard
// through the tracks while the transport runs.
BOOL AudIsRecordingInputMonitored();
// The mixing latency of the playback device, in milliseconds: the length of the buffers the
// transport asks its device for. 20 without a playback device.
int AudGetPlaybackLatencyMsec();
