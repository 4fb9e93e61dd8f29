/*
 * Draws the application's current screen into numbered PNG files and keeps an HTML page beside
 * them. Screens and narration lines gather in memory in the order they arrive, and both calls end
 * by building the whole page again from that memory. A line of narration belongs to whichever
 * screen was added last, so the order of calls decides where it appears.
 */
#include "sim/device/JourneyPictures.h"

#include "platform/FileSystem.h"
#include "platform/ImageCodec.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewRenderer.h"

#include <cstdio>
#include <fstream>
#include <system_error>

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

// Each character is read once and its replacement is never read again, so the "&" of an entity is
// not escaped twice: "a<b" becomes "a&lt;b". Other bytes pass unchanged, which keeps UTF-8 text
// whole.
std::string escapeHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

JourneyPictures::JourneyPictures(std::filesystem::path folder, std::string title)
    : folder_(std::move(folder)), title_(std::move(title)) {
    // With an error code the call reports failure here instead of throwing, and the object is
    // still built.
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error) std::fprintf(stderr, "pictures: cannot make %s: %s\n", folder_.c_str(), error.message().c_str());
}

std::string JourneyPictures::fileName(int number) {
    char name[32];
    // Three digits are a minimum: 7 gives "screen-007.png", 1000 gives "screen-1000.png".
    std::snprintf(name, sizeof name, "screen-%03d.png", number);
    return name;
}

bool JourneyPictures::screen(int number) {
    // Added before drawing, so a screen whose picture fails still has its section and takes the
    // notes that follow.
    shown_.push_back({number, {}});
    bool ok = false;
    if (auto picture = ui::renderApplication(ui::Screen::scale())) {
        if (auto png = platform::ImageCodec::encodePng(picture->pixelWidth(), picture->pixelHeight(), picture->pixels())) {
            std::ofstream file(folder_ / fileName(number), std::ios::binary | std::ios::trunc);
            file.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
            ok = static_cast<bool>(file);
        }
    }
    if (!ok) std::fprintf(stderr, "pictures: screen %d could not be drawn into %s\n", number, folder_.c_str());
    writeIndex();
    return ok;
}

// Lines that come before the first screen go to the opening list, shown above all pictures.
void JourneyPictures::note(const std::string& line) {
    (shown_.empty() ? opening_ : shown_.back().notes).push_back(line);
    writeIndex();
}

void JourneyPictures::writeIndex() const {
    // The page sizes pictures by the screen's bounds, not by their pixel counts, which depend on
    // the scale they were drawn at.
    const ui::Size size = ui::Screen::mainBounds().size;
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + escapeHtml(title_) +
                       "</title>\n<style>body{font-family:sans-serif;margin:24px;background:#eee}"
                       "section{display:flex;gap:24px;align-items:flex-start;margin-bottom:32px}"
                       "img{border:10px solid #222;border-radius:24px;background:#fff}"
                       "ol,ul{margin:0}li{margin:4px 0}</style></head><body>\n<h1>" +
                       escapeHtml(title_) + "</h1>\n";
    auto list = [](const std::vector<std::string>& lines) {
        std::string out = "<ul>";
        for (const auto& l : lines) out += "<li>" + escapeHtml(l) + "</li>";
        return out + "</ul>";
    };
    if (!opening_.empty()) html += list(opening_) + "\n";
    for (const auto& s : shown_) {
        html += "<section><img src=\"" + fileName(s.number) + "\" width=\"" +
                std::to_string(static_cast<int>(size.width)) + "\" height=\"" +
                std::to_string(static_cast<int>(size.height)) + "\" alt=\"screen " + std::to_string(s.number) +
                "\"><div><h2>screen " + std::to_string(s.number) + "</h2>" + list(s.notes) + "</div></section>\n";
    }
    html += "</body></html>\n";
    std::ofstream file(folder_ / "index.html", std::ios::trunc);
    file << html;
}

}  // namespace kesto::sim
