// wintervale-bench: Google Benchmark's options (--benchmark_...) and the
// saver's settings, read by the saver's own parser; anything it would warn
// about ends the program with status 2, as a tool should.
#include "bench/settings.h"
#include "shell/options.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

SceneSettings benchSettings;

int main(int argc, char **argv) {
    std::vector<char *> ours{argv[0], const_cast<char *>("/S")}, theirs{argv[0]};
    for (int i = 1; i < argc; ++i)
        (std::strncmp(argv[i], "--benchmark", 11) == 0 ? theirs : ours).push_back(argv[i]);
    RunOptions options = parseRunOptions(static_cast<int>(ours.size()), ours.data());
    for (const std::string &warning : options.warnings)
        std::fprintf(stderr, "wintervale-bench: %s\n", warning.c_str());
    if (!options.warnings.empty() || options.helpAsked) {
        std::fprintf(stderr, "usage: wintervale-bench [--benchmark_OPTION ...] [--flakes N | --density D]\n"
                             "                        [--wind X] [--no-sleigh] [--no-star]\n");
        return 2;
    }
    benchSettings = options.settings;
    int theirCount = static_cast<int>(theirs.size());
    theirs.push_back(nullptr);
    benchmark::Initialize(&theirCount, theirs.data());
    if (benchmark::ReportUnrecognizedArguments(theirCount, theirs.data()))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
