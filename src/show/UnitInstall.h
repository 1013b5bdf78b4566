// Where a show installed for one user lives, and its uninstall entry: the desktop entry
// that opens its options and its line in the programs list of the screensaver host.
// Shared by `ssptool install`, which writes them, and the uninstall mode, which removes them.
#pragma once

#include <string>

// $XDG_DATA_HOME, or ~/.local/share when it is unset or not absolute.
std::string DataHome();

// $XDG_DATA_HOME (default ~/.local/share) + "/applications/" + Name + ".desktop"
std::string DesktopEntryPath(const std::string& Name);

// The user's ~/.xscreensaver file path ($HOME/.xscreensaver).
std::string XScreenSaverConfigPath();

// Removes the show's uninstall entry: its desktop entry and its one line in the programs:
// list of ~/.xscreensaver if `ssptool install` added one (a line running "<Path> --root" for
// the installed link Path); everything else in that file byte for byte. Ignores what is absent.
void RemoveUninstallEntry(const std::string& Name, const std::string& LinkPath);

// A name usable for an installed show: it becomes a file name, a desktop entry and part of
// a command line, so it has no folder separators, quotes, backslashes or control
// characters, and does not start with ".".
bool IsValidShowName(const std::string& Name);

// A path the host can run: no quotes, backslashes or control characters (which the host's
// resource syntax or the shell would reinterpret).
bool IsValidLinkPath(const std::string& LinkPath);

// The path as one word of a shell command: as it is when it holds only plain characters,
// in single quotes otherwise (a valid link path holds no quote of its own).
std::string ShellWord(const std::string& LinkPath);

// The command the host runs: the link, shell-quoted when needed, followed by " --root".
std::string HostedCommand(const std::string& LinkPath);

// The config text with one programs: entry for the show added as the list's last entry
// ('"Name"  <HostedCommand>', so the host's numbering of the others stays); unchanged when an entry runs that command already. When the
// text has no programs: list, one is added from DefaultList (the programs list of the
// system's defaults, "*programs:" as written there) followed by the new entry.
std::string AddProgramEntry(const std::string& Config, const std::string& Name, const std::string& LinkPath,
                            const std::string& DefaultList);

// The config text without the programs: entry running HostedCommand(LinkPath); everything
// else byte for byte.
std::string RemoveProgramEntry(const std::string& Config, const std::string& LinkPath);

// The "*programs:" resource of the system's defaults file, with its continuation lines;
// empty when the file or the resource is missing.
std::string DefaultProgramList(const std::string& AppDefaultsPath);

// The text of the show's desktop entry: an application that opens the show's options
// (LinkPath /c), with an Uninstall action (LinkPath /u).
std::string DesktopEntryText(const std::string& Name, const std::string& LinkPath);

// Replaces the file's text through a sibling and a rename, so that a failure half-way
// leaves the old file whole; a link (a managed dotfile) is followed and its target
// replaced, keeping its permissions. False when the text could not be written.
bool ReplaceFileText(const std::string& Path, const std::string& Text);
