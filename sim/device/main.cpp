// Runs the app on the headless platform and prints what it does.
#include <cstdio>
#include <cstring>

#include "platform/SecureRandom.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::puts("usage: kesto-device");
            return 0;
        }
    }
    const auto probe = platform::SecureRandom::bytes(16);
    std::printf("kesto-device: platform started (secure random %s)\n", probe ? "ready" : "unavailable");
    return probe ? 0 : 1;
}
