#pragma once
// A message row laid out in code for a payment: on a white background with
// rounded corners (radius 5) the payment's picture, the amount and the
// message, and under them a location line with its small picture. The
// preview draws its bubble with PreviewTableViewCell; nothing in the app
// makes this one. Owned by its table; main thread only.
#include <memory>
#include <string>

#include "shell/widgets/BaseTableViewCell.h"

namespace kesto {

class PreviewMessageTableViewCell : public BaseTableViewCell {
public:
    // The row, built (its views join it only once it is owned).
    // Nothing in the app calls it.
    static std::shared_ptr<PreviewMessageTableViewCell> make(const std::string& reuseIdentifier, double width,
                                                             double height);
    PreviewMessageTableViewCell(const std::string& reuseIdentifier, double width, double height);

    const std::shared_ptr<platform::ui::View>& viewBackground() const { return viewBackground_; }
    const std::shared_ptr<platform::ui::ImageView>& imgPayment() const { return imgPayment_; }
    const std::shared_ptr<platform::ui::Label>& lblAmount() const { return lblAmount_; }
    const std::shared_ptr<platform::ui::Label>& lblMessage() const { return lblMessage_; }
    const std::shared_ptr<platform::ui::Label>& lblLocation() const { return lblLocation_; }
    const std::shared_ptr<platform::ui::ImageView>& imgLocation() const { return imgLocation_; }

private:
    template <class Cell>
    friend std::shared_ptr<Cell> makeCodeBuiltCell(const std::string&, double, double);
    void build(double width, double height);
    std::shared_ptr<platform::ui::View> viewBackground_;
    std::shared_ptr<platform::ui::ImageView> imgPayment_;
    std::shared_ptr<platform::ui::Label> lblAmount_;
    std::shared_ptr<platform::ui::Label> lblMessage_;
    std::shared_ptr<platform::ui::Label> lblLocation_;
    std::shared_ptr<platform::ui::ImageView> imgLocation_;
};

}  // namespace kesto
