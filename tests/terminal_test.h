#pragma once

// What the terminal tests share: the dialogue up to the pause, a fixture
// that starts there, the checks that the terminal is as it was and that
// the program ended cleanly, and the program's output or error as a pipe
// that the test reads.

#include "dialogues.h"
#include "fd.h"
#include "terminal.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <termios.h>

inline const std::string accepted = "12345";
inline constexpr std::string_view accepted_answer = " New Number=14325\n";

// The screen once `typed` has been answered and the pause shows its text.
inline std::string pause_screen(const std::string& typed, std::string_view answer)
{
    return std::string(prompt) + typed + "\r\n" + with_crlf(answer) + std::string(pause_text);
}

inline const std::string pause_dialogue = pause_screen(accepted, accepted_answer);

inline auto ending_with(std::string_view end)
{
    return [end](const std::string& sent) { return ends_with(sent, end); };
}

// Types `typed` at the prompt, waits for the pause, and returns the settings
// the terminal had before.
termios reach_the_pause(Terminal& terminal, const std::string& typed, std::string_view answer);

// Whether the terminal has the pause's single-key mode.
bool in_single_key_mode(const termios& t);

// Whether the terminal has the settings `expected`; if not, both, so that
// the flag that differs shows.
testing::AssertionResult has_settings(const Terminal& terminal, const termios& expected);

// How the program must leave its terminal when it ends by itself: the
// settings as they were, and what the test checks of the rest.
struct CleanEnd {
    termios settings{};
    // Everything the terminal was sent, as sent.
    std::optional<std::string> screen{};
    // What was typed and is left for the next program.
    std::optional<std::string> left_to_read{};
};

// Whether the program ended with status 0 and left its terminal as `end`
// says; if not, each part that differs.
testing::AssertionResult ended_cleanly(Terminal& terminal, const CleanEnd& end);

// A signal a row names, and its number.
struct PauseSignal {
    std::string name;
    int signal_number;
};

void PrintTo(const PauseSignal& signal, std::ostream* out);

// The program on a terminal started so, the accepted number typed, and the
// pause waiting for its key; `before`, the settings the terminal had
// before. `Base` is testing::TestWithParam for a table of rows.
template <class Base = testing::Test> struct AtThePauseOf : Base {
    explicit AtThePauseOf(const TerminalStart& start = {})
        : terminal(start)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(terminal.started());
        before = reach_the_pause(terminal, accepted, accepted_answer);
        // A signal then comes as one from a person does, not in the
        // instant between the text written and the wait begun.
        ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_read(); }));
    }

    Terminal terminal;
    termios before{};
};

using AtThePause = AtThePauseOf<>;

// Leaves the terminal non-blocking once the program waits for its number,
// as another program sharing the terminal may; returns the settings from
// before.
termios nonblocking_at_the_prompt(Terminal& terminal);

// Answers the number, and gives the pause a moment to wait for its key.
void answer_and_give_the_pause_a_moment(Terminal& terminal);

// Both: the pause on a terminal left non-blocking; the settings from before.
termios pause_on_a_nonblocking_terminal(Terminal& terminal);

// While in place, a program started has `library` put in front of the C
// library's, and the environment `variables`; the test's own environment
// comes back after.
class Preloaded {
public:
    using Variables = std::vector<std::pair<std::string, std::string>>;

    explicit Preloaded(const char* library, Variables variables = {});
    Preloaded(const Preloaded&) = delete;
    Preloaded& operator=(const Preloaded&) = delete;
    Preloaded(Preloaded&&) = delete;
    Preloaded& operator=(Preloaded&&) = delete;
    ~Preloaded();

private:
    Variables variables_;
    bool had_options_ = false;
    std::string options_before_;
};

// The program's standard output a pipe that the test reads, and its input
// still the terminal, as `digit_swap | less` has it.
class PipedOutput {
public:
    PipedOutput();

    // For the program to write to: the test's own copy is closed once the
    // program has started, so that the pipe breaks when the reader goes.
    int writer() const { return writer_.get(); }
    void close_writer() { writer_.reset(); }
    void close_reader() { reader_.reset(); }

    // Exactly `size` bytes, or what came of them within a few seconds.
    std::string read(std::size_t size) const;

    // Fills the pipe but for `room` bytes, so that a longer write blocks.
    std::size_t fill_but(std::size_t room) const;

private:
    Fd reader_;
    Fd writer_;
};

// A second pseudo-terminal, for the program's standard output, as
// `digit_swap >/dev/pts/1` has it; the test reads what it was sent.
class OtherTerminal {
public:
    OtherTerminal();

    // For the program to write to.
    int slave() const { return slave_.get(); }

    // Everything it was sent, once `shows` holds for it or a few seconds have passed.
    std::string output_once(const std::function<bool(const std::string&)>& shows);

private:
    Fd master_;
    Fd slave_;
    std::string sent_;
};

// The program, its output piped to `out`, answered up to its pause: the
// pipe has had the prompt, the answer line and the pause text. Returns the
// settings the terminal had before.
termios pause_with_piped_output(Terminal& terminal, PipedOutput& out);
