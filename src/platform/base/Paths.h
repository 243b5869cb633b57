#pragma once
// Where the program's files are, and how paths met in stored data become local paths.
//
// Configuration folder (writable: registry file, INI files): $TONVALE_CONFIG_DIR when set,
// else $XDG_CONFIG_HOME/tonvale, else ~/.config/tonvale. It is created on demand.
//
// User data folder (writable: projects and their audio): $TONVALE_CONFIG_DIR when set, else
// $XDG_DATA_HOME/tonvale, else ~/.local/share/tonvale. Cache folder (what can be made again):
// $TONVALE_CONFIG_DIR when set, else $XDG_CACHE_HOME/tonvale, else ~/.cache/tonvale. Both are
// created on demand.
//
// Data folder (read-only: the program's own installed files, what the program calls its
// folder): $TONVALE_DATA_DIR when set, else ../share/tonvale beside the running executable
// when that folder exists (an installed program), else the data/ folder of the source tree
// it was built from (a program run from its build folder).
//
// Module folder (the program's own shared modules, loaded when a command first needs one; see
// LateLibrary.h): $TONVALE_MODULE_DIR when set, else ../lib/tonvale beside the running executable
// when that folder exists (an installed program), else the module folder of the build tree it
// was built in.
//
// Windows paths found in songs, settings and INI files are mapped on the way to the file
// system: backslashes become '/', a drive letter "C:\dir\file" becomes
// "<drive root>/c/dir/file", and every component that does not exist with the exact case is
// looked up ignoring case. The drive root is $TONVALE_DRIVES_DIR when set, else the folder
// "drives" of the configuration folder; a user links "drives/c" (or d, e ...) to wherever
// the files of that Windows drive were copied. Network paths ("\\server\share") are not mapped.
// Thread: every function may be called from any thread; the environment is read on each call.
#include <string>
#include <string_view>

// Without a trailing '/'. Creates the folder (and its parents) when missing; when that fails
// the path is still returned and the later file operation reports the failure.
std::string GetConfigFolder();
std::string GetUserDataFolder();
std::string GetCacheFolder();
// Whether the configuration folder exists; asking creates nothing.
bool ConfigFolderExists();
// The configuration folder's path, without creating it: for telling which folder is in use
// where that is asked often.
std::string GetConfigFolderName();
std::string GetDataFolder();
std::string GetModuleFolder();
std::string GetWindowsDriveRoot();

// The local path for a path from stored data (Windows or local form); see above. A component
// that exists in no case is kept as given, so the result also names files still to be created.
std::string MapWindowsPath(std::string_view path);

// The file strName of the configuration folder, matched ignoring case when it exists.
std::string GetConfigFilePath(std::string_view strName);

// Where a path's extension starts: the offset of the last '.' of its file name (after its last
// '/' or '\\'), or -1 when the name has none.
int FindFileExtension(std::string_view path);
