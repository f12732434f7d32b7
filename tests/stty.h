#pragma once

#include <termios.h>

// What a row has `stty`, or a program before this one, change on the
// terminal before the program reads from it.
enum class Stty {
    nothing,
    no_echo, // stty -echo
    echo, // stty echo
    raw, // stty raw, as cfmakeraw has it
    stop_on_background_output, // stty tostop
    no_signal_keys, // stty -isig
    min_0, // stty min 0: a read ends at once
    igncr, // stty igncr: CRs dropped
};

inline void change(termios& t, Stty stty)
{
    switch (stty) {
    case Stty::nothing:
        break;
    case Stty::no_echo:
        t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        break;
    case Stty::echo:
        t.c_lflag |= ECHO;
        break;
    case Stty::raw:
        cfmakeraw(&t);
        break;
    case Stty::stop_on_background_output:
        t.c_lflag |= TOSTOP;
        break;
    case Stty::no_signal_keys:
        t.c_lflag &= ~static_cast<tcflag_t>(ISIG);
        break;
    case Stty::min_0:
        t.c_cc[VMIN] = 0;
        break;
    case Stty::igncr:
        t.c_iflag |= IGNCR;
        break;
    }
}
