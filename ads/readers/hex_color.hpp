#pragma once
// Colours written as hexadecimal text in the house-ad catalogue ("BgColor" + i): "#FF8000",
// "0xFF8000", "FF8000", and with a fourth pair for alpha, "FF800080".
//
//   std::string why;
//   if (auto c = house_ads::hex_to_color("#FF8000", &why)) panel.color = ...;
//
// Every "0x" and then every "#" is taken out; characters 0-1, 2-3 and 4-5 are red, green and
// blue; characters 6-7 are alpha when exactly eight characters are left, else alpha is 255. A
// pair may have white space around its digit ("F " reads as 0x0F), nothing else.
//
// Pure text work with no engine or game header, so the fuzzer can feed it anything.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace house_ads {

// A colour of 8 bits a channel, straight alpha.
struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba8&) const = default;
};

// The colour the text names, or nothing (and the reason in `error` when given) when it has fewer
// than six characters left or a pair is not a hexadecimal byte.
std::optional<Rgba8> hex_to_color(std::string_view text, std::string* error = nullptr);

}  // namespace house_ads
