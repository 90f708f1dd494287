# The compiler flags of 16-bit freestanding code, in one list: the DOS
# program's build (platform/dos) compiles with them, and the check that the
# shared code stays in the freestanding subset (tests/freestanding) too.
# 16-bit real-mode code from the 32-bit compiler: -m16 emits 386 code with
# operand-size prefixes that runs in real mode, all in one segment.
set(Z7_FREESTANDING16_FLAGS
    -m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-threadsafe-statics
    -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-stack-protector -fno-pic
    -mno-sse -mno-mmx -mno-80387 -Os -mpreferred-stack-boundary=2
    -ffunction-sections -fdata-sections
    -Wall -Wextra -Wpedantic -Wconversion -Wshadow -Werror)
