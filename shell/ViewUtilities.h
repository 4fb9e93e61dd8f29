#pragma once
// Class-level utilities that measure and capture views: the size a text takes
// in a font, and an image of a scroll view's whole content (receipts are shared
// as such an image). Main thread only.

#include "platform/ui/AttributedString.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <optional>
#include <string>

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform::ui {
class Label;
class ScrollView;
class TextView;
}

namespace kesto::Utils {

// The bounding size of the text in `font` within `size`, wrapped at word
// boundaries, the last visible line truncated; nil text measures as "".
platform::ui::Size getSizeOftheString(const std::optional<std::string>& text, const platform::ui::Font& font,
                                      platform::ui::Size size);

// The height a text view's text takes: one line at least and a last line
// after a final line break, inside the box's insets and line padding (the
// height a message box grows to).
double contentHeightOfTextView(const platform::ui::TextView& box);

// Scrolls a text view's own text so that the line she types on (the last,
// where the caret stands) is in sight: not at all while it lies whole inside
// the box, else so far that it stands on the box's bottom inset, as a
// phone's text view keeps its caret.
void scrollToCaretLine(platform::ui::TextView& box);

// Heights of texts in one font and width, each text measured once: a chat
// asks every row's height on every reload, and a text's height never changes,
// so a reload after a new message measures that message alone. A message is
// found again by its identity (the object that holds it), without hashing the
// text: a table asks its rows in order, so the message after the last one
// asked is looked at first. Held by the screen that shows the list, on the
// main loop.
//
// Two ways to ask. By address, the message's text is checked against the one
// measured: a message whose text changed, or another message made where an
// old one was, is found by its text instead (an address left by a message
// that is gone costs a few bytes until the screen goes). By shared pointer,
// for messages whose text is not changed once shown: the cache holds the
// message, so no other can take its address, and a message asked again is
// answered from the cache's own array without reading the message at all (a
// long list's messages lie scattered over megabytes; reading each one on
// every reload cost ten times the reload itself). Such a message stays until
// the screen goes.
class TextHeights {
public:
    TextHeights(platform::ui::Font font, platform::ui::Size within) : font_(std::move(font)), within_(within) {}
    // The height getSizeOftheString gives `text` within `within`.
    double of(const std::string& text);
    // The same for the text of the message at `message` (its identity).
    double of(const void* message, const std::string& text);
    // The same for a message held by `message` whose text is not changed once
    // shown; `textOf(*message)` gives its text and is called only for a
    // message not asked before.
    template <class Message, class TextOf>
    double of(const std::shared_ptr<Message>& message, TextOf&& textOf) {
        if (const Known* known = held(message.get())) return known->height;
        return hold(std::shared_ptr<const void>(message), textOf(*message));
    }
    // How many texts were measured so far (the others came from the cache).
    std::size_t measured() const { return heights_.size(); }

private:
    struct Known {
        const void* message = nullptr;
        // The text as kept by heights_ (its keys stay where they are).
        const std::string* text = nullptr;
        double height = 0;
        // The message, when asked by shared pointer.
        std::shared_ptr<const void> owner;
    };
    // The entry of the held message at `message`, if it was asked before;
    // the next one in order is looked at first.
    const Known* held(const void* message) {
        std::size_t at = next_;
        if (at >= known_.size() || known_[at].message != message) {
            const auto it = byMessage_.find(message);
            if (it == byMessage_.end()) return nullptr;
            at = it->second;
        }
        if (!known_[at].owner) return nullptr;
        next_ = at + 1;
        return &known_[at];
    }
    double hold(std::shared_ptr<const void> message, const std::string& text);
    // The entry for `message` at its place (or at the end), `text` measured
    // or found among the texts measured.
    const Known& remember(const void* message, const std::string& text, std::shared_ptr<const void> owner);
    platform::ui::Font font_;
    platform::ui::Size within_;
    std::unordered_map<std::string, double> heights_;
    // The messages asked about, in the order they were first asked, and where
    // each one is in that list.
    std::vector<Known> known_;
    std::unordered_map<const void*, std::size_t> byMessage_;
    // Where the next message is looked for first: after the last one asked.
    std::size_t next_ = 0;
};

// An image of the scroll view's whole content: scale 2 when the main screen's
// scale is above 1.5, else 1. The view's offset and frame are as before
// afterwards.
platform::ui::ImagePtr captureScreen(platform::ui::ScrollView& scrollView);

// A label with a clear background and the given frame, text, font, alignment
// and colour (the label factory the screens and cells share).
std::shared_ptr<platform::ui::Label> createLable(platform::ui::Rect frame, const std::string& text,
                                                 const platform::ui::Font& font, platform::ui::TextAlignment alignment,
                                                 platform::ui::Color textColor);

}  // namespace kesto::Utils
