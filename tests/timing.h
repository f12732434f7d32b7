#pragma once

#include <chrono>

// How long the tests wait, each for what it is for. A wait for the program
// to get somewhere is long, as the program ends it by getting there; a
// moment that a test lets pass, and the gaps between keys, every run pays.

// The longest a test waits for the program to get where it should: to show
// a text, to wait in a read, to stop or to end, or for the stand-in shell
// to answer. A program under qemu-user on a busy machine gets there within
// it.
inline constexpr std::chrono::seconds longest_wait{5};
// The same, in the milliseconds that poll and WaitForSingleObject take.
inline constexpr int longest_wait_in_ms
    = static_cast<int>(std::chrono::milliseconds(longest_wait).count());

// The longest the stand-in shell may take to start a second job whose pid
// shares the first's lowest byte: it forks about 256 times for it, and a
// fork under qemu-user on a busy machine takes milliseconds.
inline constexpr std::chrono::seconds longest_search_for_a_pid{60};

// The longest a program that the launcher starts may run, unless a test
// gives it a limit of its own.
inline constexpr std::chrono::seconds longest_run{10};

// The launcher's own test: the longest it may take to feed a child a
// megabyte while it collects another.
inline constexpr std::chrono::seconds longest_exchange{20};

// The moment a test gives the program to do what it must not, such as end
// the pause without a key or take the terminal from the job in front; and,
// where the system does not say where a process waits, to get there.
inline constexpr std::chrono::milliseconds a_moment{300};

// How long a storm of signals goes on, unless the program ends first.
inline constexpr std::chrono::seconds storm_length{2};

// The pause's own waits for more after what it has read, as read_key has
// them: for more of a paste, and for the rest of a key that a slow line
// parted.
inline constexpr std::chrono::milliseconds pause_waits_for_a_paste{50};
inline constexpr std::chrono::milliseconds pause_waits_for_the_rest_of_a_key{100};

// The longest the pause may take to end after its key. A wait of a second
// for the rest of an escape sequence takes a second every time, so a bound
// just below it catches it every time, and leaves the program most of a
// second to be run on a busy machine.
inline constexpr std::chrono::milliseconds longest_end_after_the_key{800};

// A key parted slowly: its parts so far apart that the pause's wait for a
// paste is over, and the wait for the rest of the key is not. Come further
// apart than the most, as on a busy machine, they can no longer tell which
// the pause waited for.
inline constexpr std::chrono::milliseconds parts_slowly_apart{60};
inline constexpr std::chrono::milliseconds parts_slowly_apart_at_most{80};
static_assert(pause_waits_for_a_paste < parts_slowly_apart
    && parts_slowly_apart_at_most < pause_waits_for_the_rest_of_a_key);

// A paste in two pieces far apart, though still within the pause's wait for
// more of it.
inline constexpr std::chrono::milliseconds pieces_far_apart{25};
// The furthest apart that two parts of a key or pieces of a paste may come,
// as on a busy machine, for the test to tell anything: past it the pause
// may rightly have taken them for two key presses. A key parted slowly has
// a most of its own.
inline constexpr std::chrono::milliseconds parts_apart_at_most{40};
static_assert(
    pieces_far_apart < parts_apart_at_most && parts_apart_at_most < pause_waits_for_a_paste);

// A key typed after one that is whole: late enough that the pause's wait
// for a paste is over, and, if it comes no later than the most, early enough
// that a wait for the rest of a key would still take it.
inline constexpr std::chrono::milliseconds next_key_after{75};
inline constexpr std::chrono::milliseconds next_key_after_at_most{95};
static_assert(pause_waits_for_a_paste < next_key_after
    && next_key_after_at_most < pause_waits_for_the_rest_of_a_key);
