/*
 * Decides from an input's own settings whether its text is secret, and masks that text for one
 * field or throughout a screen dump. For a dump, it gathers the secret fields under the key
 * window, pairs each field's real line with its masked form, and swaps the lines that match. The
 * dump must therefore show the screen as it stands at the call, since the lines are compared with
 * the fields' present text.
 */
#include "sim/device/SecretInput.h"

#include "platform/ui/Application.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

#include <cctype>
#include <memory>
#include <utility>
#include <vector>

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

// Collects hidden fields too. The plain pointers last only as long as the view tree, which the
// caller keeps by holding the window.
void secretFieldsUnder(const std::shared_ptr<ui::View>& view, std::vector<const ui::TextField*>& into) {
    if (auto field = dynamic_cast<const ui::TextField*>(view.get()); field && isSecretInput(*field))
        into.push_back(field);
    for (const auto& sub : view->subviews()) secretFieldsUnder(sub, into);
}

}  // namespace

bool isSecretInput(const ui::View& view) {
    auto input = dynamic_cast<const ui::TextInput*>(&view);
    return input && (input->isSecureTextEntry() || ui::holdsPrivateNumber(input->textContentType()));
}

bool typingASecret() {
    const auto responder = ui::View::currentFirstResponder();
    return responder && isSecretInput(*responder);
}

std::string textShown(const ui::TextField& field) {
    std::string text = field.text();
    if (!isSecretInput(field)) return text;
    // Letters and digits are the secret (any byte of a letter beyond ASCII
    // too); what groups them stays, so the shape of the number shows.
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // UTF-8 continuation bytes (10xxxxxx) add nothing, so a letter of two or more bytes
            // becomes one star: "1234.5é" reads "****.**".
            if ((c & 0xC0) != 0x80) shown += '*';
        } else {
            shown += std::isalnum(c) ? '*' : static_cast<char>(c);
        }
    }
    return shown;
}

std::string lineShown(const ui::View& view) {
    std::string line = view.dumpLine();
    auto field = dynamic_cast<const ui::TextField*>(&view);
    if (!field || field->isSecureTextEntry() || field->text().empty() || !isSecretInput(*field)) return line;
    const std::string told = "field " + ui::quoteForDump(field->text());
    // If the line does not open with the text as expected, the rest of it is dropped, since it
    // could still hold the secret.
    if (line.rfind(told, 0) != 0) return "field " + ui::quoteForDump(textShown(*field));
    return "field " + ui::quoteForDump(textShown(*field)) + line.substr(told.size());
}

std::string secretsHidden(const std::string& dump) {
    auto window = ui::Application::shared()->keyWindow();
    if (!window) return dump;
    std::vector<const ui::TextField*> fields;
    secretFieldsUnder(window, fields);
    std::vector<std::pair<std::string, std::string>> lines;
    for (const auto* field : fields)
        if (std::string line = field->dumpLine(), shown = lineShown(*field); line != shown)
            lines.emplace_back(std::move(line), std::move(shown));
    if (lines.empty()) return dump;
    // Each line of the dump is a view's line after its indent, followed by
    // its tag (" #7") where it has one.
    std::string out;
    out.reserve(dump.size());
    std::size_t at = 0;
    while (at < dump.size()) {
        std::size_t end = dump.find('\n', at);
        if (end == std::string::npos) end = dump.size();
        std::size_t text = at;
        while (text < end && dump[text] == ' ') ++text;
        std::string line = dump.substr(text, end - text);
        for (const auto& [told, shown] : lines) {
            // The match must end at the line's end or at a space, so a longer line that merely
            // begins alike is left alone and a tag such as " #7" is carried over.
            if (line.rfind(told, 0) == 0 && (line.size() == told.size() || line[told.size()] == ' ')) {
                line = shown + line.substr(told.size());
                break;
            }
        }
        out.append(dump, at, text - at).append(line);
        if (end < dump.size()) out += '\n';
        // Steps over the newline; after a last line without one this passes the end and stops the
        // loop.
        at = end + 1;
    }
    return out;
}

}  // namespace kesto::sim
