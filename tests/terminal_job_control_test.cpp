// Stops at the pause, and job control by a stand-in shell that takes the
// terminal back and changes its settings: the terminal is put back for
// every stop, taken again only by a job in front, and left to whoever is
// in front as they set it. The screen is compared as sent, byte for byte.

#include "emulator.h"
#include "screen.h"
#include "terminal_test.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <optional>
#include <string>
#include <thread>

#include <termios.h>

namespace {

using namespace std::chrono_literals;

using StopAtThePause = AtThePauseOf<testing::TestWithParam<PauseSignal>>;

TEST_P(StopAtThePause, StopsWithTheTerminalRestoredAndWaitsAgainOnContinue)
{
    // Twice: the first stop must leave the pause ready for the next.
    for (int stop = 1; stop <= 2; ++stop) {
        terminal.send(GetParam().signal_number);
        ASSERT_TRUE(terminal.stops_in_time()) << "stop " << stop;
        EXPECT_TRUE(has_settings(terminal, before)) << "stop " << stop;

        terminal.send(SIGCONT);
        EXPECT_TRUE(Terminal::soon([&] { return !terminal.echoes(); }))
            << "the pause continued after stop " << stop << " did not take the terminal again";
    }
    EXPECT_TRUE(terminal.still_running());
    terminal.type("x");
    EXPECT_TRUE(ended_cleanly(
        terminal, {.settings = before, .screen = pause_dialogue + pause_text_again(2) + "\r\n"}));
}

INSTANTIATE_TEST_SUITE_P(All, StopAtThePause,
    testing::Values(PauseSignal{"terminal_stop", SIGTSTP}, PauseSignal{"background_read", SIGTTIN},
        PauseSignal{"background_write", SIGTTOU}),
    by_name);

// A stop that no shell reports, as of a program run from a script, and a
// continue: nothing has pushed the text away, so it shows once.
TEST(StopAtThePause, ThatNoShellReportsLeavesTheTextShownOnce)
{
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    const termios before = reach_the_pause(terminal, accepted, accepted_answer);
    terminal.send(SIGTSTP);
    ASSERT_TRUE(terminal.stops_in_time());
    terminal.send(SIGCONT);
    ASSERT_TRUE(Terminal::soon([&] { return !terminal.echoes(); }));
    terminal.type("x");
    EXPECT_EQ(render(terminal.output_at_end()), render(pause_dialogue + "\r\n"));
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(has_settings(terminal, before));
}

// The key has been read and the terminal put back, but the last line break
// waits for a slow terminal: a stop and a continue then must not take the
// terminal again.
TEST(StopAtThePause, AfterTheKeyLeavesTheTerminalAsItWas)
{
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    const termios before = reach_the_pause(terminal, accepted, accepted_answer);
    ASSERT_TRUE(terminal.hold_output()) << "the terminal's output queue never filled";
    terminal.type("x");
    ASSERT_TRUE(Terminal::soon([&] { return same_settings(terminal.settings(), before); }));

    terminal.send(SIGTSTP);
    ASSERT_TRUE(terminal.stops_in_time());
    terminal.send(SIGCONT);
    const std::string screen = terminal.output_at_end();
    EXPECT_EQ(screen.substr(screen.size() - 2), "\r\n");
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(has_settings(terminal, before));
}

// A stop, then a continue in front with the terminal's output full, as on
// a terminal that has stopped reading (Ctrl-S is no such hold: turning IXON
// off lets it go): the pause has no room to write its text again and writes
// none, so SIGTERM then ends it at once, the terminal put back.
TEST(StopAtThePause, ThenAContinueWithTheOutputFullLeavesItToSigterm)
{
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    const termios before = reach_the_pause(terminal, accepted, accepted_answer);
    ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_read(); }));
    terminal.send(SIGTSTP);
    ASSERT_TRUE(terminal.stops_in_time());
    ASSERT_TRUE(terminal.hold_output()) << "the terminal's output queue never filled";

    terminal.send(SIGCONT);
    ASSERT_TRUE(Terminal::soon([&] { return in_single_key_mode(terminal.settings()); }));
    terminal.send(SIGTERM);
    EXPECT_EQ(terminal.ending_signal(), SIGTERM) << "SIGTERM did not end the pause";
    EXPECT_TRUE(has_settings(terminal, before));
}

// A stop while the pause text waits for room in a full pipe, then a
// continue in the back and one in front: the write goes on where it was,
// and the text arrives whole.
TEST(StopAtThePause, WhileThePauseTextIsBlockedGoesOnWritingIt)
{
    PipedOutput out;
    Terminal terminal({.out = out.writer()});
    ASSERT_TRUE(terminal.started());
    ASSERT_EQ(out.read(prompt.size()), prompt);
    const std::size_t filled = out.fill_but(accepted_answer.size());
    ASSERT_GT(filled, 0U);
    out.close_writer();
    const termios before = terminal.settings();
    terminal.type(accepted + "\r");
    ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_write(); }));

    terminal.send(SIGTSTP);
    ASSERT_TRUE(terminal.stops_in_time());
    EXPECT_TRUE(has_settings(terminal, before));
    // Continued in the back first (`bg`): the write goes on there, and the
    // terminal stays the shell's.
    ASSERT_TRUE(terminal.take_back());
    terminal.send(SIGCONT);
    ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_write(); }));
    std::this_thread::sleep_for(a_moment);
    EXPECT_TRUE(has_settings(terminal, before))
        << "continued in the back, the pause took the terminal";
    ASSERT_TRUE(terminal.give_to_program());
    terminal.send(SIGCONT);
    ASSERT_TRUE(Terminal::soon([&] { return !terminal.echoes(); }));
    EXPECT_EQ(out.read(filled).size(), filled);
    EXPECT_EQ(out.read(accepted_answer.size() + pause_text.size()),
        std::string(accepted_answer) + std::string(pause_text));

    ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_read(); }));
    terminal.type("x");
    EXPECT_EQ(out.read(1), "\n");
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(has_settings(terminal, before));
}

// With its output in a pipe, as `digit_swap | cat`, the pause text is
// written there once: a stop pushes nothing away in a pipe.
TEST(StopAtThePause, WithTheOutputPipedWritesTheTextThereOnce)
{
    PipedOutput out;
    Terminal terminal({.out = out.writer()});
    ASSERT_TRUE(terminal.started());
    const termios before = pause_with_piped_output(terminal, out);
    ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_read(); }));

    terminal.send(SIGTSTP);
    ASSERT_TRUE(terminal.stops_in_time());
    terminal.send(SIGCONT);
    ASSERT_TRUE(Terminal::soon([&] { return !terminal.echoes(); }));
    terminal.type("x");
    EXPECT_EQ(out.read(1), "\n") << "the text was written to the pipe again";
    EXPECT_TRUE(ended_cleanly(terminal, {.settings = before}));
}

// With its output on another terminal, as `digit_swap >/dev/pts/1`, the
// pause text is written there once: a shell's report of a stop and `fg` on
// the pause's own terminal push nothing away on the other.
TEST(StopAtThePause, WithTheOutputOnAnotherTerminalWritesTheTextThereOnce)
{
    OtherTerminal out;
    ASSERT_GE(out.slave(), 0) << "no second terminal";
    Terminal terminal({.out = out.slave()});
    ASSERT_TRUE(terminal.started());
    const std::string shown
        = std::string(prompt) + with_crlf(accepted_answer) + std::string(pause_text);
    ASSERT_EQ(out.output_once(ending_with(prompt)), prompt);
    const termios before = terminal.settings();
    terminal.type(accepted + "\r");
    ASSERT_EQ(out.output_once(ending_with(pause_text)), shown);
    ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_read(); }));

    terminal.send(SIGTSTP);
    ASSERT_TRUE(terminal.stops_in_time());
    ASSERT_TRUE(terminal.take_back());
    ASSERT_TRUE(terminal.report_stop());
    ASSERT_TRUE(terminal.continue_in_front());
    ASSERT_TRUE(Terminal::soon([&] { return in_single_key_mode(terminal.settings()); }));
    std::this_thread::sleep_for(a_moment);
    terminal.type("x");
    EXPECT_TRUE(ended_cleanly(terminal,
        {.settings = before,
            .screen = accepted + "\r\n" + with_crlf(shell_reports_a_stop) + with_crlf(shell_fg)}));
    EXPECT_EQ(out.output_once(ending_with("\r\n")), shown + "\r\n");
}

// A stop at the pause, and `fg`, with the key, or the rest of it, typed
// while the program is stopped. Once a key's first byte has been read, the
// pause asks for no other: it writes no text again, and ends with the rest
// of that key, or at once.
struct KeyAroundAStop {
    const char* name;
    std::string before_stop;
    std::string while_stopped;
};

using KeyAroundAStopAtThePause = AtThePauseOf<testing::TestWithParam<KeyAroundAStop>>;

TEST_P(KeyAroundAStopAtThePause, IsTakenWholeOnceContinued)
{
    const KeyAroundAStop& key = GetParam();
    ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_read(); }));
    if (!key.before_stop.empty()) {
        if (under_emulator())
            GTEST_SKIP() << "under the emulator the test cannot tell that the program waits for "
                            "the rest of the key, so its stop cannot be timed to come then";
        if (const std::string why = Terminal::cannot_tell_waits(); !why.empty())
            GTEST_SKIP() << why
                         << ", so the stop cannot be timed to come while the program "
                            "waits for the rest of the key";
        terminal.type(key.before_stop);
        // The pause waits only a moment for the rest: the stop must come in it.
        ASSERT_TRUE(terminal.comes_to_poll()) << "the pause did not wait for the rest of the key";
    }

    terminal.send(SIGTSTP);
    ASSERT_TRUE(terminal.stops_in_time());
    ASSERT_TRUE(terminal.take_back());
    ASSERT_TRUE(terminal.report_stop());
    terminal.type(key.while_stopped);
    // Echoed, as the terminal is put back: the terminal has taken it.
    std::string screen = pause_dialogue + with_crlf(shell_reports_a_stop) + key.while_stopped;
    ASSERT_EQ(terminal.output_once(ending_with(screen)), screen);
    ASSERT_TRUE(terminal.continue_in_front());
    screen += with_crlf(shell_fg);
    if (key.before_stop.empty())
        screen += pause_text_again();
    EXPECT_TRUE(ended_cleanly(
        terminal, {.settings = before, .screen = screen + "\r\n", .left_to_read = ""}));
}

// Escape and a letter wait for more (the rest of a key, or of a paste),
// which comes no more once the stop has outlasted the wait.
INSTANTIATE_TEST_SUITE_P(All, KeyAroundAStopAtThePause,
    testing::Values(KeyAroundAStop{"between_two_parts_of_a_key", "\x1b[", "A"},
        KeyAroundAStop{"after_escape", "\x1b", ""}, KeyAroundAStop{"after_a_letter", "x", ""},
        KeyAroundAStop{"whole_key_while_stopped", "", "x"}),
    by_name);

// A stand-in shell does what a job-control shell does while the pause is
// stopped: it takes the terminal back and may put settings of its own on
// it, then continues the program in the back (`bg`) or in front (`fg`).
// The pause must never write over the settings of the job in front, and,
// continued in front, takes single-key mode again from whatever settings
// it finds, which are then the ones it puts back.

enum class AtTheShell {
    nothing, // the shell leaves the terminal to the program
    resets, // takes it back with the settings it had before the program, as bash does
    edits_a_line, // takes it back for its own line editing: no echo, a key at a time
    changes_settings, // takes it back, and the user runs `stty erase ^H -ixon tostop`
    turns_off_flow_control, // takes it back, and the user runs `stty -ixon`
    // Takes it back, and the user runs digit_swap again, up to its pause.
    // The terminal then has another pause's single-key settings: here a
    // copy of this pause's own, mark and all, so that only what this pause
    // still holds tells them apart.
    pauses_again,
    pauses_again_after_stty_intr, // the same, run after `stty intr ^X`
    leaves_input_nonblocking, // takes it back, and a program run there sets O_NONBLOCK
    // Takes it back with its own settings, and puts the job's own back at
    // `fg`, as ksh93, mksh and fish do.
    keeps_the_jobs_settings,
};

struct JobControl {
    const char* name;
    int stop_signal;
    AtTheShell shell;
    bool first_in_the_back = false; // `bg` before the `fg`
};

// The terminal's settings before the program, and those the pause put on it.
struct SettingsSoFar {
    termios before;
    termios pauses;
};

// The settings the shell puts on the terminal, if any.
std::optional<termios> settings_at_the_shell(AtTheShell shell, const SettingsSoFar& so_far)
{
    std::optional<termios> settings = so_far.before;
    switch (shell) {
    case AtTheShell::nothing:
    case AtTheShell::leaves_input_nonblocking:
        return std::nullopt;
    case AtTheShell::resets:
    case AtTheShell::keeps_the_jobs_settings:
        break;
    case AtTheShell::edits_a_line:
        settings->c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        settings->c_cc[VMIN] = 1;
        settings->c_cc[VTIME] = 0;
        break;
    case AtTheShell::changes_settings:
        settings->c_cc[VERASE] = '\b';
        settings->c_iflag &= ~static_cast<tcflag_t>(IXON);
        settings->c_lflag |= TOSTOP;
        break;
    case AtTheShell::turns_off_flow_control:
        settings->c_iflag &= ~static_cast<tcflag_t>(IXON);
        break;
    case AtTheShell::pauses_again:
        settings = so_far.pauses;
        break;
    case AtTheShell::pauses_again_after_stty_intr:
        settings = so_far.pauses;
        settings->c_cc[VINTR] = '\x18';
        break;
    }
    return settings;
}

using JobControlAtThePause = AtThePauseOf<testing::TestWithParam<JobControl>>;

TEST_P(JobControlAtThePause, TakesTheTerminalAgainOnlyInFrontAndFromWhatItFinds)
{
    const JobControl& job = GetParam();
    const termios pauses = terminal.settings();

    terminal.send(job.stop_signal);
    ASSERT_TRUE(terminal.stops_in_time());
    const auto shells = settings_at_the_shell(job.shell, {before, pauses});
    if (job.shell != AtTheShell::nothing) {
        ASSERT_TRUE(terminal.take_back());
    }
    if (shells)
        terminal.set_settings(*shells);
    if (job.shell == AtTheShell::leaves_input_nonblocking) {
        ASSERT_TRUE(terminal.make_input_nonblocking());
    }
    // What the pause must put back in the end: what it finds when continued.
    const termios as_it_was = shells.value_or(before);

    if (job.first_in_the_back) {
        const termios in_front = terminal.settings();
        terminal.send(SIGCONT);
        ASSERT_TRUE(terminal.stops_in_time()) << "continued in the back, it did not stop to read";
        EXPECT_TRUE(has_settings(terminal, in_front))
            << "the pause changed the settings of the job in front";
        ASSERT_TRUE(terminal.give_to_program());
    } else if (job.shell != AtTheShell::nothing) {
        ASSERT_TRUE(terminal.give_to_program());
    }
    if (job.shell == AtTheShell::keeps_the_jobs_settings)
        terminal.set_settings(pauses);
    // A terminal stop put the terminal back, so the pause takes it again
    // and writes its text again; after SIGSTOP, only from settings not its own.
    const bool shown_again
        = job.stop_signal == SIGTSTP || !same_settings(terminal.settings(), pauses);
    terminal.send(SIGCONT);
    EXPECT_TRUE(Terminal::soon([&] { return in_single_key_mode(terminal.settings()); }))
        << "the continued pause did not take single-key mode again";
    std::this_thread::sleep_for(a_moment);
    EXPECT_TRUE(terminal.still_running()) << "the continued pause did not wait for its key";
    if (job.shell == AtTheShell::leaves_input_nonblocking) {
        EXPECT_TRUE(terminal.input_nonblocking()) << "the terminal is no longer non-blocking";
    }

    terminal.type("x");
    EXPECT_TRUE(ended_cleanly(terminal,
        {.settings = as_it_was,
            .screen = pause_dialogue + pause_text_again(shown_again) + "\r\n",
            .left_to_read = ""}));
}

const JobControl job_control[] = {
    {"stop_signal_left_alone", SIGSTOP, AtTheShell::nothing},
    {"stop_signal_and_a_shell_that_resets", SIGSTOP, AtTheShell::resets},
    {"stop_signal_and_settings_changed", SIGSTOP, AtTheShell::changes_settings},
    // Under the usual settings, the local flags then tell the shell's
    // settings from the pause's own, and so does the pause's mark in the
    // control characters that end or edit a line.
    {"stop_signal_and_flow_control_turned_off", SIGSTOP, AtTheShell::turns_off_flow_control},
    {"stop_signal_then_the_back_under_line_editing", SIGSTOP, AtTheShell::edits_a_line, true},
    {"terminal_stop_and_settings_changed", SIGTSTP, AtTheShell::changes_settings},
    {"terminal_stop_then_the_back_under_line_editing", SIGTSTP, AtTheShell::edits_a_line, true},
    // Another pause in front. One stopped by SIGSTOP still holds the
    // terminal, and tells the settings apart by the interrupt key alone; one
    // that put the terminal back for its stop has nothing left to put back.
    // A second pause run for real, with a mark of its own, is
    // AnotherJobInFront.APauseContinuedBehindAnotherLeavesItAlone.
    {"terminal_stop_then_the_back_under_another_pause", SIGTSTP, AtTheShell::pauses_again, true},
    {"stop_signal_then_the_back_under_another_pause_with_other_keys", SIGSTOP,
        AtTheShell::pauses_again_after_stty_intr, true},
    {"terminal_stop_and_input_left_nonblocking", SIGTSTP, AtTheShell::leaves_input_nonblocking},
    {"stop_signal_then_the_back_under_a_shell_that_keeps_the_jobs_settings", SIGSTOP,
        AtTheShell::keeps_the_jobs_settings, true},
};

INSTANTIATE_TEST_SUITE_P(All, JobControlAtThePause, testing::ValuesIn(job_control), by_name);

// A shell reports a stop and echoes the `fg` typed after it, which pushes
// the pause text away: the pause writes it again, once, where it takes the
// terminal again, and only then; never in the back, nor where a continue
// finds its own settings in place.
struct ShownAgain {
    const char* name;
    int texts; // how often the screen shows the text in the end
    int stop_signal = 0; // or 0 for continues alone
    bool shell_resets = false; // puts the settings from before the program back, as bash does
    bool first_in_the_back = false; // `bg` before the `fg`
    int continues = 0; // SIGCONTs, without a stop
};

using PauseTextAfterAContinue = AtThePauseOf<testing::TestWithParam<ShownAgain>>;

TEST_P(PauseTextAfterAContinue, IsWrittenAgainOnlyWhereThePauseTakesTheTerminalAgain)
{
    const ShownAgain& row = GetParam();
    std::string screen = pause_dialogue;
    // Everything the terminal was sent, once there is as much as `screen`.
    const auto sent_so_far = [&] {
        return terminal.output_once(
            [&](const std::string& sent) { return sent.size() >= screen.size(); });
    };
    for (int i = 0; i < row.continues; ++i)
        terminal.send(SIGCONT);
    if (row.stop_signal != 0) {
        terminal.send(row.stop_signal);
        ASSERT_TRUE(terminal.stops_in_time());
        ASSERT_TRUE(terminal.take_back());
        if (row.shell_resets)
            terminal.set_settings(before);
        ASSERT_TRUE(terminal.report_stop());
        screen += with_crlf(shell_reports_a_stop);
        if (row.first_in_the_back) {
            ASSERT_TRUE(terminal.continue_in_the_back());
            ASSERT_TRUE(terminal.stops_in_time())
                << "continued in the back, it did not stop to read";
            ASSERT_TRUE(terminal.report_stop());
            screen += with_crlf(shell_bg) + with_crlf(shell_reports_a_stop);
            EXPECT_EQ(sent_so_far(), screen) << "the pause wrote in the back";
        }
        ASSERT_TRUE(terminal.continue_in_front());
        screen += with_crlf(shell_fg);
    }
    screen += pause_text_again(row.texts - 1);
    EXPECT_TRUE(Terminal::soon([&] { return in_single_key_mode(terminal.settings()); }));
    std::this_thread::sleep_for(a_moment);
    EXPECT_EQ(sent_so_far(), screen);

    terminal.type("x");
    EXPECT_TRUE(ended_cleanly(terminal, {.settings = before, .screen = screen + "\r\n"}));
}

INSTANTIATE_TEST_SUITE_P(All, PauseTextAfterAContinue,
    testing::Values(ShownAgain{"terminal_stop_then_fg", 2, SIGTSTP},
        ShownAgain{"stop_signal_and_a_shell_that_resets_then_fg", 2, SIGSTOP, true},
        ShownAgain{"terminal_stop_then_bg_then_fg", 2, SIGTSTP, false, true},
        ShownAgain{"continue_alone", 1, 0, false, false, 1},
        ShownAgain{"storm_of_continues", 1, 0, false, false, 50}),
    by_name);

// The shell takes the terminal back while the pause waits in its read,
// and leaves the settings as they are: what comes then must put the
// terminal back from the background without stopping the program.
struct FromTheBack {
    const char* name;
    const char* key; // read from the back by the read already waiting
    int signal_number = 0; // or a signal that ends the program
};

using AnotherJobInFront = AtThePauseOf<testing::TestWithParam<FromTheBack>>;

TEST_P(AnotherJobInFront, TerminalIsPutBackWithoutAStop)
{
    const FromTheBack& row = GetParam();
    ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_read(); }));
    ASSERT_TRUE(terminal.take_back());

    if (row.signal_number == 0) {
        terminal.type(row.key);
        EXPECT_EQ(terminal.exit_status(), 0);
    } else {
        terminal.send(row.signal_number);
        EXPECT_EQ(terminal.ending_signal(), row.signal_number);
    }
    EXPECT_TRUE(has_settings(terminal, before));
}

INSTANTIATE_TEST_SUITE_P(All, AnotherJobInFront,
    testing::Values(FromTheBack{"key", "x"}, FromTheBack{"terminate", "", SIGTERM}), by_name);

// `kill -STOP` at the pause, `digit_swap` again at the shell, and at the
// second pause `kill -CONT` to the first, which goes on in the back. The
// two pauses' single-key settings are the same but for whose they are:
// the first must leave the second's alone, and once the second has ended
// and the first is in front again, put back the shell's.
TEST_F(AnotherJobInFront, APauseContinuedBehindAnotherLeavesItAlone)
{
    terminal.send(SIGSTOP);
    ASSERT_TRUE(terminal.stops_in_time());
    ASSERT_TRUE(terminal.take_back());
    terminal.set_settings(before);

    ASSERT_TRUE(terminal.start_another());
    EXPECT_EQ(terminal.output_once(ending_with(prompt)), pause_dialogue + std::string(prompt));
    terminal.type(accepted + "\r");
    EXPECT_EQ(terminal.output_once(ending_with(pause_text)), pause_dialogue + pause_dialogue);
    ASSERT_TRUE(Terminal::soon([&] { return in_single_key_mode(terminal.settings()); }));
    const termios second_pause = terminal.settings();
    terminal.send(SIGCONT);
    ASSERT_TRUE(terminal.stops_in_time()) << "continued in the back, it did not stop to read";
    EXPECT_TRUE(has_settings(terminal, second_pause))
        << "the first pause wrote over the second's settings";

    terminal.type("x");
    EXPECT_TRUE(ends_with(terminal.output_once(ending_with("\r\n")), "\r\n"));
    EXPECT_TRUE(Terminal::soon([&] { return same_settings(terminal.settings(), before); }))
        << "the second pause did not put the terminal back";
    ASSERT_TRUE(terminal.give_to_program());
    terminal.send(SIGCONT);
    EXPECT_TRUE(Terminal::soon([&] { return in_single_key_mode(terminal.settings()); }));
    terminal.type("x");
    EXPECT_TRUE(ended_cleanly(terminal,
        {.settings = before,
            .screen = pause_dialogue + pause_dialogue + "\r\n" + pause_text_again() + "\r\n"}));
}

// `kill %1` at the shell ends a stopped job by SIGTERM, then continues it
// so that it can take it. A line typed for the shell meanwhile must stay
// for the shell: the pause puts its settings back without dropping input.
using KilledWhileStopped = AtThePauseOf<testing::TestWithParam<PauseSignal>>;

TEST_P(KilledWhileStopped, LeavesWhatWasTypedForTheShell)
{
    terminal.send(GetParam().signal_number);
    ASSERT_TRUE(terminal.stops_in_time());
    ASSERT_TRUE(terminal.take_back());
    terminal.type("ls\r");
    ASSERT_TRUE(Terminal::soon([&] { return terminal.typed_ahead() == 3; }));

    terminal.send(SIGTERM);
    terminal.send(SIGCONT);
    EXPECT_EQ(terminal.ending_signal(), SIGTERM);
    EXPECT_TRUE(has_settings(terminal, before));
    EXPECT_EQ(terminal.left_to_read(), "ls\n");
    // Echoed where the terminal was put back for the stop; and from the back
    // the pause ends no line, which is the shell's now.
    const std::string echo = GetParam().signal_number == SIGSTOP ? "" : "ls\r\n";
    EXPECT_EQ(terminal.output_at_end(), pause_dialogue + echo);
}

// After SIGSTOP the pause still holds the terminal, and puts it back as it ends.
INSTANTIATE_TEST_SUITE_P(All, KilledWhileStopped,
    testing::Values(PauseSignal{"stop_signal", SIGSTOP}, PauseSignal{"terminal_stop", SIGTSTP}),
    by_name);

// As `setsid digit_swap` from a shell: the terminal is not the program's
// controlling terminal, and no job control applies.
struct TerminalOfAnotherSession : AtThePause {
    TerminalOfAnotherSession()
        : AtThePause({.place = Place::own_session})
    {
    }
};

TEST_F(TerminalOfAnotherSession, WaitsForAKeyAndRestoresTheTerminal)
{
    terminal.type("x");
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(has_settings(terminal, before));
}

// The kernel discards a stop signal for a process group that no shell
// controls, such as that of `setsid digit_swap`: the pause, having put the
// terminal back for the stop, takes it again at once.
TEST_F(TerminalOfAnotherSession, TakesTheTerminalAgainWhenAStopIsDiscarded)
{
    terminal.send(SIGTSTP);
    std::this_thread::sleep_for(a_moment);
    EXPECT_TRUE(in_single_key_mode(terminal.settings()));
    EXPECT_TRUE(terminal.still_running());
    terminal.type("x");
    // Nothing came between the text and the cursor: it is not written again.
    EXPECT_TRUE(ended_cleanly(terminal, {.settings = before, .screen = pause_dialogue + "\r\n"}));
}

// A background job that ignores the signals that would stop it cannot read
// the terminal at all: it gets no number and no key, and must leave the
// terminal to the job in front as it found it.
TEST(BackgroundJob, IgnoringJobControlLeavesTheTerminalAlone)
{
    Terminal terminal({.place = Place::in_the_back, .ignored = {SIGTTIN, SIGTTOU}});
    ASSERT_TRUE(terminal.started());

    const std::string screen
        = std::string(prompt) + with_crlf(error_line) + std::string(pause_text) + "\r\n";
    EXPECT_TRUE(
        ended_cleanly(terminal, {.settings = terminal.initial_settings(), .screen = screen}));
}

// The same job with its output held up in a full pipe until the user has
// typed a line for the shell: the pause must leave that line to the shell.
TEST(BackgroundJob, IgnoringJobControlLeavesWhatWasTypedForTheShell)
{
    PipedOutput out;
    const std::size_t filled = out.fill_but(0);
    ASSERT_GT(filled, 0U);
    Terminal terminal(
        {.place = Place::in_the_back, .ignored = {SIGTTIN, SIGTTOU}, .out = out.writer()});
    ASSERT_TRUE(terminal.started());
    out.close_writer();
    ASSERT_TRUE(Terminal::soon([&] { return terminal.waits_to_write(); }));
    terminal.type("ls\r");
    ASSERT_TRUE(Terminal::soon([&] { return terminal.typed_ahead() == 3; }));

    EXPECT_EQ(out.read(filled).size(), filled);
    EXPECT_EQ(out.read(prompt.size() + error_line.size() + pause_text.size() + 1),
        std::string(prompt) + std::string(error_line) + std::string(pause_text) + "\n");
    EXPECT_TRUE(
        ended_cleanly(terminal, {.settings = terminal.initial_settings(), .left_to_read = "ls\n"}));
}

} // namespace
