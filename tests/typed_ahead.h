#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Keys typed together with the answer line, after its Enter, as a person
// types ahead of the program. A terminal echoes keys as it takes them, and
// the program may read the line before them and answer it meanwhile: Linux
// wakes the reader at the line's end and echoes the rest of what was typed
// after, even between the answer's text and its line end, which it writes
// apart. And the pause, which drops what was typed ahead, may drop keys
// before they are echoed. A few keys typed in one write are taken whole
// before the pause can drop anything, so none of them comes after its
// text, nor ends it.

// The screens a terminal may show: `line`, the echo of the answer line,
// then the program's `answer` with `echo` anywhere in it or nowhere, then
// `rest`. The first is the screen in the order the keys were typed.
inline std::vector<std::string> screens_with_keys_typed_ahead(
    const std::string& line, std::string_view echo, std::string_view answer, std::string_view rest)
{
    const std::string in_order = line + std::string(echo) + std::string(answer) + std::string(rest);
    if (echo.empty())
        return {in_order};
    std::vector<std::string> screens{in_order};
    for (std::size_t at = 1; at <= answer.size(); ++at)
        screens.push_back(line + std::string(answer.substr(0, at)) + std::string(echo)
            + std::string(answer.substr(at)) + std::string(rest));
    screens.push_back(line + std::string(answer) + std::string(rest));
    return screens;
}

// Whether `sent` is one of `screens`; if not, it and the first of them.
inline testing::AssertionResult is_one_of(
    const std::string& sent, const std::vector<std::string>& screens)
{
    for (const std::string& screen : screens)
        if (sent == screen)
            return testing::AssertionSuccess();
    testing::AssertionResult differs = testing::AssertionFailure();
    differs << "the terminal shows " << testing::PrintToString(sent) << "\n"
            << "          expected " << testing::PrintToString(screens.front());
    if (screens.size() > 1)
        differs << ", or that with the echo of what was typed ahead later in the answer, or "
                   "without it";
    return differs;
}
