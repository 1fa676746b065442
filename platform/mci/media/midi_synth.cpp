// Standard MIDI files played by FluidSynth with a General MIDI sound font.
#include <fluidsynth.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "mci/media/media_parts.h"
#include "mci/midi_timing.h"

namespace win::mci::media {

namespace {

// FluidSynth renders in blocks of this many frames.
constexpr int kFirstBlockFrames = 64;

void QuietenFluidSynth() {
  static const bool done = [] {
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, nullptr, nullptr);
    return true;
  }();
  (void)done;
}

fluid_settings_t* NewSettings() {
  fluid_settings_t* settings = new_fluid_settings();
  if (!settings) return nullptr;
  // The player follows the sound rendered, not the wall clock: the
  // mixer decides when that sound is due.
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  fluid_settings_setnum(settings, "synth.sample-rate", kOutputRate);
  fluid_settings_setint(settings, "synth.cpu-cores", 1);
  return settings;
}

// Reading a General MIDI sound font takes longer than most songs take to
// render, so each font is read once: a keeper synthesizer, never played,
// holds it for the rest of the run, and every open lends it to a
// synthesizer of its own, whose channels, voices and effects start fresh.
fluid_sfont_t* SharedSoundFont(const std::string& path) {
  struct Kept {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* keeper = nullptr;
    fluid_sfont_t* font = nullptr;
  };
  // Never destroyed: a song closed while the program exits still gives its
  // font back to a live keeper.
  static auto& kept = *new std::map<std::string, Kept>;
  Kept& k = kept[path];
  if (k.font) return k.font;
  if (!k.settings) k.settings = NewSettings();
  if (k.settings && !k.keeper) k.keeper = new_fluid_synth(k.settings);
  if (!k.keeper) return nullptr;
  const int id = fluid_synth_sfload(k.keeper, path.c_str(), 0);
  if (id != FLUID_FAILED) k.font = fluid_synth_get_sfont_by_id(k.keeper, id);
  return k.font;
}

class MidiSource : public AudioSource {
 public:
  MidiSource(std::vector<char> bytes, MidiTiming timing) : bytes_(std::move(bytes)), timing_(timing) {}
  ~MidiSource() override {
    if (player_) {
      fluid_player_stop(player_);
      delete_fluid_player(player_);
    }
    if (synth_) {
      // The font is the keeper's: taken out before the synthesizer goes,
      // which would free it.
      if (font_) fluid_synth_remove_sfont(synth_, font_);
      delete_fluid_synth(synth_);
    }
    if (settings_) delete_fluid_settings(settings_);
  }

  bool Start(const std::string& font) {
    font_ = SharedSoundFont(font);
    if (!font_) return false;
    settings_ = NewSettings();
    if (!settings_) return false;
    synth_ = new_fluid_synth(settings_);
    if (!synth_ || fluid_synth_add_sfont(synth_, font_) == FLUID_FAILED) return false;
    length_ = timing_.LengthMicros() * kOutputRate / 1000000;
    return Restart();
  }

  std::int64_t LengthFrames() const override { return length_; }

  bool Seek(std::int64_t frame) override {
    if (frame == cursor_) return true;
    if (!Restart()) return false;
    if (frame > 0) {
      // The player reads the file in its first block and refuses a seek
      // before that: one block is rendered (and dropped) first.
      std::int16_t block[2 * kFirstBlockFrames];
      fluid_synth_write_s16(synth_, kFirstBlockFrames, block, 0, kOutputChannels, block, 1, kOutputChannels);
      const std::int64_t tick = timing_.TickAt(frame * 1000000 / kOutputRate);
      if (tick > 0x7FFFFFFF || fluid_player_seek(player_, static_cast<int>(tick)) == FLUID_FAILED) return false;
    }
    cursor_ = frame;
    return true;
  }

  std::size_t Read(std::int16_t* out, std::size_t frames) override {
    const std::int64_t left = length_ - cursor_;
    if (left <= 0) return 0;
    const int n = static_cast<int>(
        std::min<std::int64_t>(left, static_cast<std::int64_t>(std::min<std::size_t>(frames, 1 << 20))));
    if (fluid_synth_write_s16(synth_, n, out, 0, kOutputChannels, out, 1, kOutputChannels) != FLUID_OK) return 0;
    cursor_ += n;
    return static_cast<std::size_t>(n);
  }

 private:
  bool Restart() {
    if (player_) {
      fluid_player_stop(player_);
      delete_fluid_player(player_);
      player_ = nullptr;
    }
    fluid_synth_system_reset(synth_);
    player_ = new_fluid_player(synth_);
    if (!player_) return false;
    if (fluid_player_add_mem(player_, bytes_.data(), bytes_.size()) != FLUID_OK) return false;
    if (fluid_player_play(player_) != FLUID_OK) return false;
    cursor_ = 0;
    return true;
  }

  std::vector<char> bytes_;
  MidiTiming timing_;
  fluid_sfont_t* font_ = nullptr;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  fluid_player_t* player_ = nullptr;
  std::int64_t length_ = 0;
  std::int64_t cursor_ = 0;
};

}  // namespace

std::unique_ptr<AudioSource> OpenMidiSynth(std::vector<char> bytes, const std::string& soundFont) {
  QuietenFluidSynth();
  const auto timing = MidiTiming::Read(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  if (!timing) return nullptr;
  auto source = std::make_unique<MidiSource>(std::move(bytes), *timing);
  if (!source->Start(soundFont)) return nullptr;
  return source;
}

}  // namespace win::mci::media
