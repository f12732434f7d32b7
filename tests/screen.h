#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What a person sees of the text a terminal was sent: its lines, each
// without the blanks at its end, and without the empty lines below the
// last one written. A pseudo-terminal passes the program's text through as
// it is; a pseudo console redraws it with escape sequences, differently on
// Windows and under Wine. This knows the few that either uses: printable
// characters, CR, LF, BS, the CSI sequences that move the cursor, erase or
// set colours and modes, and OSC strings such as a window title.
inline std::string render(std::string_view sent)
{
    std::vector<std::string> lines(1);
    std::size_t row = 0;
    std::size_t column = 0;
    const auto line = [&]() -> std::string& {
        if (lines.size() <= row)
            lines.resize(row + 1);
        return lines[row];
    };
    const auto put = [&](char c) {
        std::string& text = line();
        if (text.size() <= column)
            text.resize(column + 1, ' ');
        text[column++] = c;
    };

    std::size_t i = 0;
    while (i < sent.size()) {
        const char c = sent[i++];
        if (c == '\r') {
            column = 0;
        } else if (c == '\n') {
            ++row;
        } else if (c == '\b') {
            column -= column > 0 ? 1 : 0;
        } else if (c == '\x1b' && i < sent.size() && sent[i] == ']') {
            // An OSC string ends with BEL or with ESC backslash.
            while (i < sent.size() && sent[i] != '\a' && sent.substr(i, 2) != "\x1b\\")
                ++i;
            i += i < sent.size() && sent[i] == '\a' ? 1 : 2;
        } else if (c == '\x1b' && i < sent.size() && sent[i] == '[') {
            ++i;
            const bool private_mode = i < sent.size() && sent[i] == '?';
            std::vector<std::size_t> numbers(1, 0);
            bool given = false;
            while (i < sent.size() && (sent[i] < 0x40 || sent[i] > 0x7e)) {
                if (sent[i] >= '0' && sent[i] <= '9') {
                    numbers.back() = numbers.back() * 10 + static_cast<std::size_t>(sent[i] - '0');
                    given = true;
                } else if (sent[i] == ';') {
                    numbers.push_back(0);
                }
                ++i;
            }
            if (i == sent.size())
                break;
            const char final_byte = sent[i++];
            if (private_mode)
                continue; // shows or hides the cursor, and the like
            const std::size_t count = given && numbers[0] > 0 ? numbers[0] : 1;
            std::string& text = line();
            switch (final_byte) {
            case 'C':
                column += count;
                break;
            case 'D':
                column -= count < column ? count : column;
                break;
            case 'G':
                column = count - 1;
                break;
            case 'H':
                row = count - 1;
                column = numbers.size() > 1 && numbers[1] > 0 ? numbers[1] - 1 : 0;
                break;
            case 'J':
                if (numbers[0] == 2) {
                    lines.assign(1, std::string());
                } else if (numbers[0] == 0) {
                    lines.resize(row + 1);
                    text.resize(column < text.size() ? column : text.size());
                }
                break;
            case 'K':
                if (numbers[0] == 0 && column < text.size())
                    text.resize(column);
                else if (numbers[0] == 2)
                    text.clear();
                break;
            case 'X':
                for (std::size_t k = column; k < column + count && k < text.size(); ++k)
                    text[k] = ' ';
                break;
            default:
                break; // colours and anything else that leaves the text as it is
            }
        } else if (c == '\x1b') {
            ++i; // a two-byte escape, such as a character set
        } else if (static_cast<unsigned char>(c) >= 0x20 && c != '\x7f') {
            put(c);
        }
    }

    std::string screen;
    std::size_t shown = lines.size();
    const auto blank
        = [](const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; };
    while (shown > 0 && blank(lines[shown - 1]))
        --shown;
    for (std::size_t r = 0; r < shown; ++r) {
        const std::size_t end = lines[r].find_last_not_of(' ');
        screen += lines[r].substr(0, end == std::string::npos ? 0 : end + 1);
        if (r + 1 < shown)
            screen += '\n';
    }
    return screen;
}
