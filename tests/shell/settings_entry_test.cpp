// xscreensaver's settings entry (packaging/wintervale.xml) against the
// saver's own parser: the command it starts with, and every argument its
// sliders, checkboxes and choices can add, at the ends of their ranges.
#include "shell/options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string entryXml() {
    std::ifstream in(WINTERVALE_SOURCE_DIR "/packaging/wintervale.xml", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value of attribute `name` in one element's text; "" when absent.
std::string attribute(const std::string &element, const std::string &name) {
    std::smatch match;
    return std::regex_search(element, match, std::regex("\\s" + name + "=\"([^\"]*)\"")) ? match[1].str()
                                                                                         : "";
}

std::vector<std::string> elements(const std::string &xml, const std::string &tag) {
    std::vector<std::string> found;
    const std::regex pattern("<" + tag + "\\s[^>]*>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), pattern); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

// The command line as xscreensaver builds it: the program, then the words.
RunOptions parseWords(const std::string &words) {
    std::vector<std::string> args{"wintervale"};
    std::istringstream in(words);
    for (std::string word; in >> word;)
        args.push_back(word);
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return parseRunOptions(static_cast<int>(args.size()), argv.data());
}

std::string commandOf(const std::string &xml) {
    std::vector<std::string> commands = elements(xml, "command");
    return commands.size() == 1 ? attribute(commands[0], "arg") : "";
}

} // namespace

// /S first, so that the saver runs; the density in the command, so that the
// preview and a large monitor get as much snow for their size as 1080p.
TEST(SettingsEntry, TheCommandRunsAtTheDefaultDensity) {
    const std::string command = commandOf(entryXml());
    EXPECT_EQ(command, "/S --density 1");
    RunOptions options = parseWords(command);
    EXPECT_TRUE(options.warnings.empty());
    EXPECT_EQ(options.settings.density, 1.0);
    EXPECT_EQ(options.settings.flakes, 0);
}

// Each slider's value, wherever the user sets it, is taken as given after
// the command's own density.
TEST(SettingsEntry, EverySliderValueIsTakenAsGiven) {
    const std::string xml = entryXml(), command = commandOf(xml);
    const std::vector<std::string> sliders = elements(xml, "number");
    ASSERT_EQ(sliders.size(), 2u);
    for (const std::string &slider : sliders) {
        const std::string id = attribute(slider, "id"), arg = attribute(slider, "arg");
        SCOPED_TRACE(id);
        ASSERT_NE(arg.find('%'), std::string::npos);
        for (const char *end : {"low", "high", "default"}) {
            const std::string value = attribute(slider, end);
            std::string words = arg;
            words.replace(words.find('%'), 1, value);
            RunOptions options = parseWords(command + " " + words);
            EXPECT_TRUE(options.warnings.empty()) << words;
            const double taken = id == "density" ? options.settings.density : options.settings.wind;
            EXPECT_EQ(taken, std::stod(value)) << words;
        }
    }
}

// The checkboxes and the choice of what to snow on, each set alone.
TEST(SettingsEntry, EveryCheckboxAndChoiceIsAnOptionOfTheSaver) {
    const std::string xml = entryXml(), command = commandOf(xml);
    std::vector<std::string> switches = elements(xml, "boolean");
    for (const std::string &option : elements(xml, "option"))
        switches.push_back(option);
    int given = 0;
    for (const std::string &element : switches) {
        const std::string id = attribute(element, "id");
        const std::string words = attribute(element, "arg-set") + " " + attribute(element, "arg-unset");
        SCOPED_TRACE(id);
        RunOptions options = parseWords(command + " " + words);
        EXPECT_TRUE(options.warnings.empty()) << words;
        const struct {
            const char *id;
            bool set;
        } expected[] = {
            {"sleigh", !options.settings.sleigh},
            {"star", !options.settings.star},
            {"desktop", options.desktop},
            {"images", options.hostImages},
            {"valley", words == " "},
        };
        for (const auto &e : expected)
            if (id == e.id) {
                EXPECT_TRUE(e.set) << words;
                ++given;
            }
    }
    EXPECT_EQ(given, 5);
}
