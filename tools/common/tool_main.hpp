#pragma once
// The shared start of the asset tools: parse the command line, run, and turn an escaped
// exception into one error line and exit status 1 (64 for a bad command line).
#include <signal.h>

#include <exception>
#include <iostream>

namespace tools {

template <class Parse, class Run, class Usage>
int tool_main(const char* name, int argc, char** argv, Parse parse, Run run, Usage usage) {
    signal(SIGPIPE, SIG_IGN);
    auto opt = parse(argc, argv);
    if (!opt) {
        usage();
        return 64;
    }
    try {
        return run(*opt);
    } catch (const std::exception& e) {
        std::cerr << name << ": error: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace tools
