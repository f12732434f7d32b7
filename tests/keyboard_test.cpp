// The program on a terminal of its own, with the test as the person at the
// keyboard, wherever it is built: the prompt alone on the screen, the answer
// typed on its line, the answer line, and the pause waiting until one key
// ends it. The screen is compared as a person sees it, and so is the file
// where the program's output goes to one.

#include "command_line.h"
#include "dialogues.h"
#include "screen.h"
#include "terminal.h"
#include "timing.h"
#include "typed_ahead.h"
#ifdef _WIN32
#include "run_program.h"
#include "win32.h"

#include <process.h>
#else
#include "stty.h"

#include <csignal>

#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

#ifdef _WIN32
int process_id() { return _getpid(); }
#else
int process_id() { return static_cast<int>(getpid()); }

std::string repeated(std::string_view text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

// `size` bytes of pasted shell commands, each line ended as Enter ends it.
std::string pasted_commands(std::size_t size)
{
    std::string all;
    while (all.size() < size)
        all += "echo pasted line " + std::to_string(all.size()) + "\r";
    return all.substr(0, size);
}

// `text` as a slow line brings it, a byte at a time.
std::vector<std::string> bytes_of(const std::string& text)
{
    std::vector<std::string> bytes;
    for (const char c : text)
        bytes.emplace_back(1, c);
    return bytes;
}
#endif

// Whether what the terminal was sent shows one of `screens` at its end.
auto showing(std::vector<std::string> screens)
{
    return [screens = std::move(screens)](const std::string& sent) {
        const std::string shown = render(sent);
        return std::any_of(screens.begin(), screens.end(),
            [&](const std::string& screen) { return ends_with(shown, screen); });
    };
}

// Each of `screens` as a person sees it.
std::vector<std::string> rendered(const std::vector<std::string>& screens)
{
    std::vector<std::string> seen;
    seen.reserve(screens.size());
    for (const std::string& screen : screens)
        seen.push_back(render(screen));
    return seen;
}

// What the terminal echoes of typed keys: a line's end as CR LF.
std::string echoed(std::string_view typed)
{
    std::string echo;
    for (const char c : typed)
        echo += c == '\r' || c == '\n' ? std::string("\r\n") : std::string(1, c);
    return echo;
}

// A file of this test process's own, named after a row.
std::string temporary_file(const std::string& name)
{
    const std::string process = std::to_string(process_id());
    return testing::TempDir() + "digit_swap_" + name + "_" + process + ".txt";
}

// A file for the program's standard output, as `digit_swap >file` from a
// shell has it, or for its input; removed at the end.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& name)
        : path_(temporary_file(name))
    {
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() { static_cast<void>(std::remove(path_.c_str())); }

    const std::string& path() const { return path_; }
    std::string text() const
    {
        std::ifstream file(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

private:
    std::string path_;
};

// What sets a session apart from one at a plain terminal.
struct Circumstances {
    // Typed together with the answer line, after its Enter.
    const char* typed_ahead = "";
    // What ends the answer line: Ctrl-J where the terminal drops CRs.
    const char* enter = "\r";
    // Standard output a file, standard input still the terminal.
    bool output_redirected = false;
#ifdef _WIN32
    // No command processor that the pause could start.
    bool no_command_processor = false;
#else
    // What `stty` changed on the terminal before the pause.
    Stty stty = Stty::nothing;
    // Stopped and continued between the key's first two parts.
    bool stopped_between_parts = false;
#endif
    // How long the keyboard takes between two parts of the key, and the
    // longest it may take for the row to tell anything.
    std::chrono::milliseconds between_parts = 10ms;
    std::chrono::milliseconds most_between_parts = parts_apart_at_most;
};

// Every member but the name has a default, the accepted number answered
// and one key pressed, so that a row names only what sets it apart.
struct KeyboardSession {
    const char* name = "";
    const char* typed = "12345"; // the answer line, before Enter
    // Pressed at the pause: one key, in the parts a slow line may part it
    // into, or a paste.
    std::vector<std::string> key{"x"};
    std::string_view answer = " New Number=14325\n"; // as written, before the terminal's CR LF
    Circumstances with{};
};

// A row's dialogue, in the order a person at the keyboard has it.
class KeyboardDialogue : public testing::TestWithParam<KeyboardSession> {
protected:
    void SetUp() override
    {
        if (const std::string why = Terminal::missing(); !why.empty())
            GTEST_SKIP() << why;
        if (with.output_redirected)
            file = std::make_unique<TemporaryFile>(row.name);
#ifdef _WIN32
        if (with.no_command_processor)
            no_command_processor.emplace();
#endif
        terminal
            = std::make_unique<Terminal>(TerminalStart{.output_file = file ? file->path() : ""});
        ASSERT_TRUE(terminal->started());
    }

    // The prompt alone, on the screen or in the file.
    void expect_the_prompt()
    {
        const std::string alone(prompt);
        if (file) {
            EXPECT_EQ(file_once(alone), prompt);
        } else {
            EXPECT_EQ(render(terminal->output_once(showing({alone}))), prompt);
        }
    }

#ifndef _WIN32
    // The terminal as the row's `stty` left it, before the pause.
    void change_the_settings_as_stty_did()
    {
        if (with.stty != Stty::nothing) {
            termios changed = terminal->settings();
            change(changed, with.stty);
            terminal->set_settings(changed);
        }
        before = terminal->settings();
    }
#endif

    // The answer line typed and echoed, the answer and the pause's text
    // written, and the pause still waiting a moment later.
    void type_the_answer()
    {
        terminal->type(typed());
        if (file) {
            EXPECT_EQ(file_once(render(to_the_pause())), render(to_the_pause()));
        }
        const std::vector<std::string> seen = rendered(screens());
        EXPECT_TRUE(is_one_of(render(terminal->output_once(showing(seen))), seen));
        std::this_thread::sleep_for(a_moment);
        EXPECT_TRUE(terminal->still_running()) << "the pause did not wait for a key";
    }

    // The key, part after part, as the row has the keyboard send it.
    void press_the_key()
    {
        auto last_part = std::chrono::steady_clock::now();
        for (std::size_t part = 0; part < row.key.size(); ++part) {
            if (part > 0)
                std::this_thread::sleep_for(with.between_parts);
            // A machine so busy that the test slept far longer than it asked
            // cannot tell whether the pause waited as long as it should.
            if (part > 0 && std::chrono::steady_clock::now() - last_part > with.most_between_parts)
                GTEST_SKIP() << "the parts of the key came too far apart on this busy machine";
#ifndef _WIN32
            if (part == 1 && with.stopped_between_parts) {
                terminal->send(SIGTSTP);
                ASSERT_TRUE(terminal->stops_in_time());
                terminal->send(SIGCONT);
                ASSERT_TRUE(Terminal::soon([&] { return !terminal->echoes(); }))
                    << "the continued pause did not take the terminal again";
            }
#endif
            terminal->type(row.key[part]);
            last_part = std::chrono::steady_clock::now();
        }
    }

    // A key ends the pause at once; the escape key alone, once the rest of
    // an escape sequence had its moment to come.
    void expect_the_end_at_once()
    {
        const auto pressed = std::chrono::steady_clock::now();
        EXPECT_EQ(terminal->exit_status(), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - pressed, longest_end_after_the_key)
            << "the pause took too long to end after the key";
    }

    // What the dialogue leaves behind.
    void expect_what_is_left()
    {
#ifndef _WIN32
        // The terminal as it was, none of the key left for the next program,
        // nothing echoed and the line ended.
        EXPECT_TRUE(same_settings(terminal->settings(), before));
        EXPECT_EQ(terminal->left_to_read(), "") << "part of the key was left for the next program";
        if (file) {
            EXPECT_TRUE(is_one_of(terminal->output_at_end(), screens()));
            EXPECT_EQ(file->text(), to_the_pause() + "\n");
        } else if (with.stopped_between_parts) {
            // A stop that comes before the pause has read the first part has
            // the text written again, over itself: as seen, the same screen.
            EXPECT_TRUE(is_one_of(render(terminal->output_at_end()), rendered(screens("\r\n"))));
        } else {
            EXPECT_TRUE(is_one_of(terminal->output_at_end(), screens("\r\n")));
        }
#else
        EXPECT_TRUE(is_one_of(render(terminal->output_at_end()), rendered(screens())));
        if (file) {
            EXPECT_EQ(render(file->text()), render(to_the_pause()));
        }
#endif
    }

private:
    // What the file shows, once it shows `screen` at its end or a few
    // seconds have passed.
    std::string file_once(const std::string& screen) const
    {
        Terminal::soon([&] { return showing({screen})(file->text()); });
        return render(file->text());
    }

    // Typed before the pause: the answer line, its Enter, and what the row
    // types ahead.
    std::string typed() const { return std::string(row.typed) + with.enter + with.typed_ahead; }

    // The answer as written to the terminal, or to the file.
    std::string answer() const
    {
#ifndef _WIN32
        // A file, unlike the terminal, is written as the program writes.
        if (file)
            return std::string(row.answer);
#endif
        return with_crlf(row.answer);
    }

    // The pause's text: on Windows the command processor's own "pause", in
    // this system's words, unless the program pauses by itself.
    std::string shown_at_the_pause() const
    {
#ifdef _WIN32
        if (!with.no_command_processor)
            return command_processor_pause_text();
#endif
        return std::string(pause_text);
    }

    // Everything the program writes up to its pause.
    std::string to_the_pause() const
    {
        return std::string(prompt) + answer() + shown_at_the_pause();
    }

    // The screens the terminal may show at the pause, and `after` it: the
    // terminal echoes the answer line, and Enter ends it; the answer and the
    // pause's text follow, with the echo of what the row types ahead
    // anywhere in the answer or nowhere (see typed_ahead.h). With the output
    // in a file, it shows only what was typed.
    std::vector<std::string> screens(std::string_view after = "") const
    {
        const std::string line = echoed(std::string(row.typed) + with.enter);
        const std::string ahead = echoed(with.typed_ahead);
        if (file)
            return screens_with_keys_typed_ahead(line, ahead, "", after);
        return screens_with_keys_typed_ahead(
            std::string(prompt) + line, ahead, answer(), shown_at_the_pause() + std::string(after));
    }

    const KeyboardSession& row = GetParam();
    const Circumstances& with = row.with;
    // Made in SetUp, where a test may still skip.
    std::unique_ptr<TemporaryFile> file;
    std::unique_ptr<Terminal> terminal;
#ifdef _WIN32
    std::optional<NoCommandProcessor> no_command_processor;
#else
    termios before{};
#endif
};

TEST_P(KeyboardDialogue, ShowsTheAnswerAndWaitsForOneKey)
{
    expect_the_prompt();
#ifndef _WIN32
    change_the_settings_as_stty_did();
#endif
    type_the_answer();
    press_the_key();
    // A key that could not be sent as the row has it ends the row there.
    if (HasFatalFailure() || IsSkipped())
        return;
    expect_the_end_at_once();
    expect_what_is_left();
}

#ifndef _WIN32
const Circumstances parted_slowly{
    .between_parts = parts_slowly_apart, .most_between_parts = parts_slowly_apart_at_most};
const Circumstances paste_far_apart{.between_parts = pieces_far_apart};
#endif

const KeyboardSession sessions[] = {
    {.name = "accepted_number"},
    {.name = "error_line", .typed = "abc", .answer = error_line},
    // The rest of the answer line is no key press.
    {.name = "trailing_text", .typed = "12345 678"},
    // Whoever is at the keyboard gets the pause, wherever the output goes.
    {.name = "output_to_a_file", .with = {.output_redirected = true}},
#ifdef _WIN32
    // And where no command processor can be started.
    {.name = "no_command_processor", .with = {.no_command_processor = true}},
#else
    // Control keys are keys too, not signals or flow control.
    {.name = "ctrl_c", .key = {"\x03"}},
    {.name = "ctrl_d_after_an_error", .typed = "abc", .key = {"\x04"}, .answer = error_line},
    {.name = "ctrl_s", .key = {"\x13"}},
    {.name = "ctrl_q", .key = {"\x11"}},
    {.name = "ctrl_z", .key = {"\x1a"}},
    {.name = "ctrl_backslash", .key = {"\x1c"}},
    // Only a key pressed at the pause ends it, not one typed before.
    {.name = "enter_typed_ahead", .with = {.typed_ahead = "\r"}},
    // Terminals set to end a read at once, or to drop CRs.
    {.name = "min_0", .with = {.stty = Stty::min_0}},
    {.name = "igncr", .key = {"\r"}, .with = {.enter = "\n", .stty = Stty::igncr}},
    // Keys that send several bytes are taken whole.
    {.name = "arrow_key", .key = {"\x1b[A"}},
    {.name = "function_key", .key = {"\x1bOP"}},
    {.name = "key_with_parameters", .key = {"\x1b[15;5~"}},
    {.name = "two_byte_letter", .key = {"\xc3\xa9"}},
    {.name = "four_byte_character", .key = {"\xf0\x9f\x98\x80"}},
    {.name = "escape_key", .key = {"\x1b"}},
    // And so are they when a slow line parts them.
    {.name = "arrow_key_parted", .key = {"\x1b[", "A"}},
    {.name = "key_with_parameters_parted", .key = {"\x1b[15;", "5~"}},
    {.name = "function_key_parted", .key = {"\x1bO", "P"}},
    {.name = "two_byte_letter_parted", .key = {"\xc3", "\xa9"}},
    {.name = "three_byte_character_parted", .key = {"\xe2\x82", "\xac"}},
    {.name = "four_byte_character_parted", .key = {"\xf0\x9f\x98", "\x80"}},
    {.name = "alt_with_a_letter_parted", .key = {"\x1b\xc3", "\xa9"}},
    {.name = "key_in_three_parts", .key = {"\x1b", "[15;", "5~"}},
    // Parted by longer than the 50 ms the pause waits for more of a paste,
    // though within its wait for the rest of a key: the bytes read so far,
    // inside a key's parameters, inside a character of two to four bytes,
    // or inside the letter that follows Alt, tell the pause that more of
    // the key is to come.
    {.name = "arrow_key_parted_slowly", .key = {"\x1b[", "A"}, .with = parted_slowly},
    {.name = "two_byte_letter_parted_slowly", .key = {"\xc3", "\xa9"}, .with = parted_slowly},
    {.name = "function_key_parted_slowly", .key = {"\x1bO", "P"}, .with = parted_slowly},
    {.name = "three_byte_character_parted_slowly_before_its_last",
        .key = {"\xe2\x82", "\xac"},
        .with = parted_slowly},
    {.name = "key_with_parameters_parted_slowly", .key = {"\x1b[15;", "5~"}, .with = parted_slowly},
    {.name = "devanagari_letter_parted_slowly", .key = {"\xe0\xa4", "\x95"}, .with = parted_slowly},
    {.name = "four_byte_character_parted_slowly",
        .key = {"\xf0\x9f\x98", "\x80"},
        .with = parted_slowly},
    {.name = "alt_with_a_two_byte_letter_parted_slowly",
        .key = {"\x1b\xc3", "\xa9"},
        .with = parted_slowly},
    {.name = "arrow_key_parted_by_a_stop",
        .key = {"\x1b[", "A"},
        .with = {.stopped_between_parts = true}},
    // A paste comes as one key press, however long.
    {.name = "pasted_letters", .key = {"a" + repeated("\xd8\xb3", 40)}},
    {.name = "pasted_arrow_keys", .key = {repeated("\x1b[A", 22)}},
    // And so does a paste that comes in pieces: over a 9600-baud line,
    // or from a terminal that passes it on as the program reads.
    {.name = "paste_a_byte_a_millisecond",
        .key = bytes_of(pasted_commands(32)),
        .with = {.between_parts = 1ms}},
    {.name = "paste_in_two_pieces",
        .key = {pasted_commands(1000), pasted_commands(1000)},
        .with = {.between_parts = 5ms}},
    {.name = "paste_in_two_pieces_far_apart",
        .key = {pasted_commands(1000), pasted_commands(1000)},
        .with = paste_far_apart},
#endif
};

INSTANTIATE_TEST_SUITE_P(All, KeyboardDialogue, testing::ValuesIn(sessions), by_name);

#ifdef _WIN32
// Input from a file, at a console, where no command processor can be
// started: the program pauses by itself, and as the command processor's
// "pause" would, waits for no key, since no one types the input.
TEST(NoCommandProcessor, InputFromAFileAtAConsoleEndsAtOnce)
{
    if (const std::string why = Terminal::missing(); !why.empty())
        GTEST_SKIP() << why;
    const TemporaryFile input("input_from_a_file");
    std::ofstream(input.path(), std::ios::binary) << "12345\n";
    const NoCommandProcessor no_command_processor;
    Terminal terminal(TerminalStart{.input_file = input.path()});
    ASSERT_TRUE(terminal.started());

    EXPECT_EQ(terminal.exit_status(), 0) << "the program did not end by itself";
    EXPECT_EQ(render(terminal.output_at_end()),
        render(std::string(prompt) + with_crlf(" New Number=14325\n") + std::string(pause_text)));
}
#endif

struct OptionAnswer {
    const char* name;
    const char* option;
    std::string_view text;
};

// A failure shows the command line, not the row's bytes.
void PrintTo(const OptionAnswer& o, std::ostream* out) { *out << "digit_swap " << o.option; }

class OptionOnATerminal : public testing::TestWithParam<OptionAnswer> { };

// Someone at the keyboard asked only for the text: no pause follows it.
TEST_P(OptionOnATerminal, EndsAtOnceWithItsTextAlone)
{
    if (const std::string why = Terminal::missing(); !why.empty())
        GTEST_SKIP() << why;
    Terminal terminal(TerminalStart{.arguments = {GetParam().option}});
    ASSERT_TRUE(terminal.started());

    EXPECT_EQ(terminal.exit_status(), 0) << "the program did not end by itself";
#ifdef _WIN32
    EXPECT_EQ(render(terminal.output_at_end()), render(with_crlf(GetParam().text)));
#else
    EXPECT_EQ(terminal.output_at_end(), with_crlf(GetParam().text));
#endif
}

const OptionAnswer option_answers[] = {
    {"help", "--help", usage_text},
    {"version", "--version", version_line},
#ifdef _WIN32
    {"slash_question_mark", "/?", usage_text},
#endif
};

INSTANTIATE_TEST_SUITE_P(All, OptionOnATerminal, testing::ValuesIn(option_answers), by_name);

} // namespace
