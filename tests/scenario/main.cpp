// quendle-scenario FILE...: runs each scenario file on a fresh headless form
// and exits non-zero when any expectation fails or any line is malformed.
#include <iostream>

#include "scenario.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: quendle-scenario FILE...\n";
        return 2;
    }
    int passed = 0;
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        if (quendle::scenario::RunFile(argv[i], std::cout))
            ++passed;
        else
            ++failed;
    }
    std::cout << passed << " passed, " << failed << " failed\n";
    return failed == 0 ? 0 : 1;
}
