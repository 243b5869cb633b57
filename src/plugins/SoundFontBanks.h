#pragma once
// SoundFont banks: a project assigns SoundFont files to the user banks 1..127; while it is the
// active project its files are loaded into the SoundFont device matched to a MIDI output port
// (by the device's name), and the device's preset names appear as the transient instrument
// "SoundFont Device" on that port. The devices are the program's built-in synth outputs, behind
// ISoundFontDevices. Without devices, or without a port of a device's name, everything here
// does nothing and says nothing.
// Thread: user-interface thread.
// Ownership: the devices object stays the caller's from start-up until shut-down.
#include "platform/base/CString.h"

class CSeq;

// The SoundFont manager's table: devices by index. LoadBank answers 0 or one of the error
// codes below.
struct ISoundFontDevices
{
    virtual int GetDeviceCount() = 0;
    virtual CString GetDeviceName(int nDevice) = 0;
    virtual BOOL OpenDevice(int nDevice) = 0;
    virtual void CloseDevice(int nDevice) = 0;
    // Whether a file is loaded at nBank.
    virtual BOOL QueryBank(int nDevice, int nBank) = 0;
    virtual void SetSynthEmulation(int nDevice, int nMode) = 0;
    virtual int LoadBank(int nDevice, int nBank, const char* pszPath) = 0;
    virtual void UnloadBank(int nDevice, int nBank) = 0;
    // Empty when the preset has no name.
    virtual CString GetPresetName(int nDevice, int nBank, int nPreset) = 0;

protected:
    ~ISoundFontDevices() = default;
};

constexpr int kSoundFontInvalidBank = 106;
constexpr int kSoundFontInvalidPath = 107;
constexpr int kSoundFontInvalidDevice = 113;
constexpr int kSoundFontDeviceInUse = 202;
constexpr int kSoundFontNoMemory = 203;
constexpr int kSoundFontNoSystemMemory = 204;
constexpr int kSoundFontNoSoundFontMemory = 205;

constexpr UINT IDS_SF_INVALID_DEVICE = 17115;
constexpr UINT IDS_SF_DEVICE_IN_USE = 17116;
constexpr UINT IDS_SF_INVALID_PATH = 17117;
constexpr UINT IDS_SF_INVALID_BANK = 17118;
constexpr UINT IDS_SF_NO_MEMORY = 17119;
constexpr UINT IDS_SF_NO_SYSTEM_MEMORY = 17120;
constexpr UINT IDS_SF_NO_SOUNDFONT_MEMORY = 17121;
constexpr UINT IDS_SF_UNDEFINED_ERROR = 17122;
constexpr UINT IDS_SF_LOADING = 17123;

inline constexpr const char* kSoundFontInstrumentTitle = "SoundFont Device";

// The project command that opens the SoundFont banks dialog.
constexpr UINT ID_SOUND_FONTS = 32843;

// Takes the devices (null: the feature stays off) and matches one; the result of the match.
BOOL SoundFontStartup(ISoundFontDevices* pDevices);
// The first output port, in port order, with a device of its name (ignoring case) that opens.
BOOL SoundFontMatchDevice();
// The matched device's index; 0xFFFF when none is matched.
WORD SoundFontDeviceId();
// The matched output port; -1 for none.
int SoundFontDevicePort();
void SoundFontCloseDevice();
void SoundFontShutdown();
void SoundFontUnloadBank(int nBank);
void SoundFontUnloadAll();
// Shows a failure's message as a warning; TRUE when the file loaded.
BOOL SoundFontLoadBank(const char* pszPath, int nBank);
// Makes pSeq the current sequence and loads its files (found again through the project's
// folder, the user's project folder and "SearchFolders" when they moved); a project without
// assignments gets the file beside it named like it with ".SF2" in bank 1. TRUE when a
// device is matched and the project has a loaded file.
BOOL SoundFontLoadProject(const char* pszProjectPath, CSeq* pSeq);
// When pSeq is the current sequence: every bank unloaded, the device instrument removed.
void SoundFontReleaseProject(CSeq* pSeq);
// After the MIDI device set-up changed: the device is matched again and the current
// project's banks reload.
void SoundFontRematch();
// "SoundFont Device" on channels 1 to 16 of the matched port, with a transient patch list
// "SF: <file title>" for each loaded bank.
void SoundFontBuildInstrument();
CSeq* SoundFontCurrentSeq();
// Makes pSeq the current sequence without loading anything: the SoundFont dialog attaches
// files to the project it shows.
void SoundFontMakeCurrent(const char* pszProjectPath, CSeq* pSeq);

// The settings under the application's key, subkey "SoundFonts".
int GetSoundFontSynthEmulation();
CString GetSoundFontSearchFolders();
void SetSoundFontSearchFolders(const char* pszFolders);
// The user's project folder, for finding moved files; installed by the application.
void SetSoundFontProjectFolderSource(CString (*pfnProjectFolder)());

void RegisterPluginsResources();
