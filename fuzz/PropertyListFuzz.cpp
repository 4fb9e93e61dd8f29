// Property lists (settings, pins, user defaults). Property: whatever the
// reader accepts, the writer writes (a file read at start must be writable
// again, or every later save of it fails), and after one trip through writer
// and reader the value and its text no longer change. (The first trip may
// change kinds: integers past 64 bits read as decimals and come back as reals.)
#include "fuzz/FuzzCheck.h"
#include "platform/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using platform::PropertyList;
    const auto read = PropertyList::read(std::string_view(reinterpret_cast<const char*>(data), size));
    kesto::fuzz::check(read.ok() != read.error.has_value(), "a value or an error");
    if (!read.ok()) return 0;
    std::string whyNot;
    const auto written = PropertyList::write(*read.value, &whyNot);
    kesto::fuzz::check(written.has_value(), "what was read is written", whyNot);
    const auto first = PropertyList::read(*written);
    kesto::fuzz::check(first.ok(), "written text reads", *written);
    const auto rewritten = PropertyList::write(*first.value);
    kesto::fuzz::check(rewritten.has_value(), "the value read back is written");
    const auto second = PropertyList::read(*rewritten);
    // Compared by description: a <real>nan</real> is a value unequal to itself.
    kesto::fuzz::check(second.ok() && second.value->describe() == first.value->describe(),
                       "the second trip keeps the value", *rewritten);
    kesto::fuzz::check(PropertyList::write(*second.value) == rewritten, "writing is stable", *rewritten);
    return 0;
}
