// The uninstall procedure's work, apart from the question it asks: reading the uninstall
// log and removing exactly what it lists, then the log, the show's uninstall entry and the
// executable.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TUninstallStep {
  enum TAction { DeleteFile, RemoveFolder };
  TAction Action;
  std::string Path;
  bool operator==(const TUninstallStep&) const = default;
};

// The steps one log asks for, in its order. A line "folder" (exactly) makes the next line
// a folder to remove; every other line is a file to delete. Logs written on Windows work:
// CR LF line ends, "\" separators; a path with a drive letter or a network path names
// nothing here and is left out, as are empty paths. A relative path is taken from
// LogFolder, where the log and the executable lie.
std::vector<TUninstallStep> ReadUninstallLog(std::string_view Text, const std::string& LogFolder);

// Carries out the steps in order, ignoring each failure. A file step unlinks the name
// (a link goes, its target stays; a folder is no file and stays); a folder step removes
// the folder only when it is empty, and never through a link.
void CarryOutUninstallSteps(const std::vector<TUninstallStep>& Steps);

struct TUninstallOutcome {
  bool Done = false;
  // Why nothing was removed, when Done is false.
  std::string Error;
};

// Removes the installation of the show run through ExecutablePath (the path as invoked, not
// resolved through links): what its log at LogPath lists, the log, the uninstall entry
// EntryName (its desktop entry and host line), and the executable's own name, so a player
// shared through links with other shows stays. When the log lists its own folder, that
// folder gets one more try at the very end, and goes if nothing else is left in it. A log
// that cannot be read removes nothing.
TUninstallOutcome UninstallShow(const std::string& ExecutablePath, const std::string& LogPath,
                                const std::string& EntryName);
