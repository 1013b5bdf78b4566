/*
 * Lets mpv play MIDI files by rendering them with FluidSynth into raw audio. AddMidiProtocol
 * registers a stream protocol, MidiLocation prefixes a file path with it, and MidiStreamOptions
 * tells mpv's rawaudio demuxer the matching sample format. When mpv opens such a location, Open
 * loads FluidSynth on first use through dlopen and builds a settings object, a synth and a player
 * for the file. It hands mpv a TRendering, which Read fills with interleaved 16-bit stereo and
 * Close frees. The function table is resolved once per process and shared, while each open owns
 * its own synth.
 */
#include "MidiStream.h"

#include <dlfcn.h>
#include <fluidsynth.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "MpvHandle.h"

namespace {

constexpr const char* Protocol = "screensaver-midi";
constexpr int SampleRate = 44100;
constexpr int Channels = 2;
// Two channels of two bytes each: 4 bytes per frame.
constexpr int FrameBytes = Channels * 2;  // 16-bit samples

struct TFluidLibrary {
  decltype(&new_fluid_settings) NewSettings;
  decltype(&delete_fluid_settings) DeleteSettings;
  decltype(&fluid_settings_setnum) SetNum;
  decltype(&fluid_settings_setstr) SetStr;
  decltype(&new_fluid_synth) NewSynth;
  decltype(&delete_fluid_synth) DeleteSynth;
  decltype(&fluid_synth_sfload) SoundFontLoad;
  decltype(&fluid_synth_write_s16) WriteS16;
  decltype(&new_fluid_player) NewPlayer;
  decltype(&delete_fluid_player) DeletePlayer;
  decltype(&fluid_player_add) PlayerAdd;
  decltype(&fluid_player_play) PlayerPlay;
  decltype(&fluid_player_get_status) PlayerStatus;
  decltype(&fluid_is_midifile) IsMidiFile;
  decltype(&fluid_set_log_function) SetLogFunction;
};

template <typename T>
bool Resolve(void* Library, const char* Name, T& Function) {
  Function = reinterpret_cast<T>(::dlsym(Library, Name));
  return Function != nullptr;
}

const TFluidLibrary* Load() {
  // Kept for the life of the process, as libmpv is.
  void* Library = ::dlopen("libfluidsynth.so.3", RTLD_NOW | RTLD_LOCAL);
  if (!Library) return nullptr;
  // Static, so the returned pointer stays valid for the whole process.
  static TFluidLibrary Fluid;
  const bool Complete =
      Resolve(Library, "new_fluid_settings", Fluid.NewSettings) &&
      Resolve(Library, "delete_fluid_settings", Fluid.DeleteSettings) &&
      Resolve(Library, "fluid_settings_setnum", Fluid.SetNum) &&
      Resolve(Library, "fluid_settings_setstr", Fluid.SetStr) && Resolve(Library, "new_fluid_synth", Fluid.NewSynth) &&
      Resolve(Library, "delete_fluid_synth", Fluid.DeleteSynth) &&
      Resolve(Library, "fluid_synth_sfload", Fluid.SoundFontLoad) &&
      Resolve(Library, "fluid_synth_write_s16", Fluid.WriteS16) &&
      Resolve(Library, "new_fluid_player", Fluid.NewPlayer) &&
      Resolve(Library, "delete_fluid_player", Fluid.DeletePlayer) &&
      Resolve(Library, "fluid_player_add", Fluid.PlayerAdd) &&
      Resolve(Library, "fluid_player_play", Fluid.PlayerPlay) &&
      Resolve(Library, "fluid_player_get_status", Fluid.PlayerStatus) &&
      Resolve(Library, "fluid_is_midifile", Fluid.IsMidiFile) &&
      Resolve(Library, "fluid_set_log_function", Fluid.SetLogFunction);
  // A library lacking any one function counts as absent, and no MIDI track can open.
  if (!Complete) return nullptr;
  // The synthesizer reports to stderr by default; a bad track is the control's error.
  for (int Level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
    Fluid.SetLogFunction(Level, nullptr, nullptr);
  return &Fluid;
}

const TFluidLibrary* FluidLibrary() {
  // Loaded on the first open only; a missing library is not looked for again.
  static const TFluidLibrary* const Loaded = Load();
  return Loaded;
}

// One track being rendered; mpv reads it on its own thread, one instance per open.
struct TRendering {
  const TFluidLibrary* Fluid;
  fluid_settings_t* Settings = nullptr;
  fluid_synth_t* Synth = nullptr;
  fluid_player_t* Player = nullptr;

  // Frees in reverse order of creation and skips what Open never made, so a partly built track is
  // cleaned up too.
  ~TRendering() {
    if (Player) Fluid->DeletePlayer(Player);
    if (Synth) Fluid->DeleteSynth(Synth);
    if (Settings) Fluid->DeleteSettings(Settings);
  }
};

int64_t Read(void* Cookie, char* Buffer, uint64_t Bytes) {
  auto* Track = static_cast<TRendering*>(Cookie);
  // Once the player stops, returning 0 reports the end of the stream to mpv.
  if (Track->Fluid->PlayerStatus(Track->Player) != FLUID_PLAYER_PLAYING) return 0;
  // At most 4096 frames per call: a request of 65536 bytes gets 16384, and one under 4 bytes gets
  // 0.
  const int Frames = static_cast<int>(std::min<uint64_t>(Bytes / FrameBytes, 4096));
  if (Frames == 0) return 0;
  // Left samples go to offsets 0, 2, 4, … and right samples to 1, 3, 5, … of the same buffer,
  // giving interleaved stereo.
  if (Track->Fluid->WriteS16(Track->Synth, Frames, Buffer, 0, Channels, Buffer, 1, Channels) != FLUID_OK) return -1;
  return static_cast<int64_t>(Frames) * FrameBytes;
}

void Close(void* Cookie) { delete static_cast<TRendering*>(Cookie); }

int Open(void*, char* Uri, mpv_stream_cb_info* Info) {
  const TFluidLibrary* Fluid = FluidLibrary();
  if (!Fluid) return MPV_ERROR_LOADING_FAILED;
  const std::string Prefix = std::string(Protocol) + "://";
  // Only locations built by MidiLocation are accepted; the rest of the URI is the file path.
  if (std::strncmp(Uri, Prefix.c_str(), Prefix.size()) != 0) return MPV_ERROR_LOADING_FAILED;
  const char* Path = Uri + Prefix.size();
  if (!Fluid->IsMidiFile(Path)) return MPV_ERROR_UNKNOWN_FORMAT;
  // Until released below, an early return destroys the track and whatever it had created.
  auto Track = std::make_unique<TRendering>();
  // Set first, because the destructor calls through Fluid.
  Track->Fluid = Fluid;
  Track->Settings = Fluid->NewSettings();
  if (!Track->Settings) return MPV_ERROR_NOMEM;
  Fluid->SetNum(Track->Settings, "synth.sample-rate", SampleRate);
  // The file's tempo follows the samples rendered, not the clock: mpv's reading paces it.
  Fluid->SetStr(Track->Settings, "player.timing-source", "sample");
  Track->Synth = Fluid->NewSynth(Track->Settings);
  if (!Track->Synth || Fluid->SoundFontLoad(Track->Synth, MidiSoundFont, 1) == FLUID_FAILED)
    return MPV_ERROR_LOADING_FAILED;
  Track->Player = Fluid->NewPlayer(Track->Synth);
  if (!Track->Player || Fluid->PlayerAdd(Track->Player, Path) != FLUID_OK || Fluid->PlayerPlay(Track->Player) != FLUID_OK)
    return MPV_ERROR_LOADING_FAILED;
  // mpv now owns the track and hands it back to Close.
  Info->cookie = Track.release();
  Info->read_fn = &Read;
  Info->close_fn = &Close;
  return 0;
}

bool EndsWithNoCase(const std::string& Text, std::string_view Suffix) {
  if (Text.size() < Suffix.size()) return false;
  // Only the text side is lower-cased, so suffixes must be given in lower case: "SONG.MID" matches
  // ".mid".
  return std::equal(Suffix.begin(), Suffix.end(), Text.end() - static_cast<std::ptrdiff_t>(Suffix.size()),
                    [](char A, char B) { return A == (B >= 'A' && B <= 'Z' ? B - 'A' + 'a' : B); });
}

}  // namespace

bool IsMidiName(const std::string& Location) {
  return EndsWithNoCase(Location, ".mid") || EndsWithNoCase(Location, ".midi");
}

std::string MidiLocation(const std::string& Location) { return std::string(Protocol) + "://" + Location; }

std::string MidiStreamOptions() {
  // Gives "demuxer=rawaudio,…rate=44100,…channels=2", the format Read produces.
  return "demuxer=rawaudio,demuxer-rawaudio-format=s16le,demuxer-rawaudio-rate=" + std::to_string(SampleRate) +
         ",demuxer-rawaudio-channels=" + std::to_string(Channels);
}

void AddMidiProtocol(TMpvHandle& Player) { Player.AddProtocol(Protocol, nullptr, &Open); }
