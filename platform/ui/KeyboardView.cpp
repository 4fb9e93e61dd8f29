/*
 * Builds the keys of the current plane, draws them and turns a finished touch into an edit of the
 * first responder. rowsOf lists a plane's keys with their kinds and weights, and layOutKeys
 * replaces the panel's KeyViews with new ones made from that list. A key's touchesEnded calls
 * press, which types, changes plane_ or does both. The plane, the input's type, its return key and
 * the panel's size decide the keys, so a change to one of them shows only after layOutKeys. The
 * keyboard has to be owned by a shared_ptr, since its keys get a weak pointer to it.
 */
#include "platform/ui/KeyboardView.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/TextInput.h"

namespace platform::ui {

namespace {

// Both serve as captions, which name the key in dumps; KeyView::draw makes these two marks from
// lines instead of text.
constexpr const char* kShift = "\u21E7";
constexpr const char* kDelete = "\u232B";

const Color kPanelColor = Color::rgb(209, 212, 217);
const Color kFunctionKeyColor = Color::rgb(172, 179, 188);

// `weight` is the key's share of its row, relative to the other weights there, not a width in
// points.
struct KeySpec {
    std::string caption;
    KeyView::Kind kind = KeyView::Kind::Character;
    double weight = 1;
    KeyboardPlane opens = KeyboardPlane::Letters;  // a plane key's keys
};
using Row = std::vector<KeySpec>;

Row characters(const std::vector<std::string>& captions, double weight = 1) {
    Row row;
    for (const auto& c : captions) row.push_back({c, KeyView::Kind::Character, weight});
    return row;
}

bool isPad(KeyboardView::Plane plane) {
    return plane == KeyboardView::Plane::NumberPad || plane == KeyboardView::Plane::DecimalPad ||
           plane == KeyboardView::Plane::PhonePad;
}

// The keys of the digits and the symbols that type a punctuation mark (the
// others type digits, currency and mathematical signs).
bool isPunctuation(const std::string& caption) {
    static const std::vector<std::string> marks = {".", ",", "?", "!", "'", "\"", ":", ";", "-", "/", "(", ")",
                                                   "&", "@", "[", "]", "{", "}", "#", "%", "*", "\\", "_", "\u00B7"};
    return std::find(marks.begin(), marks.end(), caption) != marks.end();
}

// Types without a case, such as URL and EmailAddress, start on the letters; the e-mail type
// differs only in its bottom row.
KeyboardView::Plane firstPlane(KeyboardType type) {
    switch (type) {
        case KeyboardType::NumberPad: return KeyboardView::Plane::NumberPad;
        case KeyboardType::DecimalPad: return KeyboardView::Plane::DecimalPad;
        case KeyboardType::PhonePad: return KeyboardView::Plane::PhonePad;
        case KeyboardType::NumbersAndPunctuation: return KeyboardView::Plane::Numbers;
        default: return KeyboardView::Plane::Letters;
    }
}

// The rows of keys of `plane`, from the top.
std::vector<Row> rowsOf(KeyboardView::Plane plane, KeyboardType type, const std::string& returnCaption) {
    using Kind = KeyView::Kind;
    using Plane = KeyboardView::Plane;
    if (isPad(plane)) {
        const std::string corner = plane == Plane::DecimalPad ? "," : plane == Plane::PhonePad ? "+" : "";
        Row last;
        // The number pad has nothing in this corner, but the empty caption keeps the slot, so "0"
        // stays in the middle column; layOutKeys makes no key for it.
        last.push_back(corner.empty() ? KeySpec{"", Kind::Plane, 1, plane}
                                      : KeySpec{corner, Kind::Character, 1});
        last.push_back({"0", Kind::Character, 1});
        last.push_back({kDelete, Kind::Delete, 1});
        return {characters({"1", "2", "3"}), characters({"4", "5", "6"}), characters({"7", "8", "9"}), last};
    }
    std::vector<Row> rows;
    if (plane == Plane::Letters || plane == Plane::Capitals) {
        const bool capitals = plane == Plane::Capitals;
        auto letters = [&](std::vector<std::string> lower, std::vector<std::string> upper) {
            return characters(capitals ? upper : lower);
        };
        rows.push_back(letters({"q", "w", "e", "r", "t", "y", "u", "i", "o", "p", "\u00E5"},
                               {"Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "\u00C5"}));
        rows.push_back(letters({"a", "s", "d", "f", "g", "h", "j", "k", "l", "\u00F8", "\u00E6"},
                               {"A", "S", "D", "F", "G", "H", "J", "K", "L", "\u00D8", "\u00C6"}));
        // Shift and delete bring this row to a weight of 10, against 11 in the rows above: on a
        // panel 320 wide a letter's slot is 32 points here and about 29 there.
        Row third{{kShift, Kind::Shift, 1.5}};
        for (auto& key : letters({"z", "x", "c", "v", "b", "n", "m"}, {"Z", "X", "C", "V", "B", "N", "M"}))
            third.push_back(key);
        third.push_back({kDelete, Kind::Delete, 1.5});
        rows.push_back(third);
    } else {
        const bool numbers = plane == Plane::Numbers;
        rows.push_back(numbers ? characters({"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"})
                               : characters({"[", "]", "{", "}", "#", "%", "^", "*", "+", "="}));
        rows.push_back(numbers ? characters({"-", "/", ":", ";", "(", ")", "$", "&", "@", "\""})
                               : characters({"_", "\\", "|", "~", "<", ">", "\u20AC", "\u00A3", "\u00A5", "\u00B7"}));
        Row third{numbers ? KeySpec{"#+=", Kind::Plane, 1.5, Plane::Symbols}
                          : KeySpec{"123", Kind::Plane, 1.5, Plane::Numbers}};
        for (auto& key : characters({".", ",", "?", "!", "'"}, 1.4)) third.push_back(key);
        third.push_back({kDelete, Kind::Delete, 1.5});
        rows.push_back(third);
    }
    const bool letters = plane == Plane::Letters || plane == Plane::Capitals;
    // Either bottom row weighs 10: 2.5 + 5 + 2.5, or for e-mail 2.5 + 1 + 3 + 1 + 2.5, where "@"
    // and "." take their room from the space bar and the outer keys keep their size.
    Row bottom{letters ? KeySpec{"123", Kind::Plane, 2.5, Plane::Numbers}
                       : KeySpec{"ABC", Kind::Plane, 2.5, Plane::Letters}};
    if (type == KeyboardType::EmailAddress) {
        bottom.push_back({"@", Kind::Character, 1});
        bottom.push_back({"space", Kind::Space, 3});
        bottom.push_back({".", Kind::Character, 1});
    } else {
        bottom.push_back({"space", Kind::Space, 5});
    }
    bottom.push_back({returnCaption, Kind::Return, 2.5});
    rows.push_back(bottom);
    return rows;
}

}  // namespace

// The pointer back is weak because the keyboard owns the panel and the panel its keys; a strong
// one would close a circle, and none of them would be freed.
KeyView::KeyView(Rect frame, std::string caption, Kind kind, std::weak_ptr<KeyboardView> keyboard, bool on,
                 KeyboardPlane opens)
    : View(frame), caption_(std::move(caption)), kind_(kind), keyboard_(std::move(keyboard)), on_(on),
      opens_(opens) {}

void KeyView::draw(Canvas& canvas) const {
    const Rect box{{0, 0}, bounds().size};
    // A lit shift key is white like the letters, its arrow filled.
    const bool function = kind_ != Kind::Character && kind_ != Kind::Space && !on_;
    canvas.fillRoundedRect(Rect{{box.origin.x, box.origin.y + 1}, box.size}, 5, Color::rgb(137, 139, 143));
    canvas.fillRoundedRect(box, 5, function ? kFunctionKeyColor : Color::whiteColor());
    // size() counts bytes: "123" and "Go" get the large type, "space" and "Next" the small one.
    const bool word = caption_.size() > 3 && kind_ != Kind::Character;
    const Font font = Font::systemFont(word ? 15 : 22);
    const Point c{box.midX(), box.midY()};
    const Color ink = Color::black();
    auto path = [&](const std::vector<Point>& points) {
        for (std::size_t i = 0; i + 1 < points.size(); ++i) canvas.strokeLine(points[i], points[i + 1], 1.5, ink);
    };
    // The kit's typefaces have no arrows: the shift and delete marks are drawn.
    if (kind_ == Kind::Shift) {
        path({{c.x - 4, c.y + 9}, {c.x - 4, c.y}, {c.x - 10, c.y}, {c.x, c.y - 10}, {c.x + 10, c.y}, {c.x + 4, c.y},
              {c.x + 4, c.y + 9}, {c.x - 4, c.y + 9}});
        if (on_) {
            canvas.fillRect(Rect{{c.x - 4, c.y}, {8, 9}}, ink);
            // Fills the arrow's head with level lines half a point apart, from width 0 at the tip
            // to 20 at the base; at 0.75 thick they overlap and leave no gaps.
            for (double dy = 0; dy <= 10; dy += 0.5)
                canvas.strokeLine({c.x - dy, c.y - 10 + dy}, {c.x + dy, c.y - 10 + dy}, 0.75, ink);
        }
    } else if (kind_ == Kind::Delete) {
        path({{c.x - 13, c.y}, {c.x - 6, c.y - 8}, {c.x + 12, c.y - 8}, {c.x + 12, c.y + 8}, {c.x - 6, c.y + 8},
              {c.x - 13, c.y}});
        path({{c.x - 1, c.y - 4}, {c.x + 7, c.y + 4}});
        path({{c.x - 1, c.y + 4}, {c.x + 7, c.y - 4}});
    } else {
        canvas.drawText(caption_, font, Color::black(), box, TextBox{TextAlignment::Center, 1, LineBreakMode::TruncateTail, true});
    }
}

void KeyView::touchesEnded(const Touch&) {
    // press may lay the keys out again, which takes this key off the panel while its own method is
    // still running; `keep` holds it until the end.
    auto keep = shared_from_this();
    if (auto keyboard = keyboard_.lock()) keyboard->press(*this);
}

std::string KeyView::dumpLine() const { return "key " + quoteForDump(caption_); }

// Neither part is a subview yet: setInput or setKeyboardFrame puts in the panel, setAccessory the
// bar. Both have no height until setKeyboardFrame gives them one.
KeyboardView::KeyboardView(Rect screen) : View(screen) {
    panel_ = std::make_shared<View>(Rect{{0, screen.height()}, {screen.width(), 0}});
    panel_->setBackgroundColor(kPanelColor);
    accessoryBar_ = std::make_shared<View>(Rect{{0, screen.height()}, {screen.width(), 0}});
    accessoryBar_->setBackgroundColor(kPanelColor);
}

void KeyboardView::setInput(KeyboardType type, int returnKeyType, int autocapitalization) {
    if (panel_->superview().get() != this) addSubview(panel_);
    type_ = type;
    returnKeyType_ = returnKeyType;
    autocapitalization_ = autocapitalization;
    // The plane is chosen before followCapitalisation, which acts only on the letters. A new
    // keyboard's panel has no height yet, so its keys first appear with setKeyboardFrame.
    plane_ = firstPlane(type);
    afterPunctuation_ = false;
    followCapitalisation();
    layOutKeys();
}

void KeyboardView::followCapitalisation() {
    if (plane_ != Plane::Letters && plane_ != Plane::Capitals) return;
    // Reads the text as it stands now, so press has to type before it calls this. Without an input
    // the text counts as empty, which asks for a capital in every mode but AutocapitalizationNone.
    auto input = std::dynamic_pointer_cast<TextInput>(View::currentFirstResponder());
    plane_ = capitalAskedAfter(autocapitalization_, input ? input->text() : std::string()) ? Plane::Capitals
                                                                                           : Plane::Letters;
}

void KeyboardView::setAccessory(std::shared_ptr<View> accessory) {
    // An old accessory is removed only while it still sits in this bar; another view may have
    // taken it since.
    if (accessory_ && accessory_ != accessory && accessory_->superview() == accessoryBar_) accessory_->removeFromSuperview();
    accessory_ = std::move(accessory);
    if (!accessory_) {
        if (accessoryBar_->superview().get() == this) accessoryBar_->removeFromSuperview();
        return;
    }
    if (accessory_->superview() != accessoryBar_) accessoryBar_->addSubview(accessory_);
    if (accessoryBar_->superview().get() != this) addSubview(accessoryBar_);
}

void KeyboardView::setKeyboardFrame(Rect frame) {
    if (panel_->superview().get() != this) addSubview(panel_);
    // Clamped so that the panel's height can't fall below zero: in a frame 290 high, an accessory
    // of 44 leaves 246 for the keys, while one of 300 takes all 290 and leaves no keys. `frame`
    // must not have a negative height, as std::clamp needs its lower bound not to exceed the
    // upper.
    const double bar = accessory_ ? std::clamp(accessory_->frame().height(), 0.0, frame.height()) : 0;
    accessoryBar_->setFrame(Rect{frame.x(), frame.y(), frame.width(), bar});
    if (accessory_) accessory_->setFrame(Rect{0, 0, frame.width(), bar});
    panel_->setFrame(Rect{frame.x(), frame.y() + bar, frame.width(), frame.height() - bar});
    layOutKeys();
}

void KeyboardView::textSetByCode(const std::string& text) {
    afterPunctuation_ = false;
    // Text that is not empty leaves the plane alone, so a user among the symbols stays there.
    if (!text.empty()) return;
    const Plane before = plane_;
    plane_ = firstPlane(type_);
    followCapitalisation();
    if (plane_ != before) layOutKeys();
}

void KeyboardView::layOutKeys() {
    // Goes through a copy, since each removal changes the panel's own list.
    for (const auto& old : std::vector<std::shared_ptr<View>>(panel_->subviews())) old->removeFromSuperview();
    const Size size = panel_->bounds().size;
    const auto rows = rowsOf(plane_, type_, returnKeyCaption(returnKeyType_));
    if (rows.empty() || size.width <= 0 || size.height <= 0) return;
    const bool pad = isPad(plane_);
    // The letters stand apart by a few points; the pads' keys nearly touch.
    const double gapX = pad ? 3 : 6;
    const double gapY = pad ? 3 : 12;
    const double rowHeight = size.height / static_cast<double>(rows.size());
    auto self = std::static_pointer_cast<KeyboardView>(shared_from_this());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        double total = 0;
        for (const auto& key : rows[r]) total += key.weight;
        double x = 0;
        for (const auto& spec : rows[r]) {
            // A key is its slot less half a gap on each side. On a letters panel of 320 by 246,
            // shift gets 320 * 1.5 / 10 = 48 points and is 42 wide from x 3; the four rows are
            // 61.5 high and their keys 49.5.
            const double slot = size.width * spec.weight / total;
            if (!spec.caption.empty()) {
                const Rect frame{x + gapX / 2, r * rowHeight + gapY / 2, slot - gapX, rowHeight - gapY};
                const bool on = spec.kind == KeyView::Kind::Shift && plane_ == Plane::Capitals;
                panel_->addSubview(
                    std::make_shared<KeyView>(frame, spec.caption, spec.kind, self, on, spec.opens));
            }
            x += slot;
        }
    }
}

std::vector<std::shared_ptr<KeyView>> KeyboardView::keys() const {
    std::vector<std::shared_ptr<KeyView>> out;
    for (const auto& v : panel_->subviews())
        if (auto key = std::dynamic_pointer_cast<KeyView>(v)) out.push_back(key);
    return out;
}

std::string KeyboardView::describe() const {
    std::string out;
    switch (plane_) {
        case Plane::Letters: out = "letters"; break;
        case Plane::Capitals: out = "capital letters"; break;
        case Plane::Numbers: out = "digits and punctuation"; break;
        case Plane::Symbols: out = "symbols"; break;
        // The pads return at once, as they have no return key to name.
        case Plane::NumberPad: return "number pad";
        case Plane::DecimalPad: return "decimal pad";
        case Plane::PhonePad: return "phone pad";
    }
    if (type_ == KeyboardType::EmailAddress) out = "e-mail " + out;
    return out + ", return key " + quoteForDump(returnKeyCaption(returnKeyType_));
}

// describe tells capitals from small letters, which covers the lit shift key. The panel's position
// is left out, so moving the keyboard does not change its look.
std::string KeyboardView::look() const {
    const Size size = panel_->bounds().size;
    return describe() + " " + std::to_string(size.width) + "x" + std::to_string(size.height);
}

// A bar that was taken off keeps its last frame, so without the superview check that area would go
// on taking touches.
bool KeyboardView::pointInside(Point point) const {
    return (panel_->superview().get() == this && panel_->frame().contains(point)) ||
           (accessoryBar_->superview().get() == this && accessoryBar_->frame().contains(point));
}

void KeyboardView::press(const KeyView& key) {
    // Typing and the return key run the input's code, which may end the editing and make Keyboard
    // drop this view; `keep` holds it until press is done.
    auto keep = shared_from_this();
    auto input = std::dynamic_pointer_cast<TextInput>(View::currentFirstResponder());
    switch (key.kind()) {
        case KeyView::Kind::Character:
        case KeyView::Kind::Space:
        case KeyView::Kind::Delete: {
            const Plane before = plane_;
            const bool otherPlane = plane_ == Plane::Numbers || plane_ == Plane::Symbols;
            if (input && key.kind() == KeyView::Kind::Character) input->insertText(key.caption());
            else if (input && key.kind() == KeyView::Kind::Space) input->insertText(" ");
            else if (input) input->deleteBackward();
            // A space after a punctuation mark ends the aside to the digits
            // or symbols: the letters come back.
            const bool backToLetters = key.kind() == KeyView::Kind::Space && afterPunctuation_ && otherPlane;
            // Comes after backToLetters, which needs the flag left by the previous key. On the
            // digits, "." sets it and a space right after brings the letters back; in "3.5 " the
            // "5" clears it, so the space stays on the digits.
            afterPunctuation_ = key.kind() == KeyView::Kind::Character && otherPlane && isPunctuation(key.caption());
            // Set before followCapitalisation, which leaves the digits and symbols alone: after
            // "Hi. " in sentences mode it goes on to the capitals. With AutocapitalizationNone, a
            // space or delete on the letters skips that call, so capitals chosen with shift last
            // until the next character.
            if (backToLetters) plane_ = Plane::Letters;
            // A capital is one letter's worth, unless the input asks for the next too.
            if (backToLetters || key.kind() == KeyView::Kind::Character ||
                autocapitalization_ != AutocapitalizationNone)
                followCapitalisation();
            // While the plane stays the same the key views are kept, so ordinary typing does not
            // rebuild the panel.
            if (plane_ != before) layOutKeys();
            return;
        }
        case KeyView::Kind::Return:
            if (input) input->returnKey();
            return;
        case KeyView::Kind::Shift:
            plane_ = plane_ == Plane::Capitals ? Plane::Letters : Plane::Capitals;
            layOutKeys();
            return;
        case KeyView::Kind::Plane:
            plane_ = key.opens();
            layOutKeys();
            return;
    }
}

// A number without a case gets "return", as ReturnKeyDefault does.
std::string KeyboardView::returnKeyCaption(int returnKeyType) {
    switch (returnKeyType) {
        case ReturnKeyGo: return "Go";
        case ReturnKeyGoogle:
        case ReturnKeySearch:
        case ReturnKeyYahoo: return "Search";
        case ReturnKeyJoin: return "Join";
        case ReturnKeyNext: return "Next";
        case ReturnKeyRoute: return "Route";
        case ReturnKeySend: return "Send";
        case ReturnKeyDone: return "Done";
        case ReturnKeyEmergencyCall: return "Emergency Call";
        default: return "return";
    }
}

}  // namespace platform::ui
