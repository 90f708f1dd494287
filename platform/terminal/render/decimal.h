// Numbers below 1000 in decimal, as the parameters of the terminal's
// control sequences: no leading zeros.
#pragma once

namespace platform::terminal {

// The number of digits of `n`.
inline int Digits(int n) {
    return n >= 100 ? 3 : n >= 10 ? 2 : 1;
}

// Writes the digits of `n` at `at`; returns how many.
inline int WriteDecimal(char* at, int n) {
    int size = 0;
    if (n >= 100)
        at[size++] = static_cast<char>('0' + n / 100);
    if (n >= 10)
        at[size++] = static_cast<char>('0' + n / 10 % 10);
    at[size++] = static_cast<char>('0' + n % 10);
    return size;
}

} // namespace platform::terminal
