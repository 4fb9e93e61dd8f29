// Tables: rows through the data source, cell reuse while scrolling,
// selection by touch and by code, swipe-to-delete.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextDump.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/UiTestKit.h"

namespace platform::ui {
namespace {

using testing::UiTestEnvironment;

// The list screen behind nearly all the table tests: it is the table's data source and delegate in
// one, answers from `rows`, and writes what the delegate hears into `calls`. Tests fill `rows`,
// show the screen, act on `table` as a finger would, then compare what the table shows with
// `rows`, `calls` and `cellsMade`. `table` stays null until viewDidLoad has run, so a test must
// show the screen before it uses it.
class ListScreen : public ViewController,
                   public TableViewDataSource,
                   public TableViewEditingDataSource,
                   public TableViewDelegate {
public:
    std::vector<std::string> rows;
    std::shared_ptr<TableView> table;
    // Delegate calls in the order they arrive, as "select 1" or "deselect 1", so one comparison
    // checks both which calls came and their order.
    std::vector<std::string> calls;
    bool refuseRowTwo = false;
    // Counts runs of the cell factory, not requests for rows. A reused cell leaves it unchanged,
    // which is how the tests tell reuse from creation.
    int cellsMade = 0;

    void viewDidLoad() override {
        table = std::make_shared<TableView>(Rect{0, 0, 320, 220});  // room for five 44-point rows
        // Editing gets no setter of its own: the table has to find commitEditingStyle on the
        // object given here as data source. A data source without the editing interface therefore
        // offers no delete.
        table->setDataSource(sharedAs<TableViewDataSource>());
        table->setDelegate(sharedAs<TableViewDelegate>());
        // The factory runs when a dequeue finds no cell to reuse. It captures the screen by plain
        // `this`, so it may be called only while the screen lives.
        table->registerCellFactory("cell", [this](const std::string& id) {
            ++cellsMade;
            return std::make_shared<TableViewCell>(TableViewCellStyle::Default, id);
        });
        view()->addSubview(table);
    }
    int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(rows.size()); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, IndexPath ip) override {
        auto cell = t.dequeueReusableCellWithIdentifier("cell", ip);
        // A reused cell still belongs to another row's past, so the text is set on each request.
        // Without this, row 10 could go on showing the text of the row whose cell it took over.
        cell->textLabel()->setText(rows[static_cast<std::size_t>(ip.row)]);
        return cell;
    }
    // Returning nullopt refuses the selection before anything changes: the row selected earlier
    // stays selected, and neither a select nor a deselect call follows.
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, IndexPath ip) override {
        if (refuseRowTwo && ip.row == 2) return std::nullopt;
        return ip;
    }
    void didSelectRowAtIndexPath(TableView&, IndexPath ip) override { calls.push_back("select " + std::to_string(ip.row)); }
    void didDeselectRowAtIndexPath(TableView&, IndexPath ip) override {
        calls.push_back("deselect " + std::to_string(ip.row));
    }
    // Row 0 is the fixed example of a row that may not be edited. The swipe, delete and
    // editing-mode tests rely on it and use higher rows for what must work.
    bool canEditRowAtIndexPath(TableView&, IndexPath ip) override { return ip.row != 0; }
    void commitEditingStyle(TableView& t, TableViewCellEditingStyle, IndexPath ip) override {
        // The row leaves `rows` before the table is told, so numberOfRowsInSection already gives
        // the new count if the table asks during the delete. With three rows and a delete at 1,
        // "Row 2" moves up to index 1.
        rows.erase(rows.begin() + ip.row);
        t.deleteRowsAtIndexPaths({ip});
    }
};

// A section with a title above and a longer line below, as the payout
// account form has.
class TitledSection : public ListScreen {
public:
    std::optional<std::string> titleForHeaderInSection(TableView&, int) override { return "YOUR BANK ACCOUNT"; }
    std::optional<std::string> titleForFooterInSection(TableView&, int) override {
        return "Money you receive is paid into this account, whichever bank keeps it.";
    }
    // These two heights are the room the titles must fit in: 45 points for the one-line header and
    // 40 for the footer, whose sentence needs to wrap.
    std::optional<double> heightForHeaderInSection(TableView&, int) override { return 45; }
    std::optional<double> heightForFooterInSection(TableView&, int) override { return 40; }
};

// Shows a ListScreen with the texts "Row 0" to "Row count-1", so a row's text tells its original
// index even after a delete has moved it. The rows are filled in before the screen is shown,
// because the table may ask for them as soon as it loads. The caller must already have a
// UiTestEnvironment.
std::shared_ptr<ListScreen> showList(int count) {
    auto screen = std::make_shared<ListScreen>();
    for (int i = 0; i < count; ++i) screen->rows.push_back("Row " + std::to_string(i));
    testing::show(screen);
    return screen;
}

TEST(TableViewTest, OnlyVisibleRowsGetCellsAndScrolledOutCellsAreReused) {
    UiTestEnvironment env;
    auto screen = showList(20);
    auto& table = *screen->table;
    // The table is 220 points high and a row 44, so exactly five of the twenty rows fit at offset
    // 0.
    EXPECT_EQ(table.visibleCells().size(), 5u);
    EXPECT_EQ(screen->cellsMade, 5);
    EXPECT_EQ(table.contentSize().height, 20 * 44);

    // Offset 440 puts row 10 at the top edge and the end of row 14 at 660, the bottom edge. No row
    // is shared with 0..4, so all five cells are given up and all five must come back into use.
    table.setContentOffset({0, 44 * 10});  // rows 10..14
    const auto visible = table.indexPathsForVisibleRows();
    ASSERT_EQ(visible.size(), 5u);
    EXPECT_EQ(visible.front().row, 10);
    EXPECT_EQ(screen->cellsMade, 5) << "new rows must reuse the cells that scrolled out";
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 12})->textLabel()->text(), "Row 12");
    // A row out of sight has no cell, and the table answers null instead of making one.
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 0}), nullptr);
    // Requests to the data source, unlike `cellsMade`, count reused cells too: five for rows 0..4
    // and five for rows 10..14. The reload below asks for the five visible rows again, which makes
    // 15.
    EXPECT_EQ(table.cellRequests(), 10);

    table.reloadData();
    EXPECT_EQ(table.visibleCells().size(), 5u);
    EXPECT_EQ(screen->cellsMade, 5);
    EXPECT_EQ(table.cellRequests(), 15);
}

TEST(TableViewTest, TouchingRowsSelectsThemAndTellsTheDelegate) {
    UiTestEnvironment env;
    auto screen = showList(4);
    ASSERT_TRUE(testing::tapRow(screen->table, {0, 1}));
    ASSERT_TRUE(testing::tap(testing::findByText<Label>("Row 3")));  // a touch on the row's label
    // Set after the first two taps, so row 3 is already selected when row 2 refuses. The tap
    // itself still lands, hence tapRow returns true.
    screen->refuseRowTwo = true;
    ASSERT_TRUE(testing::tapRow(screen->table, {0, 2}));
    // Row 1 is selected first; the tap on row 3 then deselects 1 before it selects 3. The refused
    // tap on row 2 adds nothing, not even a "deselect 3".
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"select 1", "deselect 1", "select 3"}));
    EXPECT_EQ(screen->table->indexPathForSelectedRow(), (IndexPath{0, 3}));
    EXPECT_TRUE(screen->table->cellForRowAtIndexPath({0, 3})->isSelected());
    EXPECT_FALSE(screen->table->cellForRowAtIndexPath({0, 1})->isSelected());

    // By code: no delegate calls.
    screen->table->deselectRowAtIndexPath({0, 3}, true);
    // The cell becomes selected just as by touch, but the log stays at its three entries: the
    // delegate hears of what the user does, not of what the program does.
    screen->table->selectRowAtIndexPath(IndexPath{0, 0}, false, TableViewScrollPosition::None);
    EXPECT_EQ(screen->calls.size(), 3u);
    EXPECT_TRUE(screen->table->cellForRowAtIndexPath({0, 0})->isSelected());

    // With selection off the tap still reaches the row, so tapRow returns true, but the delegate
    // is told nothing.
    screen->table->setAllowsSelection(false);
    ASSERT_TRUE(testing::tapRow(screen->table, {0, 1}));
    EXPECT_EQ(screen->calls.size(), 3u);
}

TEST(TableViewTest, TappingARowOutOfSightScrollsToItFirst) {
    UiTestEnvironment env;
    auto screen = showList(30);
    // Row 25 lies from 1100 to 1144 points, far below the 220 that show, so the touch can land
    // only after the table has scrolled.
    ASSERT_TRUE(testing::tapRow(screen->table, {0, 25}));
    EXPECT_EQ(screen->calls, std::vector<std::string>{"select 25"});
    EXPECT_GT(screen->table->contentOffset().y, 0);
    // Thirty rows end at index 29. For index 30 tapRow reports failure instead of tapping some
    // other row.
    EXPECT_FALSE(testing::tapRow(screen->table, {0, 30}));
}

TEST(TableViewTest, SwipeDeleteAsksTheDataSource) {
    UiTestEnvironment env;
    auto screen = showList(3);
    // The refusal comes from canEditRowAtIndexPath, and commitEditingStyle is not reached: the
    // next delete still finds three rows and leaves two.
    EXPECT_FALSE(screen->table->userDeleteRow({0, 0}));  // row 0 cannot be edited
    EXPECT_TRUE(screen->table->userDeleteRow({0, 1}));
    EXPECT_EQ(screen->table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(screen->table->cellForRowAtIndexPath({0, 1})->textLabel()->text(), "Row 2");
}

// A row that builds its views in its initialiser, into its content view,
// as the app's card rows do.
class BuiltRow : public TableViewCell {
public:
    // The views go into the content view while the row is being constructed, before any table
    // knows it. The content view must therefore exist once the base constructor is done, and
    // taking the row into a table must not add it a second time.
    explicit BuiltRow(const std::string& text) : TableViewCell(TableViewCellStyle::Default, "") {
        label = std::make_shared<Label>(Rect{10, 10, 200, 20});
        label->setText(text);
        contentView()->addSubview(label);
        button = std::make_shared<Button>(Rect{250, 5, 40, 30});
        contentView()->addSubview(button);
    }
    std::shared_ptr<Label> label;
    std::shared_ptr<Button> button;
};

// Builds a new row for every request and skips the dequeue, so the registered factory is not used
// and nothing is recycled. A reload replaces the rows outright.
class BuiltRowsScreen : public ListScreen {
public:
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath ip) override {
        return std::make_shared<BuiltRow>(rows[static_cast<std::size_t>(ip.row)]);
    }
};

TEST(TableViewTest, ARowBuiltInItsInitialiserShowsItsViewsOnceAndTakesTouches) {
    UiTestEnvironment env;
    auto screen = std::make_shared<BuiltRowsScreen>();
    screen->rows = {"Card one", "Card two"};
    testing::show(screen);
    // The first pass checks the rows as first shown. The reload at its end makes the second pass
    // check freshly built ones, so views left over from the old rows would be counted twice.
    for (int pass = 0; pass < 2; ++pass) {
        const std::string dump = TextDump::ofView(screen->table);
        for (const char* text : {"Card one", "Card two"}) {
            std::size_t count = 0;
            // Searching again from `at + 1` finds each further occurrence, so a caption drawn
            // twice gives 2 and not just "found".
            for (auto at = dump.find(text); at != std::string::npos; at = dump.find(text, at + 1)) ++count;
            EXPECT_EQ(count, 1u) << text << " in pass " << pass << ":\n" << dump;
        }
        auto row = std::dynamic_pointer_cast<BuiltRow>(screen->table->cellForRowAtIndexPath({0, 1}));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->contentView()->superview(), row);
        // The superview check alone would still pass if the content view stood twice among the
        // row's subviews, so its entries are counted as well.
        EXPECT_EQ(std::count(row->subviews().begin(), row->subviews().end(), row->contentView()), 1);
        EXPECT_TRUE(testing::tap(row->button));
        screen->table->reloadData();
    }
}

// A settings list whose rows carry a switch as their accessory.
class SwitchRowsScreen : public ViewController, public TableViewDataSource {
public:
    // Switches in the order their cells were asked for. Nothing is removed on a reload, so an
    // index equals a row only until the first reload; after that the newest switch is at the back.
    std::vector<std::shared_ptr<Switch>> switches;
    std::shared_ptr<TableView> table;
    void viewDidLoad() override {
        table = std::make_shared<TableView>(Rect{0, 0, 320, 300});
        table->setDataSource(sharedAs<TableViewDataSource>());
        table->setRowHeight(60);
        view()->addSubview(table);
    }
    int numberOfRowsInSection(TableView&, int) override { return 2; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath ip) override {
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "switch");
        cell->textLabel()->setText(ip.row == 0 ? "I'm done adding my expenses" : "Alert when the card expires");
        auto toggle = std::make_shared<Switch>(Rect{0, 0, 51, 31});
        switches.push_back(toggle);
        cell->setAccessoryView(toggle);
        return cell;
    }
};

TEST(TableViewTest, AnAccessoryViewStandsAtTheRowsRightEdgeBesideItsCaption) {
    UiTestEnvironment env;
    auto screen = std::make_shared<SwitchRowsScreen>();
    auto window = testing::show(screen);
    // Frames are settled by layout, so it is forced here before any are read.
    window->layoutIfNeeded();
    ASSERT_EQ(screen->switches.size(), 2u);
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        auto cell = screen->table->cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell);
        const auto toggle = screen->switches[static_cast<std::size_t>(row)];
        const Rect f = toggle->frame();
        EXPECT_EQ(f.size, (Size{51, 31})) << "the switch keeps its size";
        // The right edge stands 15 points in from the row's, at 305, so the 51-point switch begins
        // at 254. Its middle at 30 is half the 60-point row height. The content view must end at
        // or before 254.
        EXPECT_EQ(f.maxX(), 320 - 15);
        EXPECT_EQ(f.midY(), 30);
        // The caption and everything in the content view end before the switch.
        EXPECT_LE(cell->contentView()->frame().maxX(), f.minX());
        EXPECT_LE(cell->textLabel()->convertToWindow({cell->textLabel()->bounds().width(), 0}).x,
                  toggle->convertToWindow({0, 0}).x);
        // A finger on the switch turns it.
        const Point middle = toggle->convertToWindow({f.width() / 2, f.height() / 2});
        // tapAt returns the view that took the touch, which proves that neither the caption nor
        // the row lies over the switch. One tap must leave the new switch on.
        EXPECT_EQ(Application::shared()->tapAt(middle).view, toggle);
        EXPECT_TRUE(toggle->isOn());
    }
    // A reused, re-placed or reloaded row is laid out the same way.
    screen->table->reloadData();
    window->layoutIfNeeded();
    // The reload made new cells and new switches. The back of the list is row 1's, as the table
    // asks for its rows from top to bottom.
    EXPECT_EQ(screen->switches.back()->frame().maxX(), 320 - 15);
    EXPECT_LE(screen->table->cellForRowAtIndexPath({0, 1})->contentView()->frame().maxX(),
              screen->switches.back()->frame().minX());
}

class SubtitleRows : public ViewController, public TableViewDataSource {
public:
    // Title and detail line of each row; an empty detail leaves the line out.
    std::vector<std::pair<std::string, std::string>> rows;
    std::shared_ptr<TableView> table;

    void viewDidLoad() override {
        table = std::make_shared<TableView>(Rect{0, 0, 320, 300});
        table->setDataSource(sharedAs<TableViewDataSource>());
        table->setRowHeight(45);
        view()->addSubview(table);
    }
    int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(rows.size()); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath ip) override {
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "expense");
        const auto& [title, detail] = rows[static_cast<std::size_t>(ip.row)];
        cell->textLabel()->setText(title);
        // For an empty detail the detail label is not touched at all, so the row's title has to be
        // centred as if there were no second line.
        if (!detail.empty()) cell->detailTextLabel()->setText(detail);
        return cell;
    }
};

// The subtitle style shows its detail line under the title, never across it:
// each line as high as its text, the two together centred in the row; a row
// without a detail line shows its title centred alone.
TEST(TableViewTest, ASubtitleRowShowsItsDetailLineUnderItsTitle) {
    UiTestEnvironment env;
    auto screen = std::make_shared<SubtitleRows>();
    screen->rows = {{"Middag", "TOTAL kr 300,00"}, {"Lunsj", "kr 100,00 added by Ola"}, {"Kaffe", ""}};
    auto window = testing::show(screen);
    window->layoutIfNeeded();
    // Only the first two rows have a detail line; the third is checked on its own below.
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        auto cell = screen->table->cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell);
        const Rect title = cell->textLabel()->frame();
        const Rect detail = cell->detailTextLabel()->frame();
        EXPECT_LE(title.maxY(), detail.minY()) << "the detail line starts under the title";
        EXPECT_EQ(title.minX(), detail.minX());
        // Asks how high the text wants to be in the width it was given. A frame lower than that
        // would cut the letters, even with the two lines neatly apart.
        EXPECT_GE(title.height(), cell->textLabel()->sizeThatFits(title.size).height);
        EXPECT_GE(detail.height(), cell->detailTextLabel()->sizeThatFits(detail.size).height);
        // Both inside the row, as far from its top as from its bottom.
        const double height = cell->contentView()->bounds().height();
        EXPECT_GE(title.minY(), 0);
        EXPECT_LE(detail.maxY(), height);
        // The gap above the title must equal the gap below the detail line, give or take a point
        // for rounding. In a content view 45 high, a title starting at 5 and a detail ending at 40
        // would pass.
        EXPECT_NEAR(title.minY(), height - detail.maxY(), 1);
    }
    auto alone = screen->table->cellForRowAtIndexPath({0, 2});
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->textLabel()->frame().midY(), alone->contentView()->bounds().height() / 2);
}

// A section's titles span their header and footer and wrap over the lines
// their height holds, so a longer footer is shown whole, not cut to a line.
TEST(TableViewTest, SectionTitlesSpanTheirHeaderAndFooterAndWrap) {
    UiTestEnvironment env;
    auto screen = std::make_shared<TitledSection>();
    screen->rows = {"Account number", "Bank"};
    testing::show(screen);
    env.runUntilIdle();
    std::vector<std::shared_ptr<Label>> titles;
    // The search also finds the rows' own captions, "Account number" and "Bank". The first words
    // of the two section titles sort those out, and exactly two labels must remain.
    for (const auto& label : testing::findAll<Label>(screen->table))
        if (label->text().starts_with("YOUR") || label->text().starts_with("Money")) titles.push_back(label);
    ASSERT_EQ(titles.size(), 2u);
    for (const auto& label : titles) {
        SCOPED_TRACE(label->text());
        const double height = label->superview()->bounds().height();
        // The width is the table's 320 less 15 on either side. The height is that of the header or
        // footer itself, so the label fills it from top to bottom.
        EXPECT_EQ(label->frame(), (Rect{15, 0, 290, height}));
        // Zero means no limit on lines; with a limit of one the footer would be cut however much
        // room it had.
        EXPECT_EQ(label->numberOfLines(), 0);
        // What the label must show fits the room it has.
        EXPECT_LE(label->sizeThatFits({290, 0}).height, height);
    }
}

TEST(TableViewTest, DequeueForARowWithAnUnknownIdentifierFailsLoudly) {
    UiTestEnvironment env;
    TableView table;
    // The form without an index path answers null for an unknown identifier, so a caller can make
    // the cell itself. The form with an index path promises a cell and throws instead.
    EXPECT_EQ(table.dequeueReusableCellWithIdentifier("none"), nullptr);
    try {
        table.dequeueReusableCellWithIdentifier("tableCellIndifier", IndexPath{0, 0});
        // Reached only when nothing was thrown; without it a silent null would pass the test.
        FAIL() << "expected UnknownIdentifier";
    } catch (const UnknownIdentifier& e) {
        EXPECT_STREQ(e.what(), "No cell is registered for the reuse identifier \"tableCellIndifier\"");
    }
}

// A finger that swipes a row left: rows that may be deleted show a drawn red
// Delete button at their right end; only a tap on it deletes.
// Where the middle of `view` is on the screen.
Point middleOf(const View& view) {
    // convertToWindow takes a point in the view's own coordinates, so the middle comes from the
    // bounds. The frame's middle is in the superview's coordinates and would be shifted by the
    // view's own position.
    const Rect b = view.bounds();
    return view.convertToWindow({b.midX(), b.midY()});
}

// Whether the picture of the screen is red at the window point `at`.
bool drawnRedAt(Point at) {
    // At scale 1 a point is a pixel, so window coordinates index the picture directly.
    const auto picture = renderApplication(1);
    const auto& p = picture->pixels();
    // Rows of pixels follow each other, four bytes to a pixel. In a picture 320 wide, the point
    // (250, 70) starts at (70 * 320 + 250) * 4 = 90600. Fractions are cut off, and the point must
    // lie on the screen.
    const std::size_t i =
        (static_cast<std::size_t>(at.y) * static_cast<std::size_t>(picture->pixelWidth()) + static_cast<std::size_t>(at.x)) * 4;
    // Wants strong red with little green and blue, so white fails on its green and blue although
    // its red is full. The limits leave room for the exact shade of the button.
    return p[i] > 200 && p[i + 1] < 100 && p[i + 2] < 100;
}

TEST(TableViewTest, ASwipedRowShowsADrawnDeleteButtonThatAloneDeletesIt) {
    UiTestEnvironment env;
    auto screen = showList(4);  // row 0 cannot be edited
    auto& table = *screen->table;
    auto app = Application::shared();
    // Asks the table afresh every time, because a delete or reload can put another cell at the
    // same row.
    auto rowAt = [&](int row) { return table.cellForRowAtIndexPath({0, row}); };

    // The second argument is how far the finger moves before it lifts: 100 points to the left
    // makes the tap a swipe.
    app->tapAt(middleOf(*rowAt(0)), {-100, 0});
    EXPECT_EQ(table.indexPathShowingDelete(), std::nullopt) << "a row that cannot be edited reveals nothing";
    EXPECT_EQ(TextDump::ofApplication().find("button \"Delete\""), std::string::npos);

    app->tapAt(middleOf(*rowAt(1)), {-100, 0});
    ASSERT_EQ(table.indexPathShowingDelete(), (IndexPath{0, 1}));
    auto button = rowAt(1)->deleteButton();
    ASSERT_TRUE(button);
    // A window point, kept while the button is open. The same spot is looked at again after the
    // row closes, to see that the red is really gone from the screen.
    const Point drawn = button->convertToWindow({4, 4});  // beside its white title
    EXPECT_GT(button->frame().width(), 44);
    EXPECT_EQ(button->frame().maxX(), 320) << "at the row's right end";
    // The content moves left by exactly the button's width, so the button is uncovered without a
    // gap or an overlap.
    EXPECT_EQ(rowAt(1)->contentView()->frame().minX(), -button->frame().width()) << "the row slid left";
    EXPECT_NE(TextDump::ofApplication().find("button \"Delete\""), std::string::npos);
    EXPECT_TRUE(drawnRedAt(drawn));

    // A tap elsewhere in the list only closes the row.
    app->tapAt(middleOf(*rowAt(2)));
    EXPECT_EQ(table.indexPathShowingDelete(), std::nullopt);
    EXPECT_FALSE(drawnRedAt(drawn));
    EXPECT_EQ(rowAt(1)->contentView()->frame().minX(), 0);
    // The tap on row 2 was used up by closing row 1. Had it also gone through to row 2, "select 2"
    // would stand here.
    EXPECT_TRUE(screen->calls.empty()) << "no row selected";
    // So does a scroll, and a swipe the other way.
    for (const Point move : {Point{0, -40}, Point{100, 0}}) {
        app->tapAt(middleOf(*rowAt(1)), {-100, 0});
        ASSERT_EQ(table.indexPathShowingDelete(), (IndexPath{0, 1}));
        app->dragAt(middleOf(*rowAt(3)), move);
        EXPECT_EQ(table.indexPathShowingDelete(), std::nullopt);
        // Puts the list back at its top whatever the drag did, so the next round starts from the
        // same positions.
        table.setContentOffset({0, 0});
    }
    EXPECT_EQ(table.numberOfRowsInSection(0), 4) << "nothing was deleted on the way";

    app->tapAt(middleOf(*rowAt(1)), {-100, 0});
    // The tap on the button runs commitEditingStyle for row 1. The old row 2 then takes its place,
    // which the text below confirms, and no row is left open.
    app->tapAt(middleOf(*rowAt(1)->deleteButton()));
    EXPECT_EQ(table.numberOfRowsInSection(0), 3);
    EXPECT_EQ(rowAt(1)->textLabel()->text(), "Row 2");
    EXPECT_EQ(table.indexPathShowingDelete(), std::nullopt);
}

TEST(TableViewTest, InEditingModeTheRedControlOfARowRevealsItsDelete) {
    UiTestEnvironment env;
    auto screen = showList(3);
    auto& table = *screen->table;
    auto app = Application::shared();
    auto rowAt = [&](int row) { return table.cellForRowAtIndexPath({0, row}); };
    table.setEditing(true);
    EXPECT_FALSE(rowAt(0)->editingControl()) << "row 0 cannot be edited";
    ASSERT_TRUE(rowAt(2)->editingControl());
    // The point is 5 points below the control's top edge, where the red disc shows.
    EXPECT_TRUE(drawnRedAt(rowAt(2)->editingControl()->convertToWindow({11, 5})));  // above its white bar
    app->tapAt(middleOf(*rowAt(2)), {-100, 0});
    EXPECT_EQ(table.indexPathShowingDelete(), std::nullopt) << "no swipe to delete while editing";
    // The red control deletes nothing by itself; it opens the row as a swipe does outside editing
    // mode. The delete takes a second tap, on the button.
    app->tapAt(middleOf(*rowAt(2)->editingControl()));
    ASSERT_EQ(table.indexPathShowingDelete(), (IndexPath{0, 2}));
    app->tapAt(middleOf(*rowAt(2)->deleteButton()));
    EXPECT_EQ(table.numberOfRowsInSection(0), 2);
    table.setEditing(false);
    // Row 1 may be edited, so its control is missing because editing ended and not because the row
    // refuses it.
    EXPECT_FALSE(rowAt(1)->editingControl());
}

// A row's own views stand right of the red control in editing mode, and
// slide left with it when the row shows its Delete button, as on the phone.
TEST(TableViewTest, InEditingModeARowsContentStandsRightOfItsControlAndSlidesWithIt) {
    UiTestEnvironment env;
    auto screen = showList(3);
    auto& table = *screen->table;
    auto app = Application::shared();
    // showList does not hand back its window, so it is fetched from the application for the layout
    // calls.
    auto window = app->keyWindow();
    auto rowAt = [&](int row) { return table.cellForRowAtIndexPath({0, row}); };
    // Left edges are compared in window coordinates, since the control, the content view and the
    // label sit in different superviews and their frames cannot be compared directly.
    auto left = [](const std::shared_ptr<View>& v) { return v->convertToWindow({0, 0}).x; };
    table.setEditing(true);
    window->layoutIfNeeded();
    EXPECT_EQ(left(rowAt(0)->contentView()), 0) << "a row that cannot be edited stays in place";
    const auto row = rowAt(2);
    ASSERT_TRUE(row->editingControl());
    const double controlEnd = left(row->editingControl()) + row->editingControl()->frame().width();
    EXPECT_GE(left(row->contentView()), controlEnd);
    EXPECT_GE(left(row->textLabel()), controlEnd) << "the caption is not under the control";
    // The content view gets narrower to make room for the control; moved at full width, it would
    // run past the row's right end.
    EXPECT_LE(row->contentView()->frame().maxX(), row->frame().width());

    app->tapAt(middleOf(*row->editingControl()));
    ASSERT_EQ(table.indexPathShowingDelete(), (IndexPath{0, 2}));
    window->layoutIfNeeded();
    const double slide = row->deleteButton()->frame().width();
    // The control has to move by the whole width of the button. If it ended at 40 and the button
    // were 70 wide, it would now end at -30, out of sight on the left.
    EXPECT_EQ(left(row->editingControl()) + row->editingControl()->frame().width(), controlEnd - slide);
    EXPECT_GE(left(row->contentView()), controlEnd - slide) << "the control slid with the row";

    table.setEditing(false);
    window->layoutIfNeeded();
    EXPECT_EQ(left(rowAt(2)->contentView()), 0);
}

TEST(TableViewTest, ARowInEditingModeShowsNoAccessory) {
    UiTestEnvironment env;
    auto cell = std::make_shared<TableViewCell>();
    cell->setAccessoryType(TableViewCellAccessory::DisclosureIndicator);
    // Where the disclosure chevron's point is drawn.
    const Point chevron{cell->frame().width() - 14, cell->frame().height() / 2};
    // The cell is rendered alone, so where nothing is drawn the picture stays transparent. Alpha
    // at the chevron's point then tells whether it is there, and the wide limits of 0.5 and 0.1
    // allow for soft edges.
    const auto ink = [&] { return testing::colourAt(*renderView(*cell, 2), chevron).alpha; };
    EXPECT_GT(ink(), 0.5);
    cell->setEditing(true);
    EXPECT_LT(ink(), 0.1);
    // Leaving editing mode must bring the accessory back without its type being set again.
    cell->setEditing(false);
    EXPECT_GT(ink(), 0.5);
}

// A row's separator line: one screen pixel along its bottom edge, over the
// row's own (opaque) content, from the inset's left to its right, in the
// table's style and colour; a cell's own inset wins over the table's; the
// last row of the section has none.
TEST(TableViewTest, RowsDrawTheirSeparatorInTheTablesStyleColourAndInset) {
    UiTestEnvironment env;
    struct Case {
        const char* name;
        std::function<void(TableView&)> setUp;
        std::optional<EdgeInsets> cellInset;
        // The line's colour, or nullopt for no line at all.
        std::optional<Color> line;
        // Where the line starts and ends, in points from the table's left and right edges. Both
        // are unused when `line` is empty.
        double left, right;
    };
    const Color grey = TableView::defaultSeparatorColor(), red = Color::rgb(255, 0, 0);
    // Insets run top, left, bottom, right: {0, 60, 0, 20} starts the line at 60 and ends it at 300
    // in the 320-point table.
    const Case cases[] = {
        {"the platform's own: light grey, 15 points in", [](TableView&) {}, std::nullopt, grey, 15, 0},
        {"the table's colour", [&](TableView& t) { t.setSeparatorColor(red); }, std::nullopt, red, 15, 0},
        {"the table's inset", [](TableView& t) { t.setSeparatorInset({0, 0, 0, 0}); }, std::nullopt, grey, 0, 0},
        {"the cell's inset over the table's", [](TableView& t) { t.setSeparatorInset({0, 0, 0, 0}); },
         EdgeInsets{0, 60, 0, 20}, grey, 60, 20},
        {"the etched style draws the single line",
         [](TableView& t) { t.setSeparatorStyle(TableViewCellSeparatorStyleSingleLineEtched); }, std::nullopt, grey, 15, 0},
        {"style none", [](TableView& t) { t.setSeparatorStyle(TableViewCellSeparatorStyleNone); }, std::nullopt,
         std::nullopt, 0, 0},
        {"a clear colour", [](TableView& t) { t.setSeparatorColor(Color::clear()); }, std::nullopt, std::nullopt, 0, 0},
    };
    // Each case gets a new screen and table, so no setting carries over to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = std::make_shared<ListScreen>();
        screen->rows = {"Kari", "Ola", "Per"};
        testing::show(screen);
        auto& table = *screen->table;
        table.setBackgroundColor(Color::whiteColor());
        // The settings are made after the table is on screen, so they must reach cells that
        // already exist.
        c.setUp(table);
        for (auto& cell : table.visibleCells()) {
            // Opaque content: the line lies over it.
            cell->contentView()->setBackgroundColor(Color::whiteColor());
            if (c.cellInset) cell->setSeparatorInset(*c.cellInset);
        }
        const auto picture = renderView(table, 2);
        ASSERT_TRUE(picture);
        for (int row = 1; row <= 3; ++row) {
            SCOPED_TRACE(::testing::Message() << "under row " << row);
            // At scale 2 a pixel is half a point high. The last one of row 1 covers 43.5 to 44,
            // and 43.75 is its middle, so the sample cannot slip into a neighbour.
            const double y = 44.0 * row - 0.25;  // the pixel row just above the next row
            const auto at = [&](double x) { return testing::colourAt(*picture, {x, y}); };
            const Color paper = Color::whiteColor();
            // The line parts rows: none under the section's last row.
            if (!c.line || row == 3) {
                // Samples before the default inset, in the middle and near the right end, so a
                // line of any of the lengths used here would be caught.
                for (double x : {5.0, 100.0, 318.0}) EXPECT_TRUE(testing::sameColour(at(x), paper)) << x;
                continue;
            }
            EXPECT_TRUE(testing::sameColour(at(c.left + 2), *c.line)) << "just inside the start";
            // Two points inside the line's end: 318 without a right inset, 298 with one of 20. The
            // sample after the inset lies two points beyond the end, at 302.
            EXPECT_TRUE(testing::sameColour(at(318 - c.right), *c.line)) << "just inside the end";
            // With no inset the sample would lie at -2, outside the table, so it is taken only
            // when there is an inset.
            if (c.left > 0) {
                EXPECT_TRUE(testing::sameColour(at(c.left - 2), paper)) << "before the inset";
            }
            if (c.right > 0) {
                EXPECT_TRUE(testing::sameColour(at(322 - c.right), paper)) << "after the inset";
            }
            // Only a hairline: half a point above it is the row's content.
            EXPECT_TRUE(testing::sameColour(testing::colourAt(*picture, {100, y - 0.5}), paper));
        }
    }
}

TEST(TableViewTest, AListWhoseDataSourceCommitsNoEditsOffersNoDelete) {
    UiTestEnvironment env;
    // Differs from ListScreen in the one thing that matters here: it has no commitEditingStyle.
    // Row 1 of a ListScreen can be deleted, so the refusals below come from the missing editing
    // interface.
    struct Plain : ViewController, TableViewDataSource {
        std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect{0, 0, 320, 220});
        void viewDidLoad() override {
            table->setDataSource(sharedAs<TableViewDataSource>());
            view()->addSubview(table);
        }
        int numberOfRowsInSection(TableView&, int) override { return 2; }
        std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath) override {
            return std::make_shared<TableViewCell>();
        }
    };
    auto screen = std::make_shared<Plain>();
    testing::show(screen);
    Application::shared()->tapAt(middleOf(*screen->table->cellForRowAtIndexPath({0, 1})), {-100, 0});
    EXPECT_EQ(screen->table->indexPathShowingDelete(), std::nullopt);
    // The direct request is refused as well as the swipe, and editing mode below shows no red
    // control, so all three ways to a delete are closed.
    EXPECT_FALSE(screen->table->userDeleteRow({0, 1}));
    screen->table->setEditing(true);
    EXPECT_FALSE(screen->table->cellForRowAtIndexPath({0, 1})->editingControl());
}

}  // namespace
}  // namespace platform::ui

#include "platform/ui/CollectionView.h"

namespace platform::ui {
namespace {

// A sideways carousel of five cards, each as large as the collection itself, so a page is one
// card. It logs the selected items and counts the cells its factory made, as ListScreen does for
// rows.
class Cards : public ViewController, public CollectionViewDataSource, public CollectionViewDelegate {
public:
    std::shared_ptr<CollectionView> collection;
    std::vector<int> selected;
    int cellsMade = 0;
    void viewDidLoad() override {
        collection = std::make_shared<CollectionView>(Rect{0, 0, 320, 200});
        collection->setScrollDirection(ScrollDirection::Horizontal);
        // Any space between the cards would make them drift from the page edges: with 10 points,
        // card 2 would start at 660 while its page starts at 640.
        collection->setMinimumLineSpacing(0);
        collection->setPagingEnabled(true);
        collection->registerCellFactory("infocardCell", [this](const std::string& id) {
            ++cellsMade;
            return std::make_shared<CollectionViewCell>(id);
        });
        collection->setDataSource(sharedAs<CollectionViewDataSource>());
        collection->setDelegate(sharedAs<CollectionViewDelegate>());
        view()->addSubview(collection);
    }
    int numberOfItemsInSection(CollectionView&, int) override { return 5; }
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& c, IndexPath ip) override {
        auto cell = c.dequeueReusableCellWithReuseIdentifier("infocardCell", ip);
        // One more than the item's index, so tag 3 finds item 2. It is set on every request
        // because a reused cell may still carry the tag of the item it showed before.
        cell->setTag(ip.row + 1);
        return cell;
    }
    std::optional<Size> sizeForItemAtIndexPath(CollectionView&, IndexPath) override { return Size{320, 200}; }
    void didSelectItemAtIndexPath(CollectionView&, IndexPath ip) override { selected.push_back(ip.row); }
};

TEST(CollectionViewTest, APagedCarouselShowsOnePageAtATimeAndReusesItsCells) {
    testing::UiTestEnvironment env;
    auto cards = std::make_shared<Cards>();
    testing::show(cards);
    auto& collection = *cards->collection;
    EXPECT_EQ(collection.contentSize().width, 5 * 320);
    EXPECT_EQ(collection.indexPathsForVisibleItems(), std::vector<IndexPath>{(IndexPath{0, 0})});

    // 640 points are two pages of 320, so the carousel comes to rest on item 2.
    ASSERT_TRUE(collection.drag({640, 0}));
    EXPECT_EQ(collection.indexPathsForVisibleItems(), std::vector<IndexPath>{(IndexPath{0, 2})});
    // The one cell made for item 0 now shows item 2. Nothing was made for item 1 on the way.
    EXPECT_EQ(cards->cellsMade, 1);
    // Four cards of 320 come before it, hence 1280. The frame follows from the layout, so it is
    // known although item 4 has not been shown.
    EXPECT_EQ(collection.frameForItemAtIndexPath({0, 4}), (Rect{1280, 0, 320, 200}));

    ASSERT_TRUE(testing::tap(testing::findByTag<CollectionViewCell>(3)));
    EXPECT_EQ(cards->selected, std::vector<int>{2});
    EXPECT_TRUE(collection.cellForItemAtIndexPath({0, 2})->isSelected());
}

}  // namespace
}  // namespace platform::ui
