// The shared helpers that hand author-supplied addresses to the desktop, and the theme lookup.
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "UnitGlobe.h"

// Passed to the spawned opener, so it sees the same environment, desktop session variables
// included.
extern char** environ;

namespace {

bool IsAsciiAlpha(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
bool IsAsciiDigit(char C) { return C >= '0' && C <= '9'; }
bool IsAsciiAlnum(char C) { return IsAsciiAlpha(C) || IsAsciiDigit(C); }

std::string_view Trimmed(std::string_view Text) {
  while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t')) Text.remove_prefix(1);
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t')) Text.remove_suffix(1);
  return Text;
}

// Prefix must be in lower case; only Text's letters are folded.
bool StartsWithNoCase(std::string_view Text, std::string_view Prefix) {
  if (Text.size() < Prefix.size()) return false;
  for (size_t I = 0; I < Prefix.size(); ++I) {
    char C = Text[I];
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
    if (C != Prefix[I]) return false;
  }
  return true;
}

// "word:" at the start where the word could be a URL scheme and what follows is not a port.
bool NamesOtherScheme(std::string_view Text) {
  if (Text.empty() || !IsAsciiAlpha(Text[0])) return false;
  size_t I = 1;
  while (I < Text.size() && (IsAsciiAlnum(Text[I]) || Text[I] == '+' || Text[I] == '-' || Text[I] == '.')) ++I;
  if (I >= Text.size() || Text[I] != ':') return false;
  // A digit after the colon reads as a port, so "example.com:8080" is a host, while "mailto:x" or
  // "file:/x" name a scheme and are refused.
  return I + 1 >= Text.size() || !IsAsciiDigit(Text[I + 1]);
}

bool IsHostChar(char C) { return IsAsciiAlnum(C) || C == '-' || C == '.' || C == '_'; }

// Spawns the desktop's opener with the URL as its one argument and reaps it when it ends.
bool LaunchOpener(const std::string& Url) {
  std::string Program = "xdg-open";
  std::string Argument = Url;
  // posix_spawnp searches PATH itself and takes non-const char pointers, hence the writable
  // copies; no shell ever parses the URL.
  char* Arguments[] = {Program.data(), Argument.data(), nullptr};
  pid_t Child = 0;
  if (::posix_spawnp(&Child, Program.c_str(), nullptr, nullptr, Arguments, environ) != 0) return false;
  // A detached thread waits for the child so that it does not linger as a zombie; the caller never
  // learns its exit status.
  std::thread([Child] { ::waitpid(Child, nullptr, 0); }).detach();
  return true;
}

}  // namespace

std::string WebAddressUrl(std::string_view Address) {
  std::string_view Text = Trimmed(Address);
  std::string Url;
  if (StartsWithNoCase(Text, "http://") || StartsWithNoCase(Text, "https://")) {
    const size_t Colon = Text.find(':');
    // Keeps the scheme exactly as typed, up to and including "://".
    Url.assign(Text.substr(0, Colon + 3));
    Text.remove_prefix(Colon + 3);
  } else if (Text.find("://") != std::string_view::npos || NamesOtherScheme(Text) || Text.starts_with("//")) {
    return {};
  } else {
    Url = "http://";
  }
  size_t HostEnd = 0;
  while (HostEnd < Text.size() && IsHostChar(Text[HostEnd])) ++HostEnd;
  if (HostEnd == 0) return {};
  // The host must end the text or be followed by a port, path, query or fragment: "user@host"
  // stops at "@" and is refused.
  if (HostEnd < Text.size() && std::strchr(":/?#", Text[HostEnd]) == nullptr) return {};
  static constexpr char Hex[] = "0123456789ABCDEF";
  for (const char C : Text) {
    const auto Byte = static_cast<unsigned char>(C);
    // A blank or control byte anywhere after the scheme refuses the text, so "a b" fails; bytes
    // from 0x80 up and the listed characters are percent-encoded, so "{x}" becomes "%7Bx%7D".
    if (Byte < 0x20 || Byte == 0x7F || Byte == ' ') return {};
    if (Byte >= 0x80 || std::strchr("\"<>\\^`{|}", C) != nullptr) {
      Url += '%';
      Url += Hex[Byte >> 4];
      Url += Hex[Byte & 15];
    } else {
      Url += C;
    }
  }
  return Url;
}

std::string MailAddressUrl(std::string_view Address) {
  const std::string_view Text = Trimmed(Address);
  const size_t At = Text.find('@');
  // Splits at the first "@"; a second one lands in the domain and fails its character test.
  if (At == std::string_view::npos || At == 0 || At + 1 >= Text.size()) return {};
  for (const char C : Text.substr(0, At))
    if (!IsAsciiAlnum(C) && std::strchr(".!#$'*+-/=^_`{}~", C) == nullptr) return {};
  const std::string_view Domain = Text.substr(At + 1);
  // "a@b" passes; "a@.b" and "a@b..c" do not.
  if (Domain.front() == '.' || Domain.back() == '.' || Domain.find("..") != std::string_view::npos) return {};
  for (const char C : Domain)
    if (!IsAsciiAlnum(C) && C != '-' && C != '.') return {};
  return "mailto:" + std::string(Text);
}

bool OpenWebAddress(std::string_view Address) {
  const std::string Url = WebAddressUrl(Address);
  return !Url.empty() && LaunchOpener(Url);
}

bool OpenMailAddress(std::string_view Address) {
  const std::string Url = MailAddressUrl(Address);
  return !Url.empty() && LaunchOpener(Url);
}

const TSkinTheme* FindTheme(std::string_view Name, const TSkinTheme* Registered, size_t Count) {
  for (size_t I = 0; I < Count; ++I)
    if (Registered[I].Name == Name) return &Registered[I];
  return nullptr;
}
