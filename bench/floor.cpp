// The floor of the benchmark: a static program that writes the menu marker,
// then answers each read of its terminal with one write of as many bytes as
// the menu sends for a Down. No menu program can show its menu sooner than
// this one shows its line in the same pseudo-terminal, nor spend less CPU on
// a key than this one's wake-up, read and write.
#include <termios.h>
#include <unistd.h>

int main() {
    static const char kLine[] = "Entry 15 - ";
    if (write(1, kLine, sizeof kLine - 1) < 0)
        return 1;
    // After the line, so that the start-up's floor stays one write.
    termios raw{};
    if (tcgetattr(0, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(0, TCSANOW, &raw);
    }
    // Two rows' worth of text and colour changes, the size of a Down's frame.
    static const char kFrame[] = "\33[37;40mEntry 1 - some description text for the menu sh"
                                 "\33[7;2H\33[30;47mEntry 2 - some description text for the";
    char keys[64];
    while (read(0, keys, sizeof keys) > 0)
        if (write(1, kFrame, sizeof kFrame - 1) < 0)
            return 1;
}
