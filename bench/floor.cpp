// The start-up floor of the benchmark: a static program that writes the menu
// marker and waits. No menu program can show its menu sooner than this one
// shows its line in the same pseudo-terminal.
#include <unistd.h>

int main() {
    static const char kLine[] = "Entry 15 - ";
    if (write(1, kLine, sizeof kLine - 1) < 0)
        return 1;
    pause();
}
