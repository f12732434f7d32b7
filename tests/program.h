#pragma once

#include <cstdlib>
#include <string>

// The program the tests run: the one just built, or the one that
// DIGIT_SWAP_TEST_PROGRAM names, such as the copy a package holds.
inline const std::string& program_under_test()
{
    static const std::string program = [] {
        const char* named = std::getenv("DIGIT_SWAP_TEST_PROGRAM");
        return std::string(named != nullptr && *named != '\0' ? named : DIGIT_SWAP_PROGRAM);
    }();
    return program;
}
