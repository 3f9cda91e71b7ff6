#include "engine/audio/SoundBank.h"

#include <functional>
#include <initializer_list>
#include <unordered_map>

#include "engine/audio/Synth.h"

namespace engine {
namespace {

constexpr int kRate = AudioClip::kFrequency;

struct Recipe {
  const char* key;
  bool loop;
  std::vector<float> (*make)();
};

// Note frequencies used below.
constexpr float C5 = 523.25f, E5 = 659.25f, G5 = 783.99f, C6 = 1046.5f, B5 = 987.77f, E6 = 1318.5f,
                A4 = 440.0f, F4 = 349.23f, D4 = 293.66f;

std::vector<float> Button() {
  Synth s(0.08f, kRate);
  s.Tone(0, 0.08f, 1400, 900, 0.6f, 0.002f, 0.018f);
  s.Noise(0, 0.015f, 5000, 0.25f, 0.001f, 0.004f);
  s.Normalize(0.45f);
  return s.Take();
}

std::vector<float> PickUp() {
  Synth s(0.14f, kRate);
  s.Tone(0, 0.14f, 620, 1050, 0.7f, 0.004f, 0.06f, 0.25f);
  s.Normalize(0.45f);
  return s.Take();
}

std::vector<float> PutDown() {
  Synth s(0.14f, kRate);
  s.Tone(0, 0.14f, 760, 420, 0.7f, 0.004f, 0.05f, 0.2f);
  s.Noise(0, 0.03f, 900, 0.4f, 0.001f, 0.012f);
  s.Normalize(0.42f);
  return s.Take();
}

std::vector<float> Coin() {
  Synth s(0.36f, kRate);
  s.Tone(0, 0.07f, B5, B5, 0.6f, 0.002f, 0.2f, 0.15f);
  s.Tone(0.065f, 0.295f, E6, E6, 0.6f, 0.002f, 0.09f, 0.15f);
  s.Normalize(0.42f);
  return s.Take();
}

// Notes struck one after another, each ringing on to the end; `bend` sags each note.
std::vector<float> Arpeggio(std::initializer_list<float> notes, float spacing, float length,
                            float bend, float overtone, float peak) {
  Synth s(length, kRate);
  float at = 0;
  for (float f : notes) {
    s.Tone(at, length - at, f, f * bend, 0.5f, 0.006f, 0.19f, overtone);
    at += spacing;
  }
  s.Normalize(peak);
  return s.Take();
}

// A rising major arpeggio that rings into a chord.
std::vector<float> Purchase() {
  return Arpeggio({C5, E5, G5, C6}, 0.07f, 0.56f, 1, 0.2f, 0.5f);
}

std::vector<float> Wrapping() {
  // Paper rustle: three soft noise swishes.
  Synth s(0.45f, kRate);
  s.Noise(0.00f, 0.14f, 3500, 0.8f, 0.03f, 0.05f);
  s.Noise(0.15f, 0.13f, 4200, 0.7f, 0.03f, 0.045f);
  s.Noise(0.29f, 0.16f, 3000, 0.8f, 0.03f, 0.06f);
  s.Normalize(0.4f);
  return s.Take();
}

std::vector<float> Pump() {
  // A low mechanical whoosh, two strokes per loop; the tremolo rate fits the loop exactly.
  const float loop = 0.6f, fade = 0.05f;
  Synth s(loop + fade, kRate);
  s.Noise(0, loop + fade, 500, 1.0f, 0.0f, 0.0f);
  s.Tone(0, loop + fade, 110, 110, 0.35f, 0.0f, 0.0f, 0.3f);
  s.Tremolo(2 / loop, 0.8f);
  s.MakeLoopable(fade);
  s.Normalize(0.32f);
  return s.Take();
}

std::vector<float> Footsteps() {
  // Two soft thumps per loop, each fully decayed before the next, so it repeats cleanly.
  Synth s(0.5f, kRate);
  for (float at : {0.0f, 0.25f}) {
    s.Noise(at, 0.09f, 700, 0.9f, 0.003f, 0.025f);
    s.Tone(at, 0.09f, 95, 70, 0.5f, 0.003f, 0.03f);
  }
  s.Normalize(0.3f);
  return s.Take();
}

std::vector<float> Win() {
  return Arpeggio({G5, C6, E6}, 0.1f, 0.6f, 1, 0.2f, 0.5f);
}

// Falling minor steps, each sagging a little: a gentle "not quite".
std::vector<float> Lose() {
  return Arpeggio({A4, F4, D4}, 0.14f, 0.6f, 0.98f, 0.1f, 0.45f);
}

const Recipe kRecipes[] = {
    {"button", false, Button}, {"pickup", false, PickUp},      {"putdown", false, PutDown},
    {"coin", false, Coin},     {"purchase", false, Purchase},  {"wrapping", false, Wrapping},
    {"pump", true, Pump},      {"footsteps", true, Footsteps}, {"win", false, Win},
    {"lose", false, Lose},
};

// The game's preset keys, each naming one of the clips above.
const std::pair<const char*, const char*> kAliases[] = {
    {"ButtonPress_Sound", "button"}, {"CollectObject_Sound", "pickup"}, {"Money_Sound", "coin"},
    {"Buy_Sound", "purchase"},       {"Wrapping_Sound", "wrapping"},    {"Pomp_Sound", "pump"},
};

const Recipe* RecipeOf(const std::string& key) {
  std::string name = key;
  for (auto& [alias, target] : kAliases)
    if (key == alias) name = target;
  for (auto& r : kRecipes)
    if (name == r.key) return &r;
  return nullptr;
}

}  // namespace

std::shared_ptr<const AudioClip> SoundBank::Get(const std::string& key) {
  static std::unordered_map<const Recipe*, std::shared_ptr<const AudioClip>> made;
  const Recipe* recipe = RecipeOf(key);
  if (!recipe) return nullptr;
  auto& clip = made[recipe];
  if (!clip) clip = Make(recipe->key);
  return clip;
}

std::shared_ptr<AudioClip> SoundBank::Make(const std::string& key) {
  const Recipe* recipe = RecipeOf(key);
  return recipe ? AudioClip::FromSamples(recipe->key, recipe->make(), recipe->loop) : nullptr;
}

bool SoundBank::Has(const std::string& key) {
  return RecipeOf(key) != nullptr;
}

const std::vector<std::string>& SoundBank::Keys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> out;
    for (auto& r : kRecipes) out.push_back(r.key);
    for (auto& [alias, _] : kAliases) out.push_back(alias);
    return out;
  }();
  return keys;
}

}  // namespace engine
