#include "shell/pack_name.h"

namespace {

// A side as std::to_string writes it: digits alone, without a sign, a space
// or a leading zero. Anything else is a name the cache did not make (and
// sscanf's %d would take "+5", " 5" and overflow on a long run of digits).
// Nine digits at most: every such number fits an int.
bool readSide(const std::string &digits, int &side) {
    if (digits.empty() || digits.size() > 9 || digits[0] == '0')
        return false;
    int value = 0;
    for (char digit : digits) {
        if (digit < '0' || digit > '9')
            return false;
        value = value * 10 + (digit - '0');
    }
    side = value;
    return true;
}

} // namespace

std::string cachedPackName(const std::string &version, int width, int height) {
    return "default-" + version + "-" + std::to_string(width) + "x" + std::to_string(height);
}

bool parsePackName(const std::string &name, std::string &version, int &width, int &height) {
    const std::string prefix = "default-";
    size_t dash = name.rfind('-');
    if (name.rfind(prefix, 0) != 0 || dash == std::string::npos || dash <= prefix.size())
        return false;
    size_t by = name.find('x', dash + 1);
    if (by == std::string::npos || !readSide(name.substr(dash + 1, by - dash - 1), width) ||
        !readSide(name.substr(by + 1), height))
        return false;
    version = name.substr(prefix.size(), dash - prefix.size());
    return true;
}

bool isPackName(const std::string &name, bool photos) {
    std::string version;
    int width = 0, height = 0;
    return parsePackName(name, version, width, height) || (photos && name.rfind("photo-", 0) == 0);
}
