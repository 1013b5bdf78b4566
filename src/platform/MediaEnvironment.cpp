/*
 * Reads the media controls' settings from the environment; an unset variable reads as empty.
 */
#include "MediaEnvironment.h"

#include <algorithm>
#include <cstdlib>

namespace {

std::string Variable(const char* Name) {
  const char* Value = std::getenv(Name);
  return Value ? Value : "";
}

bool SameLetters(std::string_view A, std::string_view B) {
  // Folds only ASCII capitals and compares every other byte as it is; ranges::equal also requires
  // equal lengths.
  const auto Lower = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; };
  return std::ranges::equal(A, B, [&](char X, char Y) { return Lower(X) == Lower(Y); });
}

std::string_view Trimmed(std::string_view Text) {
  while (!Text.empty() && Text.front() == ' ') Text.remove_prefix(1);
  while (!Text.empty() && Text.back() == ' ') Text.remove_suffix(1);
  return Text;
}

}  // namespace

bool MediaControlDisabled(std::string_view Name) {
  const std::string List = Variable("SCREENSAVER_NO_CONTROLS");
  std::string_view Rest = List;
  while (!Rest.empty()) {
    const size_t Comma = Rest.find(',');
    // For "flash, real" the pieces are "flash" and "real" once spaces are trimmed; npos as the
    // length takes the last piece whole.
    if (SameLetters(Trimmed(Rest.substr(0, Comma)), Name)) return true;
    if (Comma == std::string_view::npos) break;
    Rest.remove_prefix(Comma + 1);
  }
  return false;
}

std::string MpvVideoOutput() { return Variable("SCREENSAVER_MPV_VO"); }

std::string MpvAudioOutput() { return Variable("SCREENSAVER_MPV_AO"); }
