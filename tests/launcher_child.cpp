// A child for the launcher's own test: it writes more than a pipe holds
// before it reads any of its input, then says on standard error how many
// bytes of input it read.

#include <cstddef>
#include <iostream>
#include <string>

int main()
{
    const std::string block(std::size_t{64} * 1024, 'o');
    for (int i = 0; i < 16; ++i)
        std::cout.write(block.data(), static_cast<std::streamsize>(block.size()));
    std::cout.flush();

    std::size_t taken = 0;
    char buffer[4096];
    while (std::cin.read(buffer, sizeof buffer) || std::cin.gcount() > 0)
        taken += static_cast<std::size_t>(std::cin.gcount());
    std::cerr << taken;
    return 0;
}
