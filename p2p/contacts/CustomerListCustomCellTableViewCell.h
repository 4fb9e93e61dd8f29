#pragma once
// A person's row laid out in code: a round picture (the "user_small"
// placeholder until a picture is set), the name and, under it, the mobile
// number. The contact picker draws its rows with ContactListTableViewCell;
// nothing in the app makes this one. Owned by its table; main thread only.
#include <memory>
#include <string>

#include "shell/widgets/BaseTableViewCell.h"

namespace kesto {

class CustomerListCustomCellTableViewCell : public BaseTableViewCell {
public:
    static constexpr double kPictureSide = 40;

    // The row, built (its views join it only once it is owned).
    // Nothing in the app calls it.
    static std::shared_ptr<CustomerListCustomCellTableViewCell> make(const std::string& reuseIdentifier,
                                                                     double width, double height);
    CustomerListCustomCellTableViewCell(const std::string& reuseIdentifier, double width, double height);

    const std::shared_ptr<platform::ui::ImageView>& imgUser() const { return imgUser_; }
    const std::shared_ptr<platform::ui::Label>& lblName() const { return lblName_; }
    const std::shared_ptr<platform::ui::Label>& lblMobileNumber() const { return lblMobileNumber_; }

private:
    template <class Cell>
    friend std::shared_ptr<Cell> makeCodeBuiltCell(const std::string&, double, double);
    void build(double width, double height);
    std::shared_ptr<platform::ui::ImageView> imgUser_;
    std::shared_ptr<platform::ui::Label> lblName_;
    std::shared_ptr<platform::ui::Label> lblMobileNumber_;
};

}  // namespace kesto
