#include "platform/services/packages.hpp"

// The application-id check, the same on every platform (what is installed is the platform's:
// packages.cpp on the desktop, web/packages.cpp in the browser).

namespace engine::os {
namespace {

constexpr std::size_t kMaxIdBytes = 255;

bool id_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

}  // namespace

bool is_reverse_dns_id(std::string_view id) {
    if (id.empty() || id.size() > kMaxIdBytes) return false;
    int parts = 0;
    std::size_t part_len = 0;
    for (char c : id) {
        if (c == '.') {
            if (part_len == 0) return false;
            ++parts;
            part_len = 0;
        } else if (id_char(c)) {
            ++part_len;
        } else {
            return false;
        }
    }
    if (part_len == 0) return false;
    return parts + 1 >= 2;
}

}  // namespace engine::os
