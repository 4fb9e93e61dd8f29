#pragma once
// The process's text system: the fonts the kit lays out and draws text with,
// and one Pango context over them. Only the font files this build installs
// are seen (a font set of its own, not the machine's configuration), text is
// laid out at 72 dots per inch so a point is a unit, and hinting is off, so
// sizes are the same on every machine and at every drawing scale.
//
// The app's own typefaces are stood in for by Open Sans, the platform's
// ("Helvetica", "System" and their bold faces) by Liberation Sans.
//
// Layouts come from one shared context: callers hold `mutex` while they make
// and use one (measurement runs on the main loop, drawing may run on the
// picture thread), and the calls below require it instead of taking it.

#include <string>

#include "platform/ThreadSafety.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;

namespace platform::ui::TextSystem {

// Held around every use of the text system's shared context, its font
// descriptions and the layouts made from them (the drawing library is not
// thread-safe): it guards the text system's state, and a caller takes it once
// for as long as it uses a layout.
extern Mutex mutex;
// The shared context (made on first use). Null only when no font could be
// loaded; the reason went to standard error once.
PangoContext* context() KESTO_REQUIRES(mutex);
// The description of `font` (owned by the text system, kept for the process).
const PangoFontDescription* describe(const Font& font) KESTO_REQUIRES(mutex);
// The family and weight `font` is drawn with, e.g. "Open Sans 300".
std::string faceOf(const Font& font);
// A new layout of `text` in `font` (the caller unrefs it, still holding the lock).
PangoLayout* layout(const std::string& text, const Font& font) KESTO_REQUIRES(mutex);
// A new layout of attributed text: runs keep their own fonts and colours,
// the rest takes `font`.
PangoLayout* layout(const AttributedString& text, const Font& font) KESTO_REQUIRES(mutex);

}  // namespace platform::ui::TextSystem
