// What every run of the program costs at least: the C++ streams set up, one
// number read and one written.
#include <iostream>

int main()
{
    int m = 0;
    std::cin >> m;
    std::cout << m;
}
