// The member rows of the split screen and the administrator row of the group
// screen on the 3.5-inch phone (320 x 480 points) and on the taller ones:
// measured from the picture's top, the name stands 5 points higher on the
// small phone and the line under it 10, into the name's lowest 5 points; the
// administrator's note stands 5 points into the name's box.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/AppEnvironment.h"
#include "platform/DeviceInfo.h"
#include "platform/ui/Label.h"
#include "splitbill/screens/GroupEditRows.h"
#include "splitbill/screens/SplitEntryRows.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;

AppEnvironment::Options onScreen(double height) {
    AppEnvironment::Options options;
    options.screen = platform::DeviceInfo::Screen{320, height, 2};
    return options;
}

// Where a member row puts its name and the line under it, from its picture's top.
struct MemberRow {
    double nameFromPicture;
    double lineFromPicture;
};

template <class Row>
MemberRow measured(const Row& row) {
    const double top = row.imgUser->frame().minY();
    return {row.titleLbl->frame().minY() - top, row.amountLabel->frame().minY() - top};
}

TEST(SplitRowsScreenSizeTest, MemberRowsSetNameAndLineHigherOnTheSmallPhone) {
    struct Case {
        const char* name;
        double screenHeight;
        std::function<MemberRow()> make;
        double nameFromPicture;
        double lineFromPicture;
    };
    const auto equal = [] { return measured(*std::make_shared<ExpencesEquallyTableViewCell>("splitEquallyTableCellIndifier")); };
    const auto byAmount = [] {
        return measured(*std::make_shared<ExpensesManuallyTableViewCell>("splitManuallyTableCellIndifier", 63.96, "Kr"));
    };
    const auto byPercentage = [] {
        return measured(*std::make_shared<ExpensesPercentageTableViewCell>("splitPercentageTableCellIndifier", 63.96));
    };
    const Case cases[] = {
        {"equal share, 3.5-inch", 480, equal, 5, 25},
        {"equal share, 4-inch", 568, equal, 10, 35},
        {"by amount, 3.5-inch", 480, byAmount, 5, 25},
        {"by amount, 4-inch", 568, byAmount, 10, 35},
        {"by percentage, 3.5-inch", 480, byPercentage, 5, 25},
        {"by percentage, 4.7-inch", 667, byPercentage, 10, 35},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppEnvironment environment(onScreen(c.screenHeight));
        const MemberRow row = c.make();
        EXPECT_DOUBLE_EQ(row.nameFromPicture, c.nameFromPicture);
        EXPECT_DOUBLE_EQ(row.lineFromPicture, c.lineFromPicture);
    }
}

TEST(SplitRowsScreenSizeTest, AdministratorNoteStandsIntoTheNameOnTheSmallPhone) {
    struct Case {
        double screenHeight;
        double noteBelowName;  // the note's top less the name's bottom
    };
    for (const Case& c : {Case{480, -5}, Case{568, 0}, Case{736, 0}}) {
        SCOPED_TRACE(c.screenHeight);
        AppEnvironment environment(onScreen(c.screenHeight));
        const auto row = std::make_shared<SplitBillAdministratorTableViewCell>(320, 63.96);
        EXPECT_DOUBLE_EQ(row->adminInfoLabel->frame().minY() - row->titleLbl->frame().maxY(), c.noteBelowName);
    }
}

}  // namespace
}  // namespace kesto::testing
