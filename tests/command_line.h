#pragma once

#include <string>
#include <string_view>

// What the program's options answer, as it writes it.

#ifdef _WIN32
inline constexpr std::string_view usage_text
    = "Usage: digit_swap [--help | --version | /?]\n"
      "Asks for a number from 10000 to 99999 and writes it back with its second\n"
      "and fourth digits swapped.\n"
      "\n"
      "  --help, /?  show this help and exit\n"
      "  --version   show the version and exit\n"
      "\n"
      "An option works only alone; anything else on the command line is ignored.\n";
#else
inline constexpr std::string_view usage_text
    = "Usage: digit_swap [--help | --version]\n"
      "Asks for a number from 10000 to 99999 and writes it back with its second\n"
      "and fourth digits swapped.\n"
      "\n"
      "  --help     show this help and exit\n"
      "  --version  show the version and exit\n"
      "\n"
      "An option works only alone; anything else on the command line is ignored.\n";
#endif

// The project's version, as the build hands it to the tests.
inline const std::string version_line = std::string("digit_swap ") + DIGIT_SWAP_VERSION + "\n";
