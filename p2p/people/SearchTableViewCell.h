#pragma once
// The search row at the top of the people list: a drawn imitation of a search
// field (a white rounded box with a magnifier and the grey hint) that the tab
// replaces with the real search bar when the row is tapped. Built once per
// reuse identifier; owned by its table; main thread only.
#include <memory>
#include <string>

#include "shell/widgets/BaseTableViewCell.h"

namespace kesto {

class SearchTableViewCell : public BaseTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "searchcell";
    static constexpr double kBoxHeight = 30;
    static constexpr double kIconSide = 13;

    // The row, built (its views join it only once it is owned).
    static std::shared_ptr<SearchTableViewCell> make(const std::string& reuseIdentifier, double width,
                                                     double height);
    SearchTableViewCell(const std::string& reuseIdentifier, double width, double height);

    // Nothing in the app calls it.
    const std::shared_ptr<platform::ui::View>& searchBox() const { return box_; }
    const std::shared_ptr<platform::ui::Label>& hint() const { return hint_; }
    const std::shared_ptr<platform::ui::ImageView>& icon() const { return icon_; }

private:
    template <class Cell>
    friend std::shared_ptr<Cell> makeCodeBuiltCell(const std::string&, double, double);
    void build(double width, double height);
    std::shared_ptr<platform::ui::View> box_;
    std::shared_ptr<platform::ui::Label> hint_;
    std::shared_ptr<platform::ui::ImageView> icon_;
};

}  // namespace kesto
