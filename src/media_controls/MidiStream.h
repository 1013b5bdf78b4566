// MIDI tracks: FFmpeg has no MIDI decoder, so the controls hand mpv a stream of PCM that a
// General MIDI synthesizer renders from the file while mpv reads it, in real time and
// without a temporary file. The synthesizer library is opened on the first MIDI track.
#pragma once

#include <string>

class TMpvHandle;

// The SoundFont the tracks are rendered with.
inline constexpr const char* MidiSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// True when Location names a MIDI file (.mid or .midi, any letter case).
bool IsMidiName(const std::string& Location);
// The name under which mpv reads the rendered stream of the MIDI file Location.
std::string MidiLocation(const std::string& Location);
// The per-file options that tell mpv what the stream holds.
std::string MidiStreamOptions();
// Registers the stream's protocol with Player.
void AddMidiProtocol(TMpvHandle& Player);
