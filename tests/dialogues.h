#pragma once

#include <string>
#include <string_view>

// What a user pipes into the program, and what the program must answer.
// Every build of the program is held to this one table.

inline constexpr std::string_view prompt = "Enter Number Between 10000 to 99999:";
inline constexpr std::string_view error_line = "Error Number Must Between 10000 to 99999!\n";
// What the pause shows where the program pauses by itself: off Windows, and
// on Windows where no command processor can be started.
inline constexpr std::string_view pause_text = "Press any key to continue . . . ";

// The pause text `times` over, as the pause writes it again, from the
// start of its line, each time it takes the terminal again after a stop.
inline std::string pause_text_again(int times = 1)
{
    std::string again;
    for (int i = 0; i < times; ++i)
        again += "\r" + std::string(pause_text);
    return again;
}

// A terminal, and the Windows text mode, write each line break as CR LF.
inline std::string with_crlf(std::string_view text)
{
    std::string crlf;
    for (const char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}

inline bool ends_with(std::string_view text, std::string_view end)
{
    return text.size() >= end.size()
        && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Names each case of a parameterized test after its row's `name`.
inline constexpr auto by_name = [](const auto& test) { return std::string(test.param.name); };

struct Dialogue {
    const char* name;
    std::string_view input;
    std::string_view answer; // everything written after the prompt
};

inline const Dialogue dialogues[] = {
    // The swap itself.
    {"swaps_second_and_fourth_digits", "12345\n", " New Number=14325\n"},
    {"swaps_descending_digits", "54321\n", " New Number=52341\n"},
    {"moves_zeros_to_the_tens", "10090\n", " New Number=19000\n"},
    {"moves_zeros_to_the_thousands", "19000\n", " New Number=10090\n"},
    {"keeps_the_lowest_number", "10000\n", " New Number=10000\n"},
    {"keeps_the_highest_number", "99999\n", " New Number=99999\n"},
    {"keeps_equal_digits", "11111\n", " New Number=11111\n"},

    // Answers outside the range, or no number at all.
    {"rejects_four_digits", "9999\n", error_line},
    {"rejects_six_digits", "100000\n", error_line},
    {"rejects_zero", "0\n", error_line},
    {"rejects_a_negative_number", "-12345\n", error_line},
    {"rejects_letters", "abc\n", error_line},
    {"rejects_a_lone_sign", "-\n", error_line},
    {"rejects_a_sign_apart_from_its_digits", "+ 12345\n", error_line},
    {"rejects_end_of_input", "", error_line},
    {"rejects_blank_lines_then_end_of_input", "\n \n", error_line},
    // 2^32 + 12345: a reader that wrapped around instead of saturating would
    // accept it as 12345.
    {"rejects_a_number_past_32_bits", "4294979641\n", error_line},
    {"rejects_eleven_nines", "99999999999\n", error_line},
    // -(2^32 - 12345): read as unsigned, it would wrap around to 12345.
    {"rejects_a_negative_number_that_wraps_to_five_digits", "-4294954951\n", error_line},

    // How the number is read.
    {"skips_blank_lines_and_spaces", "\n\n \t 12345\n", " New Number=14325\n"},
    {"takes_a_plus_sign", "+12345\n", " New Number=14325\n"},
    {"reads_a_leading_zero_as_decimal", "012345\n", " New Number=14325\n"},
    {"reads_a_number_without_a_line_break", "12345", " New Number=14325\n"},
    {"reads_a_windows_line_break", "12345\r\n", " New Number=14325\n"},
    {"stops_at_letters", "12345abc\n", " New Number=14325\n"},
    {"stops_at_a_blank", "12345 678\n", " New Number=14325\n"},
    {"stops_at_a_decimal_point", "12345.9\n", " New Number=14325\n"},
    // Read as a floating-point number, it would be 10000.
    {"stops_at_an_exponent", "1e4\n", error_line},
    {"reads_one_number_per_run", "12345\n54321\n", " New Number=14325\n"},
    {"stops_at_a_comma", "12,345\n", error_line},
    {"reads_hexadecimal_as_zero", "0x12345\n", error_line},
};
