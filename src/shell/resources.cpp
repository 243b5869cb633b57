/*
 * Builds one table that pairs the shell's string ids with their texts and hands it to the shared
 * resource registry under the name "shell". Most rows hold literals, but the rows for song-file
 * statuses fetch their text from the file library, so a message found by id and one asked for by
 * status have the same wording. GetSongFileStatusStringId picks the id for a status, and this
 * table supplies what that id says. The registration has to run before the shell looks up a text.
 */
#include "shell/resources.h"

#include "fileio/WorkFileStatus.h"
#include "platform/resources/Resources.h"

// The first run builds the table; later runs find it built and pass the same rows again. A new
// string needs its constant in resources.h and a row here, and the compiler does not notice when
// the row is forgotten. IDS_OUT_OF_MEMORY has no row of its own because it is an alias of
// IDS_BUNDLE_OUT_OF_MEMORY (17146), so one row serves both. For example, kWfReadError becomes
// IDS_FILE_CANNOT_READ (16419), whose row carries GetWorkFileStatusText(kWfReadError), while kWfOk
// becomes 0, which has no row.
void RegisterShellResources()
{
    // Being local and static, the rows outlive the call, and GetWorkFileStatusText runs on the
    // first call, not before main. Filters alternate label and pattern:
    // "Normal^*.wrk^Template^*.tpl" is two choices, and ';' joins patterns within one. In
    // IDS_FILTER_SAVE, MIDI formats 0 and 1 share their patterns, so the extension cannot tell
    // them apart. Texts with % are printf formats whose order and types bind the caller:
    // IDS_FILE_STATS takes nine values, a string, three ints, three unsigned longs, an int and a
    // string. Edge spaces, as in " has changed. Save?", separate the text from a joined name.
    static const CStringResource kStrings[] = {
        {IDS_EXT_BUN, ".bun"},
        {IDS_EXT_RMI, ".rmi"},
        {IDS_EXT_WRK, ".wrk"},
        {IDS_EXT_MID, ".mid"},
        {IDS_EXT_TPL, ".tpl"},
        {IDS_EXT_STP, ".stp"},
        {IDS_EXT_SGP, ".sgp"},
        {IDS_EXT_KAR, ".kar"},
        {IDS_EXT_WAV, ".wav"},
        // The file statuses' texts are the file library's own (fileio/WorkFileStatus.h).
        {IDS_FILE_OUT_OF_MEMORY, GetWorkFileStatusText(kWfOutOfMemory)},
        {IDS_FILE_GENERAL_ERROR, GetWorkFileStatusText(kWfGeneralError)},
        {IDS_FILE_NOT_OURS, GetWorkFileStatusText(kWfNotLoadable)},
        {IDS_FILE_CANNOT_OPEN, GetWorkFileStatusText(kWfCannotOpen)},
        {IDS_FILE_CANNOT_READ, GetWorkFileStatusText(kWfReadError)},
        {IDS_FILE_CANNOT_WRITE, GetWorkFileStatusText(kWfWriteError)},
        {IDS_FILE_REPEATS_TOO_LARGE, GetWorkFileStatusText(kWfRepeatsTooLarge)},
        {IDS_FILE_TRACKS_DROPPED, GetWorkFileStatusText(kWfTracksDropped)},
        {IDS_FILE_AUDIO_MISSING, GetWorkFileStatusText(kWfAudioMissing)},
        {IDS_FILE_REPEATS_CUT, GetWorkFileStatusText(kWfRepeatsCut)},
        {IDS_FILE_EFFECTS_DROPPED, GetWorkFileStatusText(kWfEffectsDropped)},
        {IDS_FILE_EFFECTS_REPLACED, GetWorkFileStatusText(kWfEffectsReplaced)},
        {IDS_FILE_VIDEO_MISSING, GetWorkFileStatusText(kWfVideoMissing)},
        {IDS_FILE_MIXER_DEVICE, GetWorkFileStatusText(kWfMixerDevice)},
        {IDS_FILE_PLUGIN_STATES, GetWorkFileStatusText(kWfPluginStates)},
        {IDS_BUNDLE_MISSING_AUDIO, "Please delete events containing missing audio before attempting to save as a bundle."},
        {IDS_BUNDLE_OUT_OF_MEMORY, "Out of memory."},
        {IDS_BUNDLE_CANNOT_WRITE, "Unable to write output file.  The audio disk may be full."},
        {IDS_FILTER_SAVE,
         "Normal^*.wrk^Template^*.tpl^Zentrick Bundle^*.bun^MIDI Format 0^*.mid;*.mff^MIDI Format 1^*.mid;*.mff^RIFF "
         "MIDI Format 0^*.rmi^RIFF MIDI Format 1^*.rmi"},
        {IDS_FILTER_OPEN,
         "All Zentrick^*.wrk;*.mid;*.mff;*.rmi;*.bun^Zentrick Project^*.wrk^Zentrick Template^*.tpl^Zentrick "
         "Bundle^*.bun^MIDI File^*.mid;*.mff^RIFF MIDI File^*.rmi"},
        {IDS_NOT_SUPPORTED_SET, "Zentrick Playlists (*.set) are not supported in this application."},
        {IDS_NOT_SUPPORTED_ZEL, "Zentrick ZEL Scripts (*.zel) are not supported in this application."},
        {IDS_NOT_SUPPORTED_PANEL, "Zentrick Panelorix Panels (*.ZentrickPanelorix) not supported in this application."},
        {IDS_REPLACE_EXISTING, " already exists.\nDo you want to replace it?"},
        {IDS_FILE_STATS,
         "Created %s\nEditing time:  %02d:%02d:%02d\nRevision:  %lu\nEvents:  %lu\nSample Rate: %lu Hz\nBit Depth: "
         "%d\nFile Version: %s"},
        {IDS_AUTOSAVE_PROGRESS, "Auto-save in progress..."},
        {IDS_UNTITLED, "(Untitled)"},
        {IDS_SAME_NAME_AS_OPEN,
         "You cannot save this file with the same name as another open sequence. Choose a different name, or "
         "close the other sequence before saving."},
        {IDS_HAS_CHANGED_SAVE, " has changed. Save?"},
        {IDS_AUTOSAVE_PREFIX, "Autosave Copy of "},
        {IDS_MIDI_DROPS_AUDIO,
         "A MIDI file cannot hold the audio of this project.  Click OK to save the MIDI data only, or Cancel to "
         "stop."},
        {IDS_COPYRIGHT_FORMAT, "Copyright (c) %d by "},
        {IDS_NORMAL_TEMPLATE, "NORMAL.TPL"},
        {IDS_CANNOT_ALLOCATE_TRACK, "Cannot allocate new track"},
        {IDS_OLE_INIT_FAILED, "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
        {IDS_ENGINE_ALREADY_OPEN, "Sequencer engine is already open."},
        {IDS_ENGINE_AUDIO_MISSING, "Audio extension DLL cannot be found."},
        {IDS_ENGINE_AUDIO_BAD, "Bad audio extension DLL."},
        {IDS_ENGINE_AUDIO_MEMORY, "Audio engine is out of memory."},
        {IDS_ENGINE_AUDIO_HARDWARE, "Audio hardware failed to initalize."},
        {IDS_ENGINE_UNKNOWN, "Unknown error in sequencer DLL."},
        {IDS_NOTATION_FONT_MISSING,
         "The music font Noto Music could not be found or loaded, so staff views cannot show notes. "
         "Install it (Debian package fonts-noto-core) and start again."},
        {IDS_MERGE_TITLE, "Слить с файлом"},
        {IDS_EXTRACT_TITLE, "Извлечь в файл"},
        {IDS_FILTER_MERGE,
         "All Zentrick^*.wrk;*.tpl;*.mid;*.mff;*.rmi;*.bun^Zentrick Project^*.wrk^Zentrick Template^*.tpl^Zentrick "
         "Bundle^*.bun^MIDI File^*.mid;*.mff^RIFF MIDI File^*.rmi"},
        {IDS_FILTER_EXTRACT,
         "Normal^*.wrk^Template^*.tpl^Zentrick Bundle^*.bun^MIDI File^*.mid^RIFF MIDI File^*.rmi"},
        {IDS_COPYRIGHT_QUESTION,
         "Modifying or duplicating copyrighted materials may violate the rights of the copyright holder.  Are you "
         "sure you want to save this song?"},
        {IDS_NEW_PANEL_ENTRY, "-- Panelorix panel --"},
        {IDS_NEW_PANEL_NEEDS_PROJECT,
         "To create a new Panelorix panel, a project window must be active.\nThe panel will be associated with that "
         "project."},
        {IDS_NORMAL_TEMPLATE_NAME, "Normal"},
        {IDS_TEMPLATE_PATTERN, "\\*.TPL"},
        {IDS_EXT_PANEL, ".ZentrickPanelorix"},
        {IDS_CLIPBOARD_READ_FAILED, "Problem reading scrap data from Windows clipboard."},
        {IDS_CLIPBOARD_LARGE_AUDIO,
         "You are about to paste a large amount of audio data.\nThis may take a VERY long time to complete!"},
        {IDS_OPEN_PROJECT_FOLDER, "Project Files (.WRK.MID,.BUN)"},
        {IDS_OPEN_TEMPLATE_FOLDER, "Template files (.TPL)"},
        {IDS_SAVE_OPTIONS_BUTTON, "Опции..."},
        {IDS_SAVE_CLOSE_BUTTON, "Закрыть"},
        {IDS_FILTER_EXPORT_AUDIO, "Wave^*.wav^Real Audio^*.rm^Windows Media  Advanced Streaming Format^*.wma^MP3^*.mp3"},
        {IDS_EXPORT_AUDIO_TITLE, "Export Audio"},
        {IDS_EXPORT_BUTTON, "Export"},
        {IDS_EXPORT_STEREO, "Export to Stereo File(s)"},
        {IDS_EXPORT_LEFT_RIGHT, "Export to Separate Left and Right Files"},
        {IDS_EXPORT_MONO, "Export to Mono File(s)"},
        {IDS_EXPORT_REAL_AUDIO_RATE,
         "Real Audio Encoding can only be performed on projects that are set to a sample rate of 44.1K or less with a "
         "bit depth of 8 or 16 bits per sample."},
        {IDS_EXPORT_WINDOWS_MEDIA_RATE,
         "Windows Media encoding can only be performed on projects that are set to a sample rate of 48K or less with a "
         "bit depth of 8 or 16 bits per sample."},
        {IDS_EXPORT_MP3_RATE,
         "MP3 Encoding can only be performed on projects that are set to a sample rate of 32, 44.1, or 48 KHz, with a "
         "bit depth of 8 or 16 bits per sample."},
        {IDS_EXPORT_FILES_CREATED, "The following files will be created by this command:\n%s\n%s\nDo you wish to proceed?"},
        {IDS_EXPORT_OVERWRITE, "Overwrite existing file '%s'?"},
        {IDS_EXPORT_EXISTING_MARKED, "\nFiles shown preceeded by (!) already exist and will be overwritten!\n"},
        {IDS_MIXDOWN_NOTHING_TO_MIX, "No Audio to Mix-down!"},
        {IDS_MIXDOWN_SELECTED_RANGE, "[Выбранно %d:%d:%d - %d:%d:%d]"},
        {IDS_NOT_INSTALLED, "Tonvale is not properly installed.  Please reinstall it using your original CD."},
    };
    // The array goes in without a count and has no closing row, so its length has to come from its
    // type; turned into a plain pointer, the table would lose it. Rows can therefore be added or
    // moved freely, as each carries its own id, but two rows with one id would leave the text for
    // that id in doubt. Repeating RegisterShellResources relies on this call accepting the same
    // name and rows again.
    GetResources().RegisterStrings("shell", kStrings);
}
