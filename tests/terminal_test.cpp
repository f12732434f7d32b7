/*
 * Brings the program under test to its pause and judges the state it leaves behind. The helpers
 * that reach the pause return the terminal settings read before the answer was typed, and a test
 * hands these to has_settings or ended_cleanly once the program has ended. They use EXPECT, so
 * after a mismatch they still go on and return. AsanOptions and Preloaded change this process's
 * environment until they are destroyed, so the program that is to inherit the change must be
 * started while they live.
 */
#include "terminal_test.h"

#include "timing.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

std::string described(const termios& t)
{
    std::ostringstream text;
    text << std::hex << "iflag " << t.c_iflag << ", oflag " << t.c_oflag << ", cflag " << t.c_cflag
         << ", lflag " << t.c_lflag << ", cc";
    // cc_t is a character type: without the cast the stream would write raw control bytes instead
    // of hex numbers.
    for (const cc_t c : t.c_cc)
        text << ' ' << static_cast<unsigned>(c);
    return text.str();
}

// How many bytes a pipe holds: as many as a new one takes before a write
// to it would block.
std::size_t pipe_capacity()
{
    int ends[2] = {-1, -1};
    if (pipe(ends) != 0)
        return 0;
    // The read end stays open while the pipe is filled, as a write to a pipe without a reader
    // raises SIGPIPE.
    const Fd reader(ends[0]);
    const Fd writer(ends[1]);
    std::size_t held = 0;
    // Nobody empties this pipe, so a blocking write would hang once it is full.
    if (fcntl(writer.get(), F_SETFL, O_NONBLOCK) == 0) {
        const std::string filler(4096, '.');
        // A small write to a non-blocking pipe goes in whole or fails, so the size is halved down
        // to 1 to fill what is left. With 5000 bytes of room, one write of 4096 fits, then 512,
        // 256, 128 and 8.
        for (std::size_t size = filler.size(); size > 0; size /= 2) {
            ssize_t n = 0;
            while ((n = write(writer.get(), filler.data(), size)) > 0)
                held += static_cast<std::size_t>(n);
        }
    }
    return held;
}

} // namespace

termios reach_the_pause(Terminal& terminal, const std::string& typed, std::string_view answer)
{
    EXPECT_EQ(terminal.output_once(ending_with(prompt)), prompt);
    // Read before the answer is sent, as the pause changes the settings soon after.
    const termios before = terminal.settings();
    terminal.type(typed + "\r");
    EXPECT_EQ(terminal.output_once(ending_with(pause_text)), pause_screen(typed, answer));
    EXPECT_FALSE(terminal.echoes());
    return before;
}

bool in_single_key_mode(const termios& t)
{
    return (t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) == 0 && (t.c_iflag & IXON) == 0
        && t.c_cc[VMIN] == 1;
}

testing::AssertionResult has_settings(const Terminal& terminal, const termios& expected)
{
    const termios now = terminal.settings();
    if (same_settings(now, expected))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the terminal has " << described(now) << "\n"
                                       << "     expected " << described(expected);
}

testing::AssertionResult ended_cleanly(Terminal& terminal, const CleanEnd& end)
{
    std::ostringstream differs;
    // The exit status comes first, since the settings mean something only once the program has had
    // its chance to put them back. Differences are gathered, not returned at the first, so one
    // failure shows them all.
    if (const int status = terminal.exit_status(); status != 0)
        differs << "\nexit status " << status << " (-1: it did not end by itself in time), not 0";
    if (const testing::AssertionResult settings = has_settings(terminal, end.settings); !settings)
        differs << "\n" << settings.message();
    if (end.left_to_read) {
        if (const std::string left = terminal.left_to_read(); left != *end.left_to_read)
            differs << "\nleft for the next program " << testing::PrintToString(left) << ", not "
                    << testing::PrintToString(*end.left_to_read);
    }
    if (end.screen) {
        if (const std::string sent = terminal.output_at_end(); sent != *end.screen)
            differs << "\nthe terminal was sent " << testing::PrintToString(sent) << "\n"
                    << "             expected " << testing::PrintToString(*end.screen);
    }
    if (differs.str().empty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the program did not end cleanly:" << differs.str();
}

// googletest finds this by argument-dependent lookup, and would otherwise print the parameter as
// raw bytes.
void PrintTo(const PauseSignal& signal, std::ostream* out) { *out << signal.name; }

termios nonblocking_at_the_prompt(Terminal& terminal)
{
    EXPECT_EQ(terminal.output_once(ending_with(prompt)), prompt);
    const termios before = terminal.settings();
    // Once the program waits for its line, the line comes whole.
    EXPECT_TRUE(Terminal::soon([&] { return terminal.waits_to_read(); }));
    // Non-blocking is a flag of the open file, not part of termios, so the settings read above
    // still hold for the comparison at the end.
    EXPECT_TRUE(terminal.make_input_nonblocking());
    return before;
}

void answer_and_give_the_pause_a_moment(Terminal& terminal)
{
    terminal.type(accepted + "\r");
    EXPECT_EQ(terminal.output_once(ending_with(pause_text)), pause_dialogue);
    // Time for a pause that wrongly ends without a key to do so before the caller looks.
    std::this_thread::sleep_for(a_moment);
}

termios pause_on_a_nonblocking_terminal(Terminal& terminal)
{
    const termios before = nonblocking_at_the_prompt(terminal);
    answer_and_give_the_pause_a_moment(terminal);
    return before;
}

AsanOptions::AsanOptions(const std::string& options)
{
    const char* const before = std::getenv("ASAN_OPTIONS");
    had_options_ = before != nullptr;
    // Copied, as setenv may invalidate what getenv returned. The flag tells a variable set to
    // nothing from one not set, which the destructor must unset.
    options_before_ = had_options_ ? before : "";
    // The last of an option given twice holds.
    const std::string all = had_options_ ? options_before_ + ":" + options : options;
    EXPECT_EQ(setenv("ASAN_OPTIONS", all.c_str(), 1), 0);
}

AsanOptions::~AsanOptions()
{
    EXPECT_EQ(had_options_ ? setenv("ASAN_OPTIONS", options_before_.c_str(), 1)
                           : unsetenv("ASAN_OPTIONS"),
        0);
}

Preloaded::Preloaded(const char* library, Variables variables)
    : variables_(std::move(variables))
{
    // The dynamic linker reads LD_PRELOAD when a program starts, so this affects programs started
    // from now on, not the running test.
    EXPECT_EQ(setenv("LD_PRELOAD", library, 1), 0);
    for (const auto& [name, value] : variables_)
        EXPECT_EQ(setenv(name.c_str(), value.c_str(), 1), 0);
}

Preloaded::~Preloaded()
{
    EXPECT_EQ(unsetenv("LD_PRELOAD"), 0);
    for (const auto& variable : variables_)
        EXPECT_EQ(unsetenv(variable.first.c_str()), 0);
}

PipedOutput::PipedOutput()
{
    int ends[2] = {-1, -1};
    EXPECT_EQ(pipe(ends), 0);
    reader_.reset(ends[0]);
    writer_.reset(ends[1]);
    // Ends inherited by accident would keep the pipe alive: a spare writer holds back end of file,
    // a spare reader holds back SIGPIPE.
    for (const int end : ends)
        EXPECT_TRUE(close_on_exec(end));
}

std::string PipedOutput::read(std::size_t size) const
{
    std::string got;
    char buffer[4096];
    pollfd p{reader_.get(), POLLIN, 0};
    // The time limit applies to each wait, not to the whole read. A timeout, end of file or error
    // returns what has come so far, so asking for one byte more than expected also shows surplus
    // output.
    while (got.size() < size && poll(&p, 1, longest_wait_in_ms) == 1) {
        const ssize_t n = ::read(reader_.get(), buffer, std::min(sizeof buffer, size - got.size()));
        if (n <= 0)
            break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

std::size_t PipedOutput::fill_but(std::size_t room) const
{
    const std::size_t capacity = pipe_capacity();
    if (capacity == 0 || capacity < room)
        return 0;
    // The capacity is measured on a new pipe, so this one must be empty: its write end blocks, and
    // bytes already there could make the write wait. With a capacity of 65536 and room for 20,
    // 65516 bytes go in.
    const std::string filler(capacity - room, '.');
    return write(writer_.get(), filler.data(), filler.size()) == static_cast<ssize_t>(filler.size())
        ? filler.size()
        : 0;
}

OtherTerminal::OtherTerminal()
{
    // O_NOCTTY keeps the terminal from becoming the test's own controlling terminal.
    if (const std::string name = open_pseudo_terminal(master_); !name.empty())
        slave_.reset(open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
}

std::string OtherTerminal::output_once(const std::function<bool(const std::string&)>& shows)
{
    pollfd p{master_.get(), POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + longest_wait;
    // The condition sees the output gathered over all calls, not just the new part. The short poll
    // lets the deadline be checked while nothing arrives; after it, the caller gets the text as it
    // stands.
    while (!shows(sent_) && std::chrono::steady_clock::now() < deadline) {
        char buffer[256];
        if (poll(&p, 1, 50) != 1)
            continue;
        const ssize_t n = ::read(master_.get(), buffer, sizeof buffer);
        if (n <= 0)
            break;
        sent_.append(buffer, static_cast<std::size_t>(n));
    }
    return sent_;
}

termios pause_with_piped_output(Terminal& terminal, PipedOutput& out)
{
    // The program has its own copy of the write end by now; with this one closed, its exit gives
    // the reader end of file.
    out.close_writer();
    EXPECT_EQ(out.read(prompt.size()), prompt);
    const termios before = terminal.settings();
    terminal.type(accepted + "\r");
    // Exactly these bytes are taken, so a later read shows only what came after the pause text. No
    // carriage returns are expected, as a pipe does not add them.
    EXPECT_EQ(out.read(accepted_answer.size() + pause_text.size()),
        std::string(accepted_answer) + std::string(pause_text));
    return before;
}
