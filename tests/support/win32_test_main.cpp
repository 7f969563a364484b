// The main of every test program on Windows. It ends the process without the
// C runtime's exit handlers: under Wine the threads library's exit-time key
// clean-up can wait for ever on a lock that a thread ended by the process's
// exit still held, which turns a passed run into a timeout.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(result));
    return result;
}
