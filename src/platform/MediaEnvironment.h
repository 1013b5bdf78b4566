// Settings that tests and packaging give the media controls through the environment.
#pragma once

#include <string>
#include <string_view>

// True when SCREENSAVER_NO_CONTROLS (a comma-separated list such as "flash,real,wmp",
// case-insensitive) names the control Name: its probe must fail.
bool MediaControlDisabled(std::string_view Name);

// SCREENSAVER_MPV_VO: the video output every player handle uses ("null" in headless
// tests); empty for the player's own choice.
std::string MpvVideoOutput();

// SCREENSAVER_MPV_AO: the audio output every player handle uses; empty for the player's
// own choice.
std::string MpvAudioOutput();
