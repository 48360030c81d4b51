// sine-check: does a host's sin give glibc's bits for every angle the scene
// takes? Built for Linux and for Windows (mingw-w64), run in turn:
//
//   sine-check write FILE   # on Linux: glibc's sin of every angle, 8 bytes each
//   sine-check check FILE   # on either host: this host's sin and roundedSine
//                           # against the file; counts and the first few misses
//
// The angles: the wind's windPhase * kWindPhaseScale for |windPhase| up to
// 2 * 10^7 (a week of frames at 30 a second), and the sleigh path's
// (x * kPathPi) / wavelength for x from -1000 to 17000 px (screens up to
// 16384 wide) and every wavelength from 300 to 700.
#include "rounded_sine.h"

#include "scene/snowfall.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr double kPathPi = 3.14159265; // as scene/sleigh.cpp has it
constexpr long kWindPhaseLimit = 20000000;
constexpr int kLeftmostX = -1000, kRightmostX = 17000;
constexpr int kShortestWave = 300, kLongestWave = 700;

template <typename Visit> void eachAngle(Visit visit) {
    for (long n = -kWindPhaseLimit; n <= kWindPhaseLimit; ++n)
        visit(static_cast<int>(n) * kWindPhaseScale);
    for (int wave = kShortestWave; wave <= kLongestWave; ++wave)
        for (int x = kLeftmostX; x <= kRightmostX; ++x)
            visit((x * kPathPi) / wave);
}

uint64_t bitsOf(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

struct Misses {
    const char *name;
    long count = 0;
    void note(double angle, double got, double expected) {
        if (bitsOf(got) != bitsOf(expected) && ++count <= 3)
            std::printf("%s: sin(%.17g) = %.17g, glibc %.17g\n", name, angle, got, expected);
    }
};

} // namespace

int main(int argc, char **argv) {
    if (argc != 3)
        return 2;
    bool writing = std::strcmp(argv[1], "write") == 0;
    std::FILE *file = std::fopen(argv[2], writing ? "wb" : "rb");
    if (file == nullptr)
        return 1;
    long angles = 0;
    bool complete = true;
    Misses host{"host sin"}, rounded{"roundedSine"};
    eachAngle([&](double angle) {
        ++angles;
        double value = std::sin(angle), expected = 0;
        if (writing) {
            complete = std::fwrite(&value, sizeof value, 1, file) == 1 && complete;
            return;
        }
        complete = std::fread(&expected, sizeof expected, 1, file) == 1 && complete;
        host.note(angle, value, expected);
        rounded.note(angle, roundedSine(angle), expected);
    });
    complete = std::fclose(file) == 0 && complete;
    if (!writing)
        std::printf("%ld angles: host sin differs in %ld, roundedSine in %ld\n", angles, host.count,
                    rounded.count);
    return complete ? 0 : 1;
}
