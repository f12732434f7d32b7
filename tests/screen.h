#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace screen_detail {

// The lines of a screen as text is put on it, and its cursor. A line is as
// long as it was written; nothing wraps.
class Screen {
public:
    // A printable character at the cursor, or a control character that
    // moves it: CR, LF, BS. Any other control character leaves the screen
    // as it is.
    void write(char c)
    {
        if (c == '\r') {
            column_ = 0;
        } else if (c == '\n') {
            ++row_;
        } else if (c == '\b') {
            column_ -= column_ > 0 ? 1 : 0;
        } else if (static_cast<unsigned char>(c) >= 0x20 && c != '\x7f') {
            std::string& text = line();
            if (text.size() <= column_)
                text.resize(column_ + 1, ' ');
            text[column_++] = c;
        }
    }

    // A CSI sequence that moves the cursor or erases, by its final byte and
    // its parameters, 0 where one is left out. Colours and anything else
    // leave the text as it is.
    void apply(char final_byte, const std::vector<std::size_t>& numbers)
    {
        const std::size_t count = numbers[0] > 0 ? numbers[0] : 1;
        switch (final_byte) {
        case 'C':
            column_ += count;
            break;
        case 'D':
            column_ -= count < column_ ? count : column_;
            break;
        case 'G':
            column_ = count - 1;
            break;
        case 'H':
            row_ = count - 1;
            column_ = numbers.size() > 1 && numbers[1] > 0 ? numbers[1] - 1 : 0;
            break;
        case 'J':
            erase_display(numbers[0]);
            break;
        case 'K':
            erase_line(numbers[0]);
            break;
        case 'X':
            erase_characters(count);
            break;
        default:
            break;
        }
    }

    // Each line without the blanks at its end, and without the empty lines
    // below the last one written.
    std::string shown() const
    {
        const auto blank = [](const std::string& text) {
            return text.find_first_not_of(' ') == std::string::npos;
        };
        std::size_t shown = lines_.size();
        while (shown > 0 && blank(lines_[shown - 1]))
            --shown;
        std::string screen;
        for (std::size_t r = 0; r < shown; ++r) {
            const std::size_t end = lines_[r].find_last_not_of(' ');
            screen += lines_[r].substr(0, end == std::string::npos ? 0 : end + 1);
            if (r + 1 < shown)
                screen += '\n';
        }
        return screen;
    }

private:
    std::string& line()
    {
        if (lines_.size() <= row_)
            lines_.resize(row_ + 1);
        return lines_[row_];
    }

    // ED: 0 from the cursor to the end of the screen, 2 all of it.
    void erase_display(std::size_t how)
    {
        if (how == 2) {
            lines_.assign(1, std::string());
        } else if (how == 0) {
            std::string& text = line();
            text.resize(column_ < text.size() ? column_ : text.size());
            lines_.resize(row_ + 1);
        }
    }

    // EL: 0 from the cursor to the end of the line, 2 all of it.
    void erase_line(std::size_t how)
    {
        std::string& text = line();
        if (how == 0 && column_ < text.size())
            text.resize(column_);
        else if (how == 2)
            text.clear();
    }

    // ECH: `count` characters from the cursor on, blanked.
    void erase_characters(std::size_t count)
    {
        std::string& text = line();
        for (std::size_t k = column_; k < column_ + count && k < text.size(); ++k)
            text[k] = ' ';
    }

    std::vector<std::string> lines_{1};
    std::size_t row_ = 0;
    std::size_t column_ = 0;
};

// A CSI sequence as sent: "ESC [", "?" for a private mode, numbers
// separated by ";", and a final byte.
struct Csi {
    bool private_mode = false;
    std::vector<std::size_t> numbers{0};
    char final_byte = 0;
};

// The CSI sequence whose "ESC [" ends before `i`, which is left past it;
// none if `sent` ends first.
inline std::optional<Csi> read_csi(std::string_view sent, std::size_t& i)
{
    Csi csi;
    csi.private_mode = i < sent.size() && sent[i] == '?';
    for (; i < sent.size() && (sent[i] < 0x40 || sent[i] > 0x7e); ++i) {
        if (sent[i] >= '0' && sent[i] <= '9')
            csi.numbers.back() = csi.numbers.back() * 10 + static_cast<std::size_t>(sent[i] - '0');
        else if (sent[i] == ';')
            csi.numbers.push_back(0);
    }
    if (i == sent.size())
        return std::nullopt;
    csi.final_byte = sent[i++];
    return csi;
}

// Leaves `i` past the OSC string that starts there, such as a window
// title: it ends with BEL or with ESC backslash.
inline void skip_osc(std::string_view sent, std::size_t& i)
{
    while (i < sent.size() && sent[i] != '\a' && sent.substr(i, 2) != "\x1b\\")
        ++i;
    i += i < sent.size() && sent[i] == '\a' ? 1 : 2;
}

} // namespace screen_detail

// What a person sees of the text a terminal was sent: its lines, each
// without the blanks at its end, and without the empty lines below the
// last one written. A pseudo-terminal passes the program's text through as
// it is; a pseudo console redraws it with escape sequences, differently on
// Windows and under Wine. This knows the few that either uses: printable
// characters, CR, LF, BS, the CSI sequences that move the cursor, erase or
// set colours and modes, and OSC strings such as a window title.
inline std::string render(std::string_view sent)
{
    screen_detail::Screen screen;
    std::size_t i = 0;
    while (i < sent.size()) {
        const char c = sent[i++];
        if (c != '\x1b') {
            screen.write(c);
        } else if (i < sent.size() && sent[i] == ']') {
            screen_detail::skip_osc(sent, i);
        } else if (i < sent.size() && sent[i] == '[') {
            const std::optional<screen_detail::Csi> csi = screen_detail::read_csi(sent, ++i);
            if (!csi)
                break;
            // A private mode shows or hides the cursor, and the like.
            if (!csi->private_mode)
                screen.apply(csi->final_byte, csi->numbers);
        } else {
            ++i; // a two-byte escape, such as a character set
        }
    }
    return screen.shown();
}
