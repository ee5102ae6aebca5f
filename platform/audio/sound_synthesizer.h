#pragma once
// Builds clips from small sound recipes (assets/sounds/*.json), so the game ships no recorded audio.
//
// A recipe: {"name": "coin", "gain": 0.8, "bpm": 120, "length": 8.0, "loop": false, "layers": [LAYER...]}
// A layer is one tone, or a note sequence played with the same settings:
//   {"wave": "sine|square|triangle|saw|noise", "start": 0.0, "duration": 0.1, "volume": 0.5,
//    "freq": 880, "freqEnd": 1320,                 (exponential sweep over the whole note)
//    "envelope": {"attack": 0.005, "decay": 0.05, "sustain": 0.6, "release": 0.1},
//    "duty": 0.5, "vibrato": {"rate": 6, "depth": 0.3},  (depth in semitones)
//    "filter": {"type": "lowpass|highpass|bandpass", "cutoff": 2000, "cutoffEnd": 400, "q": 0.7},
//    "seed": 7, "hold": true,                     (in a loop: a drone sounding throughout)
//    "notes": "C5:1 E5:0.5 -:0.5 G5:2", "gate": 0.85, "sweep": 0.5, "transpose": 12}
// Note lengths are in beats at the recipe's bpm ("-" rests, "x" plays the layer's freq); each note
// sounds for gate x its length, then releases. "start" and "duration" are seconds. A looping recipe
// wraps release tails round to the start, so the loop point is seamless; its length is "length" or
// else the end of its longest sequence. The mix is scaled down if it would pass 0.95.

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/data/json.h"

namespace tw {

/// A recipe's sound as synthesised, before it is stored in 16 bits.
struct SynthesizedSound {
  std::string name;
  std::vector<float> samples;  // mono, within [-0.95, 0.95]
  bool loopable = false;

  double Duration() const { return static_cast<double>(samples.size()) / AudioClip::kSampleRate; }
};

/// The sound of `recipe`, named by its "name" or else `fallbackName`. Unusable layers are skipped
/// with a log line; a recipe with nothing usable gives a short silence.
SynthesizedSound SynthesizeSoundSamples(const JsonValue& recipe, std::string_view fallbackName);
/// The same sound as a clip: every sample the nearest 16-bit step to the synthesised one.
AudioClip SynthesizeSound(const JsonValue& recipe, std::string_view fallbackName);

/// Frequency in Hz of a note name such as "A4" (440), "C#5" or "Eb3"; 0 when it is not a note.
float NoteFrequency(std::string_view note);

}  // namespace tw
