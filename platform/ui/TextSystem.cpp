#include "platform/ui/TextSystem.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
// The font set lives as long as the process, and fontconfig keeps parts of it
// where the leak checker cannot see them: those are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace platform::ui::TextSystem {

namespace {

// The faces text is drawn with, where Debian installs the font packages the
// build installs: the text faces and the icon font the app's pictures are
// drawn with. Text is always upright and of normal width, so only those faces
// are read (reading a face costs a parse of its whole file, and the packages
// hold 26): an italic or condensed face is never the best match, and holds no
// character its upright sibling lacks, so leaving it out changes no glyph.
struct FontFolder {
    const char* folder;
    std::initializer_list<const char*> files;
};
const FontFolder kFontFolders[] = {
    {"/usr/share/fonts/truetype/open-sans",
     {"OpenSans-Light.ttf", "OpenSans-Regular.ttf", "OpenSans-Semibold.ttf", "OpenSans-Bold.ttf"}},
    {"/usr/share/fonts/truetype/liberation2",
     {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSerif-Regular.ttf",
      "LiberationSerif-Bold.ttf", "LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf"}},
    {"/usr/share/fonts/truetype/font-awesome", {"fontawesome-webfont.ttf"}},
};
constexpr const char* kAppFamily = "Open Sans";
constexpr const char* kPlatformFamily = "Liberation Sans";
constexpr const char* kIconFamily = "FontAwesome";

struct Face {
    const char* family;
    PangoWeight weight;
};

// The face a font name is drawn with: the app's own typefaces by their
// weight word, the icon font by its own name, everything else (the
// platform's faces) in Liberation Sans.
Face faceFor(const std::string& name) {
    auto endsWith = [&](const char* suffix) {
        const std::string s(suffix);
        return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
    };
    if (name == kIconFamily) return {kIconFamily, PANGO_WEIGHT_NORMAL};
    const bool app = name.rfind("Fedra", 0) == 0;
    PangoWeight weight = PANGO_WEIGHT_NORMAL;
    if (endsWith("-Light")) weight = PANGO_WEIGHT_LIGHT;
    else if (endsWith("-Medium")) weight = PANGO_WEIGHT_SEMIBOLD;
    else if (endsWith("-Bold")) weight = PANGO_WEIGHT_BOLD;
    return {app ? kAppFamily : kPlatformFamily, weight};
}

struct State {
    bool tried KESTO_GUARDED_BY(mutex) = false;  // the context was set up (or could not be)
    PangoFontMap* map KESTO_GUARDED_BY(mutex) = nullptr;
    PangoContext* context KESTO_GUARDED_BY(mutex) = nullptr;
    std::map<std::pair<std::string, double>, PangoFontDescription*> descriptions KESTO_GUARDED_BY(mutex);
};

State& state() {
    static State s;
    return s;
}

void setUp(State& s) KESTO_REQUIRES(mutex) {
    // A font set of our own: the machine's configuration and other fonts
    // would change sizes from one machine to the next.
    FcConfig* config = FcConfigCreate();
    // Font by font: a folder would be scanned through a cache that this
    // config does not have.
    int fonts = 0;
    for (const auto& [folder, files] : kFontFolders) {
        int here = 0;
        for (const char* file : files) {
            const auto path = std::filesystem::path(folder) / file;
            if (FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()))) ++here;
        }
        if (here < static_cast<int>(files.size()))
            std::fprintf(stderr, "text: fonts in %s are missing (scripts/lib.sh installs them)\n", folder);
        fonts += here;
    }
    if (fonts == 0) {
        FcConfigDestroy(config);
        return;
    }
    s.map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(s.map), config);
    FcConfigDestroy(config);  // the font map keeps its own reference
    s.context = pango_font_map_create_context(s.map);
    pango_cairo_context_set_resolution(s.context, 72);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(s.context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(s.context, FALSE);
}

guint byteOffset(const std::string& text, std::size_t utf16Index) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < text.size() && units < utf16Index) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        units += length == 4 ? 2 : 1;
        i = std::min(text.size(), i + length);
    }
    return static_cast<guint>(i);
}

// Puts one run's attributes on `list` over the bytes [start, end).
void addAttributes(PangoAttrList* list, const TextAttributes& a, guint start, guint end) KESTO_REQUIRES(mutex) {
    auto put = [&](PangoAttribute* attribute) {
        attribute->start_index = start;
        attribute->end_index = end;
        pango_attr_list_insert(list, attribute);
    };
    if (a.font) put(pango_attr_font_desc_new(describe(*a.font)));
    if (a.foregroundColor) {
        put(pango_attr_foreground_new(static_cast<guint16>(a.foregroundColor->red * 65535),
                                      static_cast<guint16>(a.foregroundColor->green * 65535),
                                      static_cast<guint16>(a.foregroundColor->blue * 65535)));
    }
    if (a.underline) put(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
}

}  // namespace

Mutex mutex;

PangoContext* context() {
    auto& s = state();
    if (!s.tried) {
        s.tried = true;
        setUp(s);
    }
    return s.context;
}

const PangoFontDescription* describe(const Font& font) {
    auto& s = state();
    const auto key = std::make_pair(font.name, font.pointSize);
    if (auto it = s.descriptions.find(key); it != s.descriptions.end()) return it->second;
    const Face face = faceFor(font.name);
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, face.family);
    pango_font_description_set_weight(d, face.weight);
    pango_font_description_set_absolute_size(d, std::max(0.0, font.pointSize) * PANGO_SCALE);
    s.descriptions.emplace(key, d);
    return d;
}

std::string faceOf(const Font& font) {
    const Face face = faceFor(font.name);
    return std::string(face.family) + " " + std::to_string(static_cast<int>(face.weight));
}

PangoLayout* layout(const std::string& text, const Font& font) {
    PangoContext* c = context();
    if (!c) return nullptr;
    PangoLayout* l = pango_layout_new(c);
    pango_layout_set_font_description(l, describe(font));
    pango_layout_set_text(l, text.data(), static_cast<int>(text.size()));
    return l;
}

PangoLayout* layout(const AttributedString& text, const Font& font) {
    const Font base = text.attributes().font.value_or(font);
    PangoLayout* l = layout(text.text(), base);
    if (!l) return nullptr;
    PangoAttrList* list = pango_attr_list_new();
    addAttributes(list, text.attributes(), 0, static_cast<guint>(text.text().size()));
    for (const auto& run : text.runs()) {
        addAttributes(list, run.attributes, byteOffset(text.text(), run.range.location),
                      byteOffset(text.text(), run.range.location + run.range.length));
    }
    pango_layout_set_attributes(l, list);
    pango_attr_list_unref(list);
    if (const auto& paragraph = text.attributes().paragraphStyle; paragraph && paragraph->firstLineHeadIndent > 0)
        pango_layout_set_indent(l, static_cast<int>(paragraph->firstLineHeadIndent * PANGO_SCALE));
    return l;
}

}  // namespace platform::ui::TextSystem
