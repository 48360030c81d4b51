// The program's own JPEG and PNG decoders against SDL_image over many files,
// for a look beyond the tests' fixtures; not part of the test run.
//
//   find /usr/share -name '*.jpg' -o -name '*.png' | standin_image_sweep
//   standin_image_sweep FILE...
//
// Prints each file that decodes differently, with how, then the counts:
// the same surface, both refused, formats only SDL_image reads (GIF, TGA,
// ICO...), and the differing ones.
#include "tests/standins/surface_differences.h"
#include "toolkit/standins/image_load.h"

#include <SDL/SDL_image.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Counts {
    int same = 0;
    int bothRefused = 0;
    int otherFormat = 0; // SDL_image reads it, ours refuses its format (GIF, TGA, ICO...)
    int differ = 0;
};

void compareFile(const std::string &path, Counts &counts) {
    SDL_Surface *theirs = IMG_Load(path.c_str());
    SDL_Surface *ours = loadImageFile(path.c_str());
    std::string difference;
    if (theirs == nullptr && ours == nullptr)
        ++counts.bothRefused;
    else if (theirs == nullptr)
        difference = "only ours decodes it";
    else if (ours == nullptr && std::string(SDL_GetError()) == "Unsupported image format")
        ++counts.otherFormat;
    else if (ours == nullptr)
        difference = std::string("only SDL_image decodes it; ours: ") + SDL_GetError();
    else
        difference = surfaceDifferences(theirs, ours);
    if (theirs != nullptr && ours != nullptr && difference.empty())
        ++counts.same;
    if (!difference.empty()) {
        ++counts.differ;
        std::printf("%s: %s\n", path.c_str(), difference.c_str());
    }
    SDL_FreeSurface(theirs);
    SDL_FreeSurface(ours);
}

} // namespace

int main(int argc, char **argv) {
    std::vector<std::string> paths(argv + 1, argv + argc);
    if (paths.empty())
        for (std::string line; std::getline(std::cin, line);)
            paths.push_back(line);
    IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
    // libpng and libjpeg complain on stderr through SDL_image; only the
    // differences matter here.
    if (std::freopen("/dev/null", "w", stderr) == nullptr)
        return 2;
    Counts counts;
    for (const std::string &path : paths)
        compareFile(path, counts);
    std::printf("%zu files: %d the same, %d refused by both, %d in a format only SDL_image reads, %d differ\n",
                paths.size(), counts.same, counts.bothRefused, counts.otherFormat, counts.differ);
    return counts.differ == 0 ? 0 : 1;
}
