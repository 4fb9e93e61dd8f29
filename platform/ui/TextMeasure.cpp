#include "platform/ui/TextMeasure.h"

#include "platform/Unicode.h"

#include <algorithm>

namespace platform::ui::TextMeasure {

double characterAdvance(const Font& font) { return font.pointSize * 0.5; }
double lineHeight(const Font& font) { return font.pointSize * 1.2; }

Size singleLine(const std::string& text, const Font& font) {
    const auto units = Unicode::toUtf16(text);
    std::size_t longest = 0, current = 0, lines = 1;
    for (char16_t u : units) {
        if (u == u'\n') {
            longest = std::max(longest, current);
            current = 0;
            ++lines;
        } else {
            ++current;
        }
    }
    longest = std::max(longest, current);
    return {static_cast<double>(longest) * characterAdvance(font), static_cast<double>(lines) * lineHeight(font)};
}

std::vector<std::string> wrap(const std::string& text, const Font& font, double maxWidth) {
    std::vector<std::string> lines;
    const auto units = Unicode::toUtf16(text);
    const double advance = characterAdvance(font);
    const std::size_t perLine =
        maxWidth <= 0 || advance <= 0 ? units.size() + 1
                                      : std::max<std::size_t>(1, static_cast<std::size_t>(maxWidth / advance));
    std::u16string line;
    auto flush = [&] {
        lines.push_back(Unicode::fromUtf16(line));
        line.clear();
    };
    std::size_t i = 0;
    while (i < units.size()) {
        if (units[i] == u'\n') {
            flush();
            ++i;
            continue;
        }
        line.push_back(units[i++]);
        if (line.size() > perLine) {
            // Break at the last space of the line, else inside the word.
            const auto space = line.find_last_of(u' ');
            std::u16string rest;
            if (space != std::u16string::npos && space > 0) {
                rest = line.substr(space + 1);
                line.erase(space);
            } else {
                rest = line.substr(perLine);
                line.erase(perLine);
            }
            flush();
            line = rest;
        }
    }
    if (!line.empty() || lines.empty()) flush();
    return lines;
}

Size boundingSize(const std::string& text, const Font& font, Size maxSize, double lineHeightOverride,
                  int maxLines) {
    auto lines = wrap(text, font, maxSize.width);
    if (maxLines > 0 && lines.size() > static_cast<std::size_t>(maxLines)) lines.resize(maxLines);
    double width = 0;
    for (const auto& l : lines) width = std::max(width, singleLine(l, font).width);
    const double lh = lineHeightOverride > 0 ? lineHeightOverride : lineHeight(font);
    double height = static_cast<double>(lines.size()) * lh;
    if (text.empty()) height = 0;
    if (maxSize.height > 0) height = std::min(height, maxSize.height);
    if (maxSize.width > 0) width = std::min(width, maxSize.width);
    return {width, height};
}

}  // namespace platform::ui::TextMeasure
