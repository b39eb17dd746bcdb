// Feeds arbitrary bytes to the settings reader: it must never crash, and whatever it accepts must
// come back unchanged through the writer and the reader again; the same holds of what the
// salvaging reader keeps of it. The bytes are tried as a whole
// file and as a body under a correct header, so the fuzzer gets past the checksum.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/services/settings.hpp"

namespace {

std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int i = 0; i < 8; ++i) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// Every entry ends its line and no quoted string holds a raw newline, so lines count entries.
std::string with_header(std::string_view body) {
    std::size_t lines = 0;
    for (char c : body) lines += c == '\n';
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(crc32(body)));
    return "cakesettings 1 " + std::to_string(lines) + " " + std::to_string(body.size()) + " " +
           crc + "\n" + std::string(body);
}

// What the browser build salvages of damaged text: never a crash, and what it keeps reads back
// whole through the writer and the strict reader. Good text salvages to what parse reads.
void check_salvage(std::string_view bytes) {
    auto salvaged = engine::Settings::salvage(bytes);
    if (auto strict = engine::Settings::parse(bytes)) {
        if (!salvaged || *salvaged != *strict) std::abort();
    }
    if (!salvaged) return;
    auto again = engine::Settings::parse(engine::Settings::serialise(*salvaged));
    if (!again || *again != *salvaged) std::abort();
}

void check(std::string_view bytes) {
    check_salvage(bytes);
    auto first = engine::Settings::parse(bytes);
    if (!first) return;
    const std::string written = engine::Settings::serialise(*first);
    auto second = engine::Settings::parse(written);
    if (!second || *second != *first) std::abort();
    // The writer is canonical: writing what it read gives the same bytes again.
    if (engine::Settings::serialise(*second) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check(bytes);
    check(with_header(bytes));
    return 0;
}
