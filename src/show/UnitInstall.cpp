/*
 * Registers a show with the xscreensaver host and with the desktop: it edits the "programs:"
 * resource of ~/.xscreensaver as plain text and writes a desktop entry whose actions run the
 * show's link with "/c" or "/u". Text is split into lines that keep their own line ends, so
 * untouched lines come back byte for byte. FindList finds the resource with its backslash
 * continuations, and EntryCommand reduces each entry to a command, so entries are matched by the
 * command HostedCommand builds. When the user's file has no list, the default list is copied in
 * ahead of the new entry, and ReplaceFileText writes results through a temporary file and a
 * rename.
 */
#include "UnitInstall.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

namespace {

std::string Variable(const char* Name) {
  const char* Value = std::getenv(Name);
  return Value ? Value : "";
}

std::string HomeFolder() {
  const std::string Home = Variable("HOME");
  if (!Home.empty()) return Home;
  const passwd* Entry = ::getpwuid(::getuid());
  return Entry && Entry->pw_dir ? Entry->pw_dir : "/";
}

// The unsigned cast keeps bytes from 0x80 up from counting as control characters.
bool IsControl(char C) { return static_cast<unsigned char>(C) < 0x20 || C == 0x7f; }

// The file as lines, each with its own line end (the last may have none), so that
// joining them again gives the file byte for byte.
std::vector<std::string> SplitLines(const std::string& Text) {
  // Empty text gives no lines; "a", newline, "b" gives "a" with its newline, then "b".
  std::vector<std::string> Lines;
  size_t Start = 0;
  while (Start < Text.size()) {
    const size_t End = Text.find('\n', Start);
    const size_t Next = End == std::string::npos ? Text.size() : End + 1;
    Lines.push_back(Text.substr(Start, Next - Start));
    Start = Next;
  }
  return Lines;
}

std::string JoinLines(const std::vector<std::string>& Lines) {
  std::string Text;
  for (const std::string& Line : Lines) Text += Line;
  return Text;
}

// Also strips a trailing CR and LF, so a line's own end cannot hide a final backslash or "\n"
// marker.
std::string_view Trimmed(std::string_view Text) {
  while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t')) Text.remove_prefix(1);
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t' || Text.back() == '\r' || Text.back() == '\n'))
    Text.remove_suffix(1);
  return Text;
}

// A resource line continues on the next one when it ends with a backslash.
bool Continues(std::string_view Line) {
  while (!Line.empty() && (Line.back() == '\n' || Line.back() == '\r')) Line.remove_suffix(1);
  return !Line.empty() && Line.back() == '\\';
}

// Leading blanks are skipped, then a plain prefix test follows, so "programs:" never matches a
// "*programs:" line; that is why the defaults are searched with the star.
bool IsProgramsLine(std::string_view Line, std::string_view Resource) {
  return Trimmed(Line).starts_with(Resource);
}

// The command of one entry of the list, "[-] [VISUAL:] ["NAME"] COMMAND [\n][\]", with runs
// of blanks made single spaces.
std::string EntryCommand(std::string_view Line) {
  Line = Trimmed(Line);
  if (Line.ends_with('\\')) Line.remove_suffix(1);
  Line = Trimmed(Line);
  if (Line.ends_with("\\n")) Line.remove_suffix(2);
  Line = Trimmed(Line);
  if (Line.starts_with('-')) Line = Trimmed(Line.substr(1));
  const size_t Blank = Line.find_first_of(" \t");
  const std::string_view FirstWord = Line.substr(0, Blank);
  if (FirstWord.ends_with(':')) Line = Trimmed(Line.substr(FirstWord.size()));
  if (Line.starts_with('"')) {
    const size_t Close = Line.find('"', 1);
    Line = Close == std::string_view::npos ? std::string_view() : Trimmed(Line.substr(Close + 1));
  }
  std::string Command;
  for (char C : Line) {
    const bool IsBlank = C == ' ' || C == '\t';
    if (IsBlank && (Command.empty() || Command.back() == ' ')) continue;
    Command += IsBlank ? ' ' : C;
  }
  while (!Command.empty() && Command.back() == ' ') Command.pop_back();
  return Command;
}

// Index of the "programs:" line and of the line after its last continuation.
struct TListSpan {
  size_t Head = 0;
  size_t End = 0;
  bool Found = false;
};

TListSpan FindList(const std::vector<std::string>& Lines, std::string_view Resource) {
  TListSpan Span;
  for (size_t I = 0; I < Lines.size(); ++I) {
    if (!IsProgramsLine(Lines[I], Resource)) continue;
    Span.Head = I;
    Span.Found = true;
    size_t J = I;
    while (J < Lines.size() && Continues(Lines[J])) ++J;
    Span.End = std::min(J + 1, Lines.size());
    return Span;
  }
  return Span;
}

std::string ReadText(const std::string& Path, bool& Exists) {
  std::ifstream In(Path, std::ios::binary);
  // Exists tells whether the file could be opened; when it could not, the text is empty.
  Exists = static_cast<bool>(In);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

}  // namespace

bool ReplaceFileText(const std::string& Path, const std::string& Text) {
  std::error_code Ignored;
  // A link is followed to its target, so the link itself survives and the real file is replaced.
  const std::filesystem::path Target = std::filesystem::is_symlink(Path, Ignored)
                                           ? std::filesystem::canonical(Path, Ignored)
                                           : std::filesystem::path(Path);
  const std::string Temporary = Target.string() + ".new";
  {
    std::ofstream Out(Temporary, std::ios::binary | std::ios::trunc);
    Out << Text;
    if (!Out.flush()) {
      std::filesystem::remove(Temporary, Ignored);
      return false;
    }
  }
  std::error_code Error;
  // The new file takes the target's permission bits, so a rewrite does not change who may read it;
  // with no target it keeps the default ones.
  const auto Permissions = std::filesystem::status(Target, Ignored).permissions();
  if (Permissions != std::filesystem::perms::unknown)
    std::filesystem::permissions(Temporary, Permissions, Ignored);
  // The temporary file sits beside the target, so rename swaps it in one step and a reader sees
  // either the old text or the new one.
  std::filesystem::rename(Temporary, Target, Error);
  if (Error) std::filesystem::remove(Temporary, Ignored);
  return !Error;
}

namespace {

// A desktop entry's Exec argument, quoted as that format asks: inside double quotes "$"
// and "`" take a backslash, which the value's own escaping doubles; "%" is doubled.
std::string ExecArgument(const std::string& Path) {
  std::string Quoted = "\"";
  for (char C : Path) {
    // Example: /a/$x% becomes "/a/\\$x%%", quotes included.
    if (C == '$' || C == '`') Quoted += "\\\\";
    if (C == '%') Quoted += '%';
    Quoted += C;
  }
  return Quoted + "\"";
}

}  // namespace

std::string DataHome() {
  const std::string Configured = Variable("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as the base-directory rules ask.
  if (!Configured.empty() && Configured[0] == '/') return Configured;
  return HomeFolder() + "/.local/share";
}

std::string DesktopEntryPath(const std::string& Name) { return DataHome() + "/applications/" + Name + ".desktop"; }

std::string XScreenSaverConfigPath() { return HomeFolder() + "/.xscreensaver"; }

bool IsValidShowName(const std::string& Name) {
  // The name becomes the desktop entry's file name and sits inside double quotes in the host's
  // list, so separators, quotes and control characters are refused; a leading dot would make the
  // entry file hidden.
  if (Name.empty() || Name[0] == '.' || Name.size() > 200) return false;
  for (char C : Name)
    if (C == '/' || C == '\\' || C == '"' || C == '\'' || IsControl(C)) return false;
  return true;
}

bool IsValidLinkPath(const std::string& LinkPath) {
  // ShellWord wraps the path in single quotes without escaping, and ExecArgument passes
  // backslashes through unchanged, so both quote kinds and backslashes are refused.
  if (LinkPath.empty() || LinkPath[0] != '/') return false;
  for (char C : LinkPath)
    if (C == '\\' || C == '"' || C == '\'' || IsControl(C)) return false;
  return true;
}

std::string ShellWord(const std::string& LinkPath) {
  constexpr std::string_view Plain =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+,:@%=";
  // Only paths with characters outside the plain set are quoted: /home/u/My Show becomes
  // '/home/u/My Show'.
  const bool NeedsQuotes = LinkPath.find_first_not_of(Plain) != std::string::npos;
  return NeedsQuotes ? "'" + LinkPath + "'" : LinkPath;
}

// The host hands the command to the shell.
std::string HostedCommand(const std::string& LinkPath) { return ShellWord(LinkPath) + " --root"; }

namespace {

// Appends the entry after the list's last line, which has to continue onto it now. The
// entry goes last so that the host's numbering of the other entries (its "selected:"
// setting) stays as it was.
std::string AppendEntry(std::vector<std::string> Lines, const TListSpan& Span, const std::string& Entry) {
  const size_t Last = Span.End - 1;
  std::string& Tail = Lines[Last];
  const bool EndsLine = !Tail.empty() && Tail.back() == '\n';
  if (EndsLine) Tail.pop_back();
  std::string_view Value = Tail;
  if (Last == Span.Head) Value.remove_prefix(Value.find(':') + 1);
  Value = Trimmed(Value);
  // The old last line loses its newline; a value already ending in the \n marker, or empty (a bare
  // "programs:" head, where only the text after the colon counts), gains just a backslash and a
  // newline, and any other value gains " \n" first. The new entry then follows with a newline if
  // the old tail had one.
  Tail += Value.empty() || Value.ends_with("\\n") ? "\\\n" : "\\n\\\n";
  Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(Last) + 1, Entry + (EndsLine ? "\n" : ""));
  return JoinLines(Lines);
}

}  // namespace

std::string AddProgramEntry(const std::string& Config, const std::string& Name, const std::string& LinkPath,
                            const std::string& DefaultList) {
  const std::string Command = HostedCommand(LinkPath);
  // Name in quotes, then the command, then the \n marker that the other entries end with.
  const std::string Entry = "\t\t\t\t\"" + Name + "\"  " + Command + "\t\t\t    \\n";
  const std::vector<std::string> Lines = SplitLines(Config);
  const TListSpan Span = FindList(Lines, "programs:");
  if (Span.Found) {
    for (size_t I = Span.Head + 1; I < Span.End; ++I)
      if (EntryCommand(Lines[I]) == Command) return Config;
    return AppendEntry(Lines, Span, Entry);
  }
  std::string Text = Config;
  if (!Text.empty() && Text.back() != '\n') Text += '\n';
  std::vector<std::string> Defaults = SplitLines(DefaultList);
  TListSpan DefaultSpan = FindList(Defaults, "*programs:");
  // With no default list either, a new list holds only this entry.
  if (!DefaultSpan.Found) return Text + "programs:\t\\\n" + Entry + "\n";
  std::string& Head = Defaults[DefaultSpan.Head];
  // Drops everything up to the first "*", so "*programs:" takes the user file's "programs:" form.
  Head.erase(0, Head.find('*') + 1);
  Defaults = std::vector<std::string>(Defaults.begin() + static_cast<std::ptrdiff_t>(DefaultSpan.Head),
                                      Defaults.begin() + static_cast<std::ptrdiff_t>(DefaultSpan.End));
  // The copied lines now start at the list head, so the span covers all of them.
  DefaultSpan = {0, Defaults.size(), true};
  std::string List = AppendEntry(Defaults, DefaultSpan, Entry);
  if (!List.empty() && List.back() != '\n') List += '\n';
  return Text + List;
}

std::string RemoveProgramEntry(const std::string& Config, const std::string& LinkPath) {
  const std::string Command = HostedCommand(LinkPath);
  std::vector<std::string> Lines = SplitLines(Config);
  const TListSpan Span = FindList(Lines, "programs:");
  if (!Span.Found) return Config;
  for (size_t I = Span.Head + 1; I < Span.End; ++I) {
    if (EntryCommand(Lines[I]) != Command) continue;
    // The last entry ends the list; the one before it must then end it instead.
    if (!Continues(Lines[I]) && Continues(Lines[I - 1])) {
      std::string& Before = Lines[I - 1];
      const size_t Slash = Before.rfind('\\');
      Before.erase(Slash, 1);
    }
    Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(I));
    return JoinLines(Lines);
  }
  return Config;
}

std::string DefaultProgramList(const std::string& AppDefaultsPath) {
  bool Exists = false;
  const std::vector<std::string> Lines = SplitLines(ReadText(AppDefaultsPath, Exists));
  const TListSpan Span = FindList(Lines, "*programs:");
  // A missing file reads as empty text and so yields an empty list.
  if (!Span.Found) return {};
  return JoinLines(std::vector<std::string>(Lines.begin() + static_cast<std::ptrdiff_t>(Span.Head),
                                            Lines.begin() + static_cast<std::ptrdiff_t>(Span.End)));
}

std::string DesktopEntryText(const std::string& Name, const std::string& LinkPath) {
  const std::string Program = ExecArgument(LinkPath);
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" + Name + "\n"
         "Comment=Screensaver show: settings and uninstall\n"
         "Exec=" + Program + " /c\n"
         "Icon=preferences-desktop-screensaver\n"
         "Terminal=false\n"
         "Categories=Settings;DesktopSettings;\n"
         "Actions=Uninstall;\n"
         "\n"
         "[Desktop Action Uninstall]\n"
         "Name=Uninstall\n"
         "Exec=" + Program + " /u\n";
}

void RemoveUninstallEntry(const std::string& Name, const std::string& LinkPath) {
  std::error_code Ignored;
  std::filesystem::remove(DesktopEntryPath(Name), Ignored);
  const std::string ConfigPath = XScreenSaverConfigPath();
  bool Exists = false;
  const std::string Config = ReadText(ConfigPath, Exists);
  if (!Exists) return;
  const std::string Changed = RemoveProgramEntry(Config, LinkPath);
  // Errors removing the desktop entry are ignored; the host's file is rewritten only when it
  // exists and actually listed the entry.
  if (Changed != Config) ReplaceFileText(ConfigPath, Changed);
}
