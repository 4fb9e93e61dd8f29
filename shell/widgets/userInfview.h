#pragma once
// A view that fills itself from the nib "userInfo": the nib's first top-level view
// becomes its subview. The subview relation keeps that view alive; the reference
// here is weak. Main thread only.

#include "platform/ui/View.h"

#include <memory>

namespace kesto {

class userInfview : public platform::ui::View {
public:
    // Made as the nib loader makes it (the coder's initialiser).
    static std::shared_ptr<userInfview> make(platform::ui::Rect frame = {});
    std::shared_ptr<platform::ui::View> view() const { return view_.lock(); }

    explicit userInfview(platform::ui::Rect frame) : View(frame) {}

private:
    std::weak_ptr<platform::ui::View> view_;
};

}  // namespace kesto
