// The program on a terminal of its own, with the test as the person at the
// keyboard, wherever it is built: the prompt alone on the screen, the answer
// typed on its line, the answer line, and the pause waiting until one key
// ends it. The screen is compared as a person sees it.

#include "dialogues.h"
#include "screen.h"
#include "terminal.h"
#ifdef _WIN32
#include "run_program.h"
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

namespace {

using namespace std::chrono_literals;

#ifdef _WIN32
// The command processor's own "pause", in this system's words.
std::string shown_at_the_pause() { return command_processor_pause_text(); }
#else
std::string shown_at_the_pause() { return std::string(pause_text); }
#endif

// Whether what the terminal was sent shows `screen` at its end.
auto showing(const std::string& screen)
{
    return [screen](const std::string& sent) { return ends_with(render(sent), screen); };
}

struct KeyboardSession {
    const char* name;
    const char* typed; // the answer line, before Enter
    const char* key; // pressed at the pause
    std::string_view answer; // as written, before the terminal's CR LF
    const char* rest_of_key = ""; // the key's last bytes, when a slow line parts them
};

class KeyboardDialogue : public testing::TestWithParam<KeyboardSession> { };

TEST_P(KeyboardDialogue, ShowsTheAnswerAndWaitsForOneKey)
{
    if (const std::string why = Terminal::missing(); !why.empty())
        GTEST_SKIP() << why;
    const KeyboardSession& s = GetParam();
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    EXPECT_EQ(render(terminal.output_once(showing(std::string(prompt)))), prompt);
#ifndef _WIN32
    const termios before = terminal.settings();
#endif

    // The terminal echoes the answer, and Enter ends its line.
    terminal.type(std::string(s.typed) + "\r");
    const std::string at_the_pause = render(
        std::string(prompt) + s.typed + "\r\n" + with_crlf(s.answer) + shown_at_the_pause());
    EXPECT_EQ(render(terminal.output_once(showing(at_the_pause))), at_the_pause);
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(terminal.still_running()) << "the pause did not wait for a key";

    terminal.type(s.key);
    if (*s.rest_of_key != '\0') {
        std::this_thread::sleep_for(30ms);
        terminal.type(s.rest_of_key);
    }
    EXPECT_EQ(terminal.exit_status(), 0);
#ifndef _WIN32
    // The terminal as it was, none of the key left for the next program,
    // nothing echoed and the line ended.
    EXPECT_TRUE(same_settings(terminal.settings(), before));
    EXPECT_EQ(terminal.left_to_read(), "") << "part of the key was left for the next program";
    EXPECT_EQ(terminal.output_at_end(),
        std::string(prompt) + s.typed + "\r\n" + with_crlf(s.answer) + std::string(pause_text)
            + "\r\n");
#else
    EXPECT_EQ(render(terminal.output_at_end()), at_the_pause);
#endif
}

const KeyboardSession sessions[] = {
    {"accepted_number", "12345", "x", " New Number=14325\n"},
    {"error_line", "abc", "x", error_line},
    // The rest of the answer line is no key press.
    {"trailing_text", "12345 678", "x", " New Number=14325\n"},
#ifndef _WIN32
    // Control keys are keys too.
    {"ctrl_c", "12345", "\x03", " New Number=14325\n"},
    {"ctrl_d_after_an_error", "abc", "\x04", error_line},
    // Keys that send several bytes are taken whole.
    {"arrow_key", "12345", "\x1b[A", " New Number=14325\n"},
    {"function_key", "12345", "\x1bOP", " New Number=14325\n"},
    {"key_with_parameters", "12345", "\x1b[15;5~", " New Number=14325\n"},
    {"two_byte_letter", "12345", "\xc3\xa9", " New Number=14325\n"},
    {"four_byte_character", "12345", "\xf0\x9f\x98\x80", " New Number=14325\n"},
    {"escape_key", "12345", "\x1b", " New Number=14325\n"},
    {"arrow_key_parted", "12345", "\x1b[", " New Number=14325\n", "A"},
#endif
};

INSTANTIATE_TEST_SUITE_P(All, KeyboardDialogue, testing::ValuesIn(sessions), by_name);

} // namespace
