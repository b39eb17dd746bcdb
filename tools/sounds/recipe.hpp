#pragma once
// Sound recipes: small text files that say which tones, noises and spoken words make a sound and
// what is done to the mix. The format is described in tools/README.md.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// One layer of a sound; layers are mixed, each starting after its own delay.
struct Layer {
    enum class Kind { Tone, Noise, Speech } kind = Kind::Tone;
    std::string wave = "sine";        // tone: sine, square, triangle, sawtooth, trapezium
    double from_hz = 440, to_hz = 0;  // to_hz > 0: a chirp from from_hz to to_hz
    std::string sweep = "linear";     // chirp shape: linear or exp
    std::string color = "white";      // noise: white, pink, brown
    double length_s = 0;              // tone and noise
    std::string text;                 // speech: the words, given to espeak-ng on standard input
    std::string voice = "en-us+f3";
    double pitch = 50, speed_wpm = 160;  // espeak-ng pitch 0..99, words per minute
    double volume = 1, delay_s = 0, fade_in_s = 0, fade_out_s = 0;
    double lowpass_hz = 0, highpass_hz = 0;  // 0: none
};

// One effect on the whole mix, applied in the order written.
struct Effect {
    enum class Kind { FadeIn, FadeOut, Gain, Normalize, Pitch, Reverb, Tail, Lowpass, Highpass };
    Kind kind = Kind::Gain;
    double value = 0;
};

struct Recipe {
    std::vector<Layer> layers;
    std::vector<Effect> effects;
};

// A problem at a line of a recipe.
struct RecipeError {
    int line = 0;
    std::string message;
};

// Reads a recipe; on the first mistake fills error and returns nullopt. warnings get lines about
// things that work but go against the house sound rules (nothing shrill above 4 kHz).
std::optional<Recipe> parse_recipe(std::string_view text, RecipeError& error,
                                   std::vector<RecipeError>& warnings);

// Renders a recipe to a 16-bit 44100 Hz mono WAV at output, using work_dir for the layers.
// Runs sox and espeak-ng from argument vectors only. On failure fills error.
bool render_recipe(const Recipe& recipe, const std::filesystem::path& work_dir,
                   const std::filesystem::path& output, std::string& error);

}  // namespace tools
