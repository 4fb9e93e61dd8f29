// Runs the app on the simulated device against the back-end double and prints
// every screen it shows. Exits 0 once the scenario's screens were all shown.
#include "sim/device/DeviceRun.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// `text` in lines of at most `width` characters: the first after `indent`,
// the lines it wraps onto after `hanging`, deeper, so that no wrapped line
// starts where a journey's name does and reads as one.
std::string wrapped(const std::string& text, const std::string& indent, const std::string& hanging,
                    std::size_t width) {
    // `line` holds the words without their lead; the lead is put in front only when the line is
    // written out, so the width check has to add both lengths.
    std::string lines, line;
    const std::string* lead = &indent;
    std::size_t from = 0;
    while (from < text.size()) {
        // The last word has no space after it, so its end is the end of the text. `from` then
        // lands one past that end, which stops the loop.
        std::size_t to = text.find(' ', from);
        if (to == std::string::npos) to = text.size();
        const std::string word = text.substr(from, to - from);
        // The 1 is the space before the word. With a lead of 14 and 85 characters gathered, a word
        // of one letter makes 14 + 85 + 1 + 1 = 101, over a width of 100, and starts a new line.
        // An empty line takes a word of whatever length, so one longer than the width stands alone
        // instead of leaving a blank line before it.
        if (!line.empty() && lead->size() + line.size() + 1 + word.size() > width) {
            lines += *lead + line + "\n";
            line.clear();
            // From the first break on, the deeper lead counts in the width too, so later lines
            // hold fewer characters.
            lead = &hanging;
        }
        line += (line.empty() ? "" : " ") + word;
        from = to + 1;
    }
    // The loop writes a line only when the next word overflows it, so the last one is written
    // here. Empty text gives no line at all.
    if (!line.empty()) lines += *lead + line + "\n";
    return lines;
}

// The caller picks the stream: stdout when help was asked for, stderr when an argument was
// refused.
void usage(std::FILE* out) {
    std::fputs(
        "usage: kesto-device [--scenario NAME] [--install DIR] [--patience SECONDS] [--push FILE] [--pictures DIR]\n"
        "                    [--phone 3.5|4]\n"
        "  --scenario  the journey played (default registration), one of:\n",
        out);
    // The names come from the same class that main asks about `--scenario`, so the help needs no
    // list of its own.
    const auto& journeys = kesto::sim::DeviceRun::journeys();
    for (const auto& journey : journeys)
        std::fputs(wrapped(std::string(journey.name) + ": " + journey.description, "              ",
                           "                  ", 100)
                       .c_str(),
                   out);
    std::fputs(
        "  --browser   instead of a scenario, serve a page on loopback (the address is printed) that\n"
        "              shows the phone's screen and drives it: a click taps, a drag swipes or pulls,\n"
        "              keys type into the field being edited; beside it the app's lifecycle, the\n"
        "              phone's clock and the narration. Ctrl-C or the page's Turn off ends it\n"
        "  --port      with --browser: the loopback port to listen on (default: a free one)\n"
        "  --returning with --browser: the phone is the journeys' returning customer's\n"
        "  --install   keep the install (sandbox and keychain) in DIR instead of a temporary folder\n"
        "  --patience  longest wait for one screen, in seconds (default 60)\n"
        "  --push      after the scenario, deliver the push in FILE (JSON user information)\n"
        "  --phone     the phone's screen: 4 (320 x 568 points, the default) or 3.5 (320 x 480)\n"
        "  --pictures  draw every screen of the transcript into DIR as screen-NNN.png (numbered as in\n"
        "              the transcript) with an index.html showing them beside the narration\n",
        out);
    // The names once more on a single line, with a comma before each but the first.
    std::string names;
    for (const auto& journey : journeys) names += std::string(names.empty() ? "" : ", ") + journey.name;
    std::fprintf(out, "every scenario: %s\n", names.c_str());
}

}  // namespace

// Reads the arguments from left to right, a repeated option overriding its earlier value. Help
// returns 0 as soon as it is reached, a refused argument returns 2, and otherwise the exit status
// is what the run returns.
int main(int argc, char** argv) {
    kesto::sim::DeviceOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but stands last fails its own test and falls through to the
        // unknown-argument branch: a closing `--port` is reported there and ends with 2.
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else if (arg == "--scenario" && hasValue) {
            // `++i` steps onto the value, so `argv[i]` below is the scenario's name and the loop
            // does not read it again as an option.
            if (!kesto::sim::DeviceRun::journeyNamed(argv[++i])) {
                std::fprintf(stderr, "kesto-device: unknown scenario %s\n", argv[i]);
                usage(stderr);
                return 2;
            }
            options.scenario = argv[i];
        } else if (arg == "--browser") {
            options.browser = true;
        } else if (arg == "--returning") {
            options.returningCustomer = true;
        } else if (arg == "--port" && hasValue) {
            // The whole argument is the number: "abc" or "80x" is refused,
            // not read as 0 (a free port) or 80.
            const std::string_view text = argv[++i];
            int port = -1;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
            // The checks catch different inputs: 99999999999 does not fit an int and sets `error`,
            // 80x leaves `end` at the x, and 70000 parses whole but is no port. from_chars skips
            // no leading space or plus sign, so "+80" is refused as well.
            if (text.empty() || error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) {
                std::fprintf(stderr, "kesto-device: --port takes a number from 0 to 65535 (0: a free port), not \"%s\"\n",
                             argv[i]);
                return 2;
            }
            options.browserPort = port;
        } else if (arg == "--phone" && hasValue) {
            // The result is empty for a name it does not know, so it may be dereferenced only
            // after the check below.
            const auto screen = kesto::sim::phoneScreenNamed(argv[++i]);
            if (!screen) {
                std::fprintf(stderr, "kesto-device: --phone takes 3.5 (320 x 480 points) or 4 (320 x 568), not \"%s\"\n",
                             argv[i]);
                return 2;
            }
            options.screen = *screen;
        } else if (arg == "--pictures" && hasValue) {
            options.picturesFolder = argv[++i];
        } else if (arg == "--push" && hasValue) {
            options.pushFile = argv[++i];
        } else if (arg == "--install" && hasValue) {
            options.installFolder = argv[++i];
        } else if (arg == "--patience" && hasValue) {
            options.patience = std::strtod(argv[++i], nullptr);
            // strtod gives 0 for text that is no number, so "abc", 0 and -3 all become 60. Written
            // as a negated comparison, the test also catches NaN, which `<= 0` would let through.
            if (!(options.patience > 0)) options.patience = 60;
        } else {
            std::fprintf(stderr, "kesto-device: unknown argument %s\n", arg.c_str());
            usage(stderr);
            return 2;
        }
    }
    // The device is built only once every argument was accepted, so a refused command line starts
    // nothing.
    kesto::sim::DeviceRun run(options);
    return run.run();
}
