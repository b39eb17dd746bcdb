#pragma once
// How an address that passed os::open_address's checks leaves the game: the desktop starts the
// opener program (os_opener.cpp), the browser build opens a new tab (web/os_opener.cpp). Only
// os.cpp calls this.
#include <string>

namespace engine::os::detail {

// Hands a checked https address to the system; false, with a log line, when that failed.
// `program` is the opener program of the desktop (the browser build has none and ignores it).
bool hand_to_opener(const std::string& address, const std::string& program);

}  // namespace engine::os::detail
