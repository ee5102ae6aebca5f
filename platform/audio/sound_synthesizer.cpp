#include "platform/audio/sound_synthesizer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "platform/log/log.h"

namespace tw {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);
constexpr float kPeak = 0.95f;
constexpr double kMaxSeconds = 60.0;  // a recipe typo must not allocate minutes of audio
// Every note of a recipe together may sound this long: a typo must not take minutes to render.
constexpr double kMaxNoteSeconds = 600.0;
constexpr float kMaxFreq = 22050;
constexpr float kMaxBeats = 1024;  // one note's length
constexpr double kDronePreroll = 1.0;

enum class Wave { Sine, Square, Triangle, Saw, Noise };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

struct Envelope {
  float attack = 0.005f, decay = 0.05f, sustain = 0.7f, release = 0.05f;

  float Held(float t) const {
    if (t < attack) return t / attack;
    if (t < attack + decay) {
      const float x = (t - attack) / decay;
      return 1.0f - (1.0f - sustain) * (1.0f - (1.0f - x) * (1.0f - x));
    }
    return sustain;
  }
  float At(float t, float noteOn) const {
    if (t < noteOn) return Held(t);
    const float r = (t - noteOn) / std::max(release, 1e-4f);
    if (r >= 1) return 0;
    return Held(noteOn) * (1 - r) * (1 - r);
  }
};

struct Layer {
  Wave wave = Wave::Sine;
  float volume = 0.5f;
  float duty = 0.5f;
  float vibratoRate = 0, vibratoDepth = 0;
  float sweep = 1;  // end frequency / start frequency
  FilterType filter = FilterType::None;
  float cutoff = 2000, cutoffEnd = 2000, q = 0.707f;
  uint32_t seed = 1;
  Envelope envelope;
};

struct Note {
  double start;  // seconds
  float on;      // seconds sounding before release
  float freq;
};

// A state-variable filter (trapezoidal form): stable under fast cutoff sweeps.
struct Svf {
  float ic1 = 0, ic2 = 0;
  float Process(float v0, float cutoff, float q, FilterType type) {
    const float g = std::tan(kPi * std::clamp(cutoff, 20.0f, kRate * 0.45f) / kRate);
    const float k = 1.0f / std::max(q, 0.1f);
    const float a1 = 1.0f / (1.0f + g * (g + k));
    const float a2 = g * a1, a3 = g * a2;
    const float v3 = v0 - ic2;
    const float v1 = a1 * ic1 + a2 * v3;
    const float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    switch (type) {
      case FilterType::Lowpass:
        return v2;
      case FilterType::Highpass:
        return v0 - k * v1 - v2;
      case FilterType::Bandpass:
        return v1;
      case FilterType::None:
        break;
    }
    return v0;
  }
};

// Band-limits the jumps of square and saw waves, which would otherwise alias into a harsh buzz.
float PolyBlep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

struct Random {
  uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1 << 23) - 1.0f;
  }
};

std::optional<Wave> ParseWave(const std::string& name) {
  if (name == "sine") return Wave::Sine;
  if (name == "square") return Wave::Square;
  if (name == "triangle") return Wave::Triangle;
  if (name == "saw") return Wave::Saw;
  if (name == "noise") return Wave::Noise;
  return std::nullopt;
}

// Adds at most `limit` samples of `note` to `out`; answers how many it rendered. The reader keeps
// every time finite and within a few hours, so the counts below fit.
long long RenderNote(std::vector<float>& out, bool wrap, const Layer& layer, const Note& note, long long limit) {
  const Envelope& env = layer.envelope;
  const float total = note.on + env.release;
  const auto count = std::min(limit, static_cast<long long>(std::ceil(static_cast<double>(total) * kRate)));
  const auto first = static_cast<long long>(std::llround(note.start * kRate));
  const auto size = static_cast<long long>(out.size());
  if (size == 0) return 0;
  Svf svf;
  Random random{layer.seed * 2654435761u + static_cast<uint32_t>(first)};
  float phase = 0, held = 0;
  long long i = 0;
  for (; i < count; ++i) {
    long long index = first + i;
    if (wrap)
      index = ((index % size) + size) % size;
    else if (index >= size)
      break;
    const float t = static_cast<float>(i) / kRate;
    const float progress = total > 0 ? t / total : 0;
    float freq = note.freq * std::pow(layer.sweep, progress);
    if (layer.vibratoDepth != 0)
      freq *= std::exp2(layer.vibratoDepth * std::sin(2 * kPi * layer.vibratoRate * t) / 12.0f);
    const float dt = std::clamp(freq / kRate, 0.0f, 0.5f);
    float s = 0;
    switch (layer.wave) {
      case Wave::Sine:
        s = std::sin(2 * kPi * phase);
        break;
      case Wave::Triangle:
        s = 1.0f - 4.0f * std::fabs(phase - 0.5f);
        break;
      case Wave::Saw:
        s = 2 * phase - 1 - PolyBlep(phase, dt);
        break;
      case Wave::Square: {
        const float shifted = std::fmod(phase + 1 - layer.duty, 1.0f);
        s = (phase < layer.duty ? 1.0f : -1.0f) + PolyBlep(phase, dt) - PolyBlep(shifted, dt);
        break;
      }
      case Wave::Noise:
        // With a frequency, noise is sampled and held at that rate: a grainier, pitched hiss.
        if (freq <= 0 || phase + dt >= 1.0f || i == 0) held = random.Next();
        s = held;
        break;
    }
    phase += dt;
    if (phase >= 1) phase -= 1;
    if (layer.filter != FilterType::None) {
      const float cutoff = layer.cutoff * std::pow(layer.cutoffEnd / layer.cutoff, progress);
      s = svf.Process(s, cutoff, layer.q, layer.filter);
    }
    // Before the clip begins is warm-up: it shapes the oscillator and filter, not the output.
    if (index >= 0) out[static_cast<std::size_t>(index)] += s * layer.volume * env.At(t, note.on);
  }
  return i;
}

struct Plan {
  Layer layer;
  std::vector<Note> notes;
  bool hold = false;       // a drone that sounds through the whole loop
  double sequenceEnd = 0;  // where a looping recipe's sequence returns to its start
};

// The number `value`, or `fallback` when it is none or not finite, kept within [least, most].
float ReadNumber(const JsonValue& value, float fallback, float least, float most) {
  const float number = value.AsFloat(fallback);
  return std::clamp(std::isfinite(number) ? number : fallback, least, most);
}

// Reads one layer; nullopt (with a log line) when it cannot be played. Every number is kept
// finite and within what can be heard, so rendering never meets an infinity or a NaN.
std::optional<Plan> ReadLayer(const JsonValue& json, float beatSeconds, std::string_view clip, int index) {
  Plan plan;
  Layer& l = plan.layer;
  const auto wave = ParseWave(json["wave"].AsString("sine"));
  if (!wave) {
    Log::Warning("Sound ", clip, ": layer ", index, " has unknown wave '", json["wave"].AsString(), "'");
    return std::nullopt;
  }
  l.wave = *wave;
  const float seconds = static_cast<float>(kMaxSeconds);
  l.volume = ReadNumber(json["volume"], 0.5f, 0.0f, 4.0f);
  l.duty = ReadNumber(json["duty"], 0.5f, 0.05f, 0.95f);
  l.vibratoRate = ReadNumber(json["vibrato"]["rate"], 0, 0, 100);
  l.vibratoDepth = ReadNumber(json["vibrato"]["depth"], 0, -24, 24);
  l.seed = static_cast<uint32_t>(json["seed"].AsInt(index + 1));
  const JsonValue& e = json["envelope"];
  l.envelope.attack = ReadNumber(e["attack"], l.envelope.attack, 1e-4f, seconds);
  l.envelope.decay = ReadNumber(e["decay"], l.envelope.decay, 1e-4f, seconds);
  l.envelope.sustain = ReadNumber(e["sustain"], l.envelope.sustain, 0.0f, 1.0f);
  l.envelope.release = ReadNumber(e["release"], l.envelope.release, 1e-4f, seconds);
  const JsonValue& f = json["filter"];
  if (f.IsObject()) {
    const std::string type = f["type"].AsString("lowpass");
    l.filter = type == "highpass"   ? FilterType::Highpass
               : type == "bandpass" ? FilterType::Bandpass
                                    : FilterType::Lowpass;
    l.cutoff = ReadNumber(f["cutoff"], 2000, 20.0f, kMaxFreq);
    l.cutoffEnd = ReadNumber(f["cutoffEnd"], l.cutoff, 20.0f, kMaxFreq);
    l.q = ReadNumber(f["q"], 0.707f, 0.1f, 100);
  }
  plan.hold = json["hold"].AsBool(false);
  const float baseFreq = ReadNumber(json["freq"], 440, 0, kMaxFreq);
  const float start = ReadNumber(json["start"], 0, 0, seconds);
  const float transpose = std::exp2(ReadNumber(json["transpose"], 0, -48, 48) / 12.0f);

  if (!json["notes"].IsString()) {
    const float duration = ReadNumber(json["duration"], 0.1f, 0, seconds);
    if (json["freqEnd"].IsNumber() && baseFreq > 0) l.sweep = ReadNumber(json["freqEnd"], 1, 1, kMaxFreq) / baseFreq;
    plan.notes.push_back({start, duration, baseFreq * transpose});
    plan.sequenceEnd = start + duration;
    return plan;
  }
  l.sweep = ReadNumber(json["sweep"], 1, 0.01f, 100);
  const float gate = ReadNumber(json["gate"], 0.85f, 0.05f, 1.0f);
  std::istringstream tokens(json["notes"].AsString());
  std::string token;
  double beat = 0;
  while (tokens >> token) {
    const auto colon = token.find(':');
    const std::string pitch = token.substr(0, colon);
    const float beats = colon == std::string::npos ? 1.0f : std::strtof(token.c_str() + colon + 1, nullptr);
    if (!(beats > 0 && beats <= kMaxBeats)) {
      Log::Warning("Sound ", clip, ": layer ", index, " has a bad note length in '", token, "'");
      return std::nullopt;
    }
    if (pitch != "-") {
      // "C4+E4+G4" is a chord: several notes of the same length.
      std::size_t begin = 0;
      while (begin <= pitch.size()) {
        const std::size_t plus = std::min(pitch.find('+', begin), pitch.size());
        const std::string one = pitch.substr(begin, plus - begin);
        const float freq = one == "x" ? baseFreq : NoteFrequency(one);
        if (freq <= 0) {
          Log::Warning("Sound ", clip, ": layer ", index, " has an unknown note '", one, "'");
          return std::nullopt;
        }
        plan.notes.push_back({start + beat * beatSeconds, beats * beatSeconds * gate, freq * transpose});
        begin = plus + 1;
      }
    }
    beat += beats;
  }
  plan.sequenceEnd = start + beat * beatSeconds;
  return plan;
}

}  // namespace

float NoteFrequency(std::string_view note) {
  if (note.size() < 2) return 0;
  static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
  if (letter < 'A' || letter > 'G') return 0;
  int semitone = kSemitone[letter - 'A'];
  std::size_t i = 1;
  if (note[i] == '#') {
    ++semitone;
    ++i;
  } else if (note[i] == 'b') {
    --semitone;
    ++i;
  }
  if (i >= note.size()) return 0;
  int octave = 0;
  bool negative = false;
  if (note[i] == '-') {
    negative = true;
    ++i;
  }
  // Octaves run from -1 to 10 or so: more than two digits is no note (and would overflow).
  if (i >= note.size() || note.size() - i > 2) return 0;
  for (; i < note.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(note[i]))) return 0;
    octave = octave * 10 + (note[i] - '0');
  }
  if (negative) octave = -octave;
  const int midi = (octave + 1) * 12 + semitone;
  return 440.0f * std::exp2(static_cast<float>(midi - 69) / 12.0f);
}

SynthesizedSound SynthesizeSoundSamples(const JsonValue& recipe, std::string_view fallbackName) {
  SynthesizedSound clip;
  clip.name = recipe["name"].AsString(fallbackName);
  clip.loopable = recipe["loop"].AsBool(false);
  const float beatSeconds = 60.0f / ReadNumber(recipe["bpm"], 120, 10.0f, 600.0f);

  std::vector<Plan> plans;
  int index = 0;
  for (const JsonValue& layer : recipe["layers"].Items()) {
    if (auto plan = ReadLayer(layer, beatSeconds, clip.name, index)) plans.push_back(std::move(*plan));
    ++index;
  }

  double length = recipe["length"].AsNumber(0);
  if (!(length > 0)) {
    length = 0;
    for (const Plan& p : plans) {
      if (clip.loopable) {
        length = std::max(length, p.sequenceEnd);
      } else {
        for (const Note& n : p.notes) length = std::max(length, n.start + n.on + p.layer.envelope.release);
      }
    }
  }
  if (!(length > 0)) {
    Log::Warning("Sound ", clip.name, ": nothing to play; using a short silence");
    clip.samples.assign(AudioClip::kSampleRate / 20, 0.0f);
    return clip;
  }
  length = std::min(length, kMaxSeconds);
  clip.samples.assign(static_cast<std::size_t>(std::llround(length * kRate)), 0.0f);
  long long budget = static_cast<long long>(kMaxNoteSeconds * kRate);
  for (const Plan& p : plans) {
    if (clip.loopable && p.hold && !p.notes.empty()) {
      // A drone is rendered as one endless note, begun well before the loop so its envelope
      // and filter have settled: the loop then cuts out a steady stretch with no start in it.
      const Note drone{-kDronePreroll, static_cast<float>(length + 2 * kDronePreroll), p.notes.front().freq};
      budget -= RenderNote(clip.samples, false, p.layer, drone, budget);
      continue;
    }
    for (const Note& n : p.notes) {
      if (budget <= 0) break;
      budget -= RenderNote(clip.samples, clip.loopable, p.layer, n, budget);
    }
  }
  if (budget <= 0) {
    Log::Warning("Sound ", clip.name, ": its notes sound longer than ", kMaxNoteSeconds,
                 " s together; the rest are left out");
  }

  const float gain = ReadNumber(recipe["gain"], 1, 0.0f, 4.0f);
  float peak = 0;
  for (float& s : clip.samples) {
    s *= gain;
    peak = std::max(peak, std::fabs(s));
  }
  if (peak > kPeak) {
    const float scale = kPeak / peak;
    for (float& s : clip.samples) s *= scale;
  }
  if (!clip.loopable) {
    // A recipe cut short by "length" would end on a click without this.
    const std::size_t fade = std::min<std::size_t>(clip.samples.size(), AudioClip::kSampleRate / 200);
    for (std::size_t i = 0; i < fade; ++i) clip.samples[clip.samples.size() - 1 - i] *= static_cast<float>(i) / fade;
  }
  return clip;
}

AudioClip SynthesizeSound(const JsonValue& recipe, std::string_view fallbackName) {
  const SynthesizedSound sound = SynthesizeSoundSamples(recipe, fallbackName);
  AudioClip clip;
  clip.name = sound.name;
  clip.loopable = sound.loopable;
  clip.SetSamples(sound.samples);
  return clip;
}

}  // namespace tw
