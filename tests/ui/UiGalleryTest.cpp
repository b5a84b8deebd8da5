// Builds a sample screen of each kind the screens of the app are made of and saves a
// screenshot of each (build/screens/ui_gallery_*.png) for a person to look at.
#include "TestSupport.h"
#include "UiDriver.h"

#include "platform/ui/overlays/ActionSheet.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controllers/DrawerController.h"
#include "platform/ui/text/EditMenu.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/controllers/TabBar.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextView.h"
#include "platform/ui/overlays/Toast.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/Window.h"

#include <QFileInfo>
#include <QPainter>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Shared by the icons, the form's button, the drawer's marks and the tab titles, so the sample
// screens match each other.
const QColor kBrand(0, 175, 240);
const QColor kBackground(243, 246, 247);

// A simple drawn icon: a rounded outline with a dot (selected: filled in the brand colour).
QImage icon(int shape, bool selected)
{
    // 50 pixels at a ratio of 2 make an icon of 25 by 25 points. The drawing below is in points.
    QImage image(QSize(50, 50), QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is opened, so that the painter scales its coordinates by it.
    image.setDevicePixelRatio(2);
    // A new QImage holds uninitialised memory, so without this fill the background would be random
    // pixels.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = selected ? kBrand : QColor(146, 146, 146);
    p.setPen(QPen(ink, 1.8));
    p.setBrush(selected ? QBrush(ink) : Qt::NoBrush);
    // 3 + 19 = 22, which leaves 3 points free on each side of the 25. The pen is 1.8 wide, so its
    // outer half stays inside the image.
    const QRectF r(3, 3, 19, 19);
    // The remainder lets callers pass a plain row or tab number of any size: row 5 gives 1 and
    // draws the same shape as row 1.
    switch (shape % 4) {
    case 0: p.drawRoundedRect(r.adjusted(0, 2, 0, -2), 5, 5); break;
    // A head and shoulders. Qt counts arc angles in sixteenths of a degree, so 180 * 16 is half a
    // turn, here the upper half of the ellipse.
    case 1: p.drawEllipse(r.adjusted(3, 0, -3, -6)); p.drawArc(r.adjusted(0, 12, 0, 8), 0, 180 * 16); break;
    case 2: p.drawEllipse(r); break;
    default: p.drawRect(r.adjusted(2, 2, -2, -2)); break;
    }
    return image;
}

// A list screen of rows with a title and a detail.
class ListScreen : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    // The rows are taken by value and moved into the member, so the caller's list isn't tied to
    // this screen.
    ListScreen(const QString& title, QStringList rows) : m_rows(std::move(rows)) { setTitle(title); }
    void viewDidLoad() override
    {
        ViewController::viewDidLoad();
        Geometry::setBackgroundColor(view(), kBackground);
        // The bounds at this point may not be the final ones; viewDidLayoutSubviews() fits the
        // table again after each layout.
        m_table = new TableView(Geometry::bounds(view()), TableViewStyle::Plain, view());
        // The screen is both data source and delegate of its own table, so it has to live as long
        // as the table asks for rows.
        m_table->setDataSource(this);
        m_table->setDelegate(this);
        m_table->setRowHeight(68);
        m_table->show();
    }
    void viewDidLayoutSubviews() override
    {
        // The table is null until viewDidLoad() has run, so a layout before that has nothing to
        // resize.
        if (m_table)
            Geometry::setFrame(m_table, Geometry::bounds(view()));
    }
    // The section is ignored, so the same rows would be given for any section.
    int tableViewNumberOfRowsInSection(TableView*, int) override { return int(m_rows.size()); }
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& indexPath) override
    {
        // The name must be the same as the one given to new cells below, or no cell would ever be
        // found for reuse.
        TableViewCell* cell = table->dequeueReusableCell("row");
        if (!cell)
            cell = new TableViewCell(TableViewCellStyle::Subtitle, "row");
        // A reused cell still shows its former row, so everything that differs between rows is set
        // each time, for new and reused cells alike.
        cell->textLabel()->setText(m_rows.at(indexPath.row));
        cell->detailTextLabel()->setText("Last message · 12:30");
        cell->detailTextLabel()->setTextColor(QColor(142, 142, 147));
        cell->imageView()->setImage(icon(indexPath.row, true));
        return cell;
    }

private:
    // Not changed after construction, so the row count and the indices used for cells stay in
    // step.
    QStringList m_rows;
    TableView* m_table = nullptr;
};

// A sign-in form: two fields and a button.
class FormScreen : public ViewController {
public:
    void viewDidLoad() override
    {
        ViewController::viewDidLoad();
        setTitle("Sign in");
        // Keeps the content from running under the navigation bar, so the y values below are
        // counted from beneath it.
        setEdgesForExtendedLayout(EdgeNone);
        Geometry::setBackgroundColor(view(), kBackground);
        navigationItem()->setRightBarButtonItem(new BarButtonItem("Help"));
        auto* caption = new Label("Sign in with your phone number", view());
        caption->setFont(Fonts::systemFont(15));
        caption->setTextColor(QColor(100, 100, 100));
        // The fixed widths fit a screen 375 points wide: 20 + 335 + 20.
        Geometry::setFrame(caption, QRectF(20, 24, 335, 20));
        phone = new TextField(QRectF(20, 60, 335, 44), view());
        phone->setBorderStyle(TextField::BorderStyle::RoundedRect);
        phone->setPlaceholder("Phone number");
        phone->setKeyboardType(KeyInput::KeyboardType::PhonePad);
        phone->setClearButtonMode(TextField::ViewMode::WhileEditing);
        // The first field ends at 60 + 44 = 104, so this one leaves a gap of 12. It ends at 160,
        // and the button starts 24 below that.
        password = new TextField(QRectF(20, 116, 335, 44), view());
        password->setBorderStyle(TextField::BorderStyle::RoundedRect);
        password->setPlaceholder("Password");
        password->setSecureTextEntry(true);
        auto* button = new Button(ButtonType::Custom, view());
        button->setTitle("Sign in");
        Geometry::setBackgroundColor(button, kBrand);
        button->setCornerRadius(6);
        Geometry::setFrame(button, QRectF(20, 184, 335, 46));
    }
    // Public so that a test can tap and inspect the fields. Both are null until viewDidLoad() has
    // run, so the form must be shown before they are used.
    TextField* phone = nullptr;
    TextField* password = nullptr;
};

// The drawer's menu: the user's header and four rows.
class MenuScreen : public ViewController {
public:
    void viewDidLoad() override
    {
        ViewController::viewDidLoad();
        Geometry::setBackgroundColor(view(), Qt::white);
        // Laid out for a drawer 280 wide: 90 + 100 + 90. A corner radius of 50 on a square of 100
        // makes the picture a circle.
        auto* picture = new View(QRectF(90, 60, 100, 100), view());
        picture->setBackgroundColor(QColor(200, 220, 235));
        Geometry::setCornerRadius(picture, 50);
        auto* name = new Label("Alice Zhang", view());
        name->setFont(Fonts::font("PingFangSC-Regular", 15));
        name->setTextAlignment(TextAlignment::Center);
        Geometry::setFrame(name, QRectF(10, 170, 260, 21));
        const QStringList rows{"Messages", "Contacts", "Discover", "Settings"};
        for (int i = 0; i < rows.size(); ++i) {
            auto* row = new Label(rows.at(i), view());
            row->setFont(Fonts::font("PingFangSC-Regular", 15));
            // Rows are 56 high and start at 216, so the fourth runs from 384 to 440.
            Geometry::setFrame(row, QRectF(64, 216 + i * 56, 180, 56));
            // The mark is 24 high and 16 below the row's top, which leaves 16 under it and centres
            // it in the 56.
            auto* mark = new View(QRectF(24, 216 + i * 56 + 16, 24, 24), view());
            mark->setBackgroundColor(kBrand);
            Geometry::setCornerRadius(mark, 6);
        }
    }
};

// There is no SetUp, because each test puts a different root controller in the window. TearDown
// clears whatever the test left showing, overlays included.
class UiGallery : public testing::Test {
protected:
    void TearDown() override { resetScreen(); }

    // Reads the saved file back. A missing or unreadable file gives a null image of size 0 by 0
    // and fails, but the content of the picture is left to the person looking at it.
    static void expectSaved(const QString& path)
    {
        const QImage image(path);
        // 750 by 1334 pixels is a screen of 375 by 667 points at a ratio of 2.
        EXPECT_EQ(image.size(), QSize(750, 1334)) << path.toStdString();
    }
};

}  // namespace

TEST_F(UiGallery, FormWithKeyboardUp)
{
    auto* form = new FormScreen;
    // Showing the controller loads the form's view, and that creates the phone field tapped next.
    showInWindow(new NavigationController(form));
    tap(form->phone);
    typeOnKeyboard("1380013");
    ASSERT_TRUE(form->phone->isFirstResponder());
    expectSaved(screenshot("ui_gallery_form_keyboard"));

    // Added below the button, which ends at 184 + 46 = 230, so the two don't overlap.
    auto* note = new TextView(QRectF(20, 250, 335, 100), form->view());
    note->setFont(Fonts::systemFont(16));
    note->setPlaceholder("Tell your friends something…");
    // Qt keeps a child hidden when it is added to a parent that is already visible, until it is
    // shown explicitly.
    note->show();
    // Takes the focus over from the phone field without a tap, so the keyboard now belongs to the
    // text view.
    note->becomeFirstResponder();
    expectSaved(screenshot("ui_gallery_text_view"));
}

TEST_F(UiGallery, AlertAndActionSheet)
{
    auto* list = new ListScreen("Messages", {"Alice", "Bob", "Work group", "Carol"});
    auto* navigation = new NavigationController(list);
    showInWindow(navigation);
    auto* alert = new AlertController("Notice", "Clear all chat history with Alice?");
    alert->addAction("Cancel", AlertAction::Style::Cancel);
    alert->addAction("Clear", AlertAction::Style::Destructive);
    list->presentViewController(alert, true);
    expectSaved(screenshot("ui_gallery_alert"));
    // Each overlay is closed before the next is shown, so a picture holds one overlay and the next
    // search for Cancel can't find an old button.
    tap(findByText("Cancel"));

    auto* password = new AlertController("Pay password", "Enter the 6-digit pay password");
    password->addTextField([](TextField& field) {
        field.setSecureTextEntry(true);
        field.setPlaceholder("Password");
    });
    password->addAction("Cancel", AlertAction::Style::Cancel);
    password->addAction("Pay");
    list->presentViewController(password, true);
    // Typed without tapping the field first, because an alert gives its text field the focus when
    // it is presented.
    typeOnKeyboard("123");
    expectSaved(screenshot("ui_gallery_alert_text_field"));
    tap(findByText("Cancel"));

    // No delegate is needed, since only the look of the sheet matters here. The null title leaves
    // out the destructive button.
    auto* sheet = new ActionSheet("Choose a picture", nullptr, "Cancel", QString(), {"Take photo", "From album"});
    sheet->showInView(list->view());
    expectSaved(screenshot("ui_gallery_action_sheet"));
    tap(findByText("Cancel"));
}

TEST_F(UiGallery, HudsAndToast)
{
    auto* list = new ListScreen("Messages", {"Alice", "Bob"});
    showInWindow(new NavigationController(list));
    Window* window = Window::keyWindow();
    ProgressHUD* loading = ProgressHUD::showAddedTo(window, true);
    loading->setLabelText("Loading...");
    expectSaved(screenshot("ui_gallery_hud_loading"));
    // Hidden without animation, so this HUD isn't still fading in the next picture.
    loading->hide(false);
    ProgressHUD* done = ProgressHUD::showAddedTo(window, true);
    done->setMode(ProgressHUD::Mode::Success);
    done->setLabelText("Sent");
    expectSaved(screenshot("ui_gallery_hud_success"));
    done->hide(false);
    ProgressHUD* text = ProgressHUD::showAddedTo(window, true);
    text->setMode(ProgressHUD::Mode::Text);
    text->setLabelText("The network is unavailable");
    // Stays for 3000 ms, long enough to be still up when the screenshot is taken. The text HUD is
    // left showing too, so both appear in one picture.
    Toast::show("Copied", 3000, Toast::Position::Bottom);
    expectSaved(screenshot("ui_gallery_hud_text_and_toast"));
}

TEST_F(UiGallery, TabShell)
{
    auto* tabs = new TabBarController;
    const QStringList titles{"Messages", "Contacts", "Discover", "Me"};
    // Held as the base type that setViewControllers() is given, although each entry is a
    // NavigationController.
    QList<ViewController*> roots;
    for (int i = 0; i < titles.size(); ++i) {
        // The first tab gets five rows and the others two, so that the tab in front looks like a
        // filled list.
        auto* screen = new ListScreen(titles.at(i), i == 0 ? QStringList{"Alice", "Bob", "Work group", "Carol", "Dan"}
                                                           : QStringList{"One", "Two"});
        screen->setEdgesForExtendedLayout(ViewController::EdgeNone);
        // The same shape twice: an outline for the normal state, filled in the brand colour for
        // the selected one.
        screen->tabBarItem()->setImage(icon(i, false));
        screen->tabBarItem()->setSelectedImage(icon(i, true));
        screen->tabBarItem()->setTitleStyle(true, {Fonts::systemFont(10), kBrand});
        screen->tabBarItem()->setTitlePositionAdjustment(QPointF(0, -3));
        roots.append(new NavigationController(screen));
    }
    // The badge is set through the navigation controller's item, while the images were set on the
    // screen inside it. The picture shows whether both end up on the same tab.
    roots.first()->tabBarItem()->setBadgeValue("3");
    roots.at(2)->tabBarItem()->setBadgeValue("99+");
    tabs->setViewControllers(roots);
    tabs->tabBar()->setTranslucent(false);
    tabs->tabBar()->setBarTintColor(QColor(247, 247, 247));
    showInWindow(tabs);
    expectSaved(screenshot("ui_gallery_tab_shell"));

    auto* pushed = new ListScreen("Alice", {"Photos", "Files"});
    // Must be set before the push, because the push is when the tab bar is hidden.
    pushed->setHidesBottomBarWhenPushed(true);
    // The cast is valid because the loop above put nothing but navigation controllers into roots.
    static_cast<NavigationController*>(roots.first())->pushViewController(pushed, true);
    EXPECT_FALSE(tabs->isTabBarShown());
    expectSaved(screenshot("ui_gallery_pushed_without_tab_bar"));
}

TEST_F(UiGallery, DrawerOpen)
{
    auto* centre = new NavigationController(new ListScreen("Messages", {"Alice", "Bob", "Work group"}));
    auto* drawer = new DrawerController(centre, new MenuScreen);
    // The same width that MenuScreen's frames are laid out for.
    drawer->setMaximumLeftDrawerWidth(280);
    drawer->setShowsShadow(false);
    drawer->setOpenDrawerGestureModeMask(DrawerController::OpenAll);
    drawer->setCloseDrawerGestureModeMask(DrawerController::CloseAll);
    showInWindow(drawer);
    // The finger travels 320 - 40 = 280 points, the full width of the drawer.
    swipe(QPointF(40, 300), QPointF(320, 300), 200, 8);
    // Lets the drawer come to rest before its open side is read and the picture is taken.
    settle();
    EXPECT_EQ(drawer->openSide(), DrawerController::Side::Left);
    expectSaved(screenshot("ui_gallery_drawer_open"));
    // A tap on the centre closes it again.
    tapAt(QPointF(330, 400));
    // The tap was at x 330, to the right of the 280 the drawer covers, so it landed on the strip
    // of the centre that is still visible.
    settle();
    EXPECT_EQ(drawer->openSide(), DrawerController::Side::None);
}

TEST_F(UiGallery, EditMenuOverABubble)
{
    auto* chat = new ViewController;
    chat->setTitle("Alice");
    showInWindow(new NavigationController(chat));
    Geometry::setBackgroundColor(chat->view(), kBackground);
    auto* bubble = new View(QRectF(70, 300, 220, 44), chat->view());
    bubble->setBackgroundColor(QColor(160, 231, 90));
    Geometry::setCornerRadius(bubble, 8);
    auto* text = new Label("See you at six!", bubble);
    Geometry::setFrame(text, QRectF(12, 0, 200, 44));
    // The chat's view is already on screen, so the bubble has to be shown explicitly. The label
    // was added before that and appears with it.
    bubble->show();
    EditMenu& menu = EditMenu::shared();
    // The handlers are empty because no item is tapped.
    menu.setMenuItems({{"Copy", {}}, {"Recall", {}}, {"Delete", {}}});
    // The arrow points down at the bubble, so the menu stands above it.
    menu.setArrowDirection(EditMenu::ArrowDirection::Down);
    menu.setTargetRect(bubble->bounds(), bubble);
    menu.setMenuVisible(true, true);
    expectSaved(screenshot("ui_gallery_edit_menu"));
    // The menu is a shared object and not part of this test's screen, so it is closed here rather
    // than left up for the next test.
    menu.setMenuVisible(false);
}
