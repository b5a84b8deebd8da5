// Buttons (states, images, insets, touch events), switch, page control, badge, search
// bar and activity indicator.
#include "TestSupport.h"
#include "UiDriver.h"

#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/controls/BadgeView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/controllers/ViewController.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override { controller = new ViewController; }
    void TearDown() override { resetScreen(); }
    QWidget* root() { return controller->view(); }
    void show() { showInWindow(controller); }
    ViewController* controller = nullptr;
};

}  // namespace

TEST_F(ControlsTest, ButtonStatesFallBackAndImagesDarkenWhilePressed)
{
    auto* button = new Button(root());
    const QImage normal = Images::withColor(Qt::white, {20, 20}, 2);
    const QImage selected = Images::withColor(Qt::green, {20, 20}, 2);
    button->setImage(normal);
    button->setImage(selected, ControlStateFlag::Selected);
    button->setTitle(QStringLiteral("Like"));
    button->setTitle(QStringLiteral("Liked"), ControlStateFlag::Selected);
    button->setTitleColor(Qt::black);
    EXPECT_EQ(button->currentTitle(), QStringLiteral("Like"));
    EXPECT_EQ(button->currentImage().cacheKey(), normal.cacheKey());

    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitle(), QStringLiteral("Like")) << "no highlighted title: the normal one";
    EXPECT_LT(qGray(button->currentImage().pixel(0, 0)), 255) << "pressed images are shaded";
    button->setHighlighted(false);

    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), QStringLiteral("Liked"));
    EXPECT_EQ(button->currentImage().cacheKey(), selected.cacheKey());
    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitle(), QStringLiteral("Liked")) << "selected and pressed: the selected title";
    button->setHighlighted(false);
    button->setSelected(false);

    button->setEnabled(false);
    EXPECT_TRUE(button->state().testFlag(ControlStateFlag::Disabled));
    EXPECT_NE(button->currentImage().cacheKey(), normal.cacheKey()) << "disabled images are greyed";
    button->setEnabled(true);

    // Custom buttons have white titles by default; system buttons the tint.
    EXPECT_EQ(Button(ButtonType::Custom).currentTitleColor(), QColor(Qt::white));
    EXPECT_EQ(Button(ButtonType::System).currentTitleColor(), QColor(0x00, 0x7a, 0xff));
}

TEST_F(ControlsTest, ButtonLaysOutImageAndTitleTogetherWithInsets)
{
    auto* button = new Button(root());
    button->setImage(Images::withColor(Qt::red, {20, 20}, 2));
    button->setTitle(QStringLiteral("Title"));
    Geometry::setFrame(button, QRectF(0, 0, 200, 44));
    button->layoutIfNeeded();
    const QRectF image = Geometry::frame(button->imageView());
    const QRectF title = Geometry::frame(button->titleLabel());
    EXPECT_DOUBLE_EQ(image.right(), title.left());
    EXPECT_NEAR(image.left() + (title.right() - image.left()) / 2, 100, 0.5) << "centred as one";
    EXPECT_DOUBLE_EQ(image.center().y(), 22);

    // Insets of -4/4 and 4/-4 move them 8 apart.
    button->setImageEdgeInsets(QMarginsF(-4, 0, 4, 0));
    button->setTitleEdgeInsets(QMarginsF(4, 0, -4, 0));
    button->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(Geometry::frame(button->titleLabel()).left() - Geometry::frame(button->imageView()).right(), 8);

    button->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    button->setImageEdgeInsets({});
    button->setContentEdgeInsets(QMarginsF(10, 0, 0, 0));
    EXPECT_DOUBLE_EQ(Geometry::frame(button->imageView()).left(), 10);

    // A title inset takes its room from the space left beside the image: with room to spare the
    // title keeps its whole width, moved by the inset.
    button->setContentEdgeInsets({});
    button->setTitleEdgeInsets(QMarginsF(10, 0, 0, 0));
    button->layoutIfNeeded();
    const double natural = Fonts::boundingSize(QStringLiteral("Title"), button->titleLabel()->font(), 0).width();
    EXPECT_NEAR(Geometry::frame(button->titleLabel()).left(), 20 + 10, 0.01);
    EXPECT_NEAR(Geometry::frame(button->titleLabel()).width(), natural, 0.01);
    // Without the room, the inset narrows the title.
    Geometry::setFrame(button, QRectF(0, 0, 20 + 10 + 20, 44));
    button->layoutIfNeeded();
    EXPECT_NEAR(Geometry::frame(button->titleLabel()).width(), 20, 0.01);
    button->setTitleEdgeInsets({});
    Geometry::setFrame(button, QRectF(0, 0, 200, 44));

    button->sizeToFit();
    EXPECT_NEAR(Geometry::frame(button).width(), 20 + Fonts::boundingSize(QStringLiteral("Title"), button->titleLabel()->font(), 0).width(), 0.01);
}

TEST_F(ControlsTest, ButtonTouchEventsFollowTheFinger)
{
    auto* button = new Button(ButtonType::System, root());
    button->setTitle(QStringLiteral("Send"));
    Geometry::setFrame(button, QRectF(100, 300, 100, 44));
    QStringList events;
    const std::pair<ControlEventFlag, const char*> kinds[] = {
        {ControlEventFlag::TouchDown, "down"},        {ControlEventFlag::TouchUpInside, "upInside"},
        {ControlEventFlag::TouchUpOutside, "upOutside"}, {ControlEventFlag::TouchDragExit, "exit"},
        {ControlEventFlag::TouchDragEnter, "enter"},  {ControlEventFlag::TouchCancel, "cancel"},
    };
    for (const auto& [flag, name] : kinds)
        button->addTarget(flag, [&events, name](Control*) { events << QString::fromLatin1(name); });
    show();

    tap(button);
    EXPECT_EQ(events, (QStringList{QStringLiteral("down"), QStringLiteral("upInside")}));

    // Within 70 points outside still counts as inside; further out does not.
    events.clear();
    touchDown({150, 322});
    touchMove({150, 400});
    EXPECT_TRUE(button->isHighlighted());
    touchMove({150, 500});
    EXPECT_FALSE(button->isHighlighted());
    touchUp({150, 500});
    EXPECT_EQ(events, (QStringList{QStringLiteral("down"), QStringLiteral("exit"), QStringLiteral("upOutside")}));

    events.clear();
    touchDown({150, 322});
    touchMove({150, 500});
    touchMove({150, 330});
    touchUp({150, 330});
    EXPECT_EQ(events, (QStringList{QStringLiteral("down"), QStringLiteral("exit"), QStringLiteral("enter"),
                                   QStringLiteral("upInside")}));

    // A disabled button takes no touches; the view below gets them.
    events.clear();
    button->setEnabled(false);
    tap(button);
    EXPECT_TRUE(events.isEmpty());

    // An action that deletes the button is safe.
    button->setEnabled(true);
    button->addTarget(ControlEventFlag::TouchUpInside, [](Control* sender) { delete sender; });
    QPointer<Button> guard(button);
    tap(button);
    EXPECT_FALSE(guard);
}

TEST_F(ControlsTest, SwitchAndPageControlReportValueChangesFromTheUserOnly)
{
    auto* toggle = new Switch(root());
    EXPECT_EQ(Geometry::frame(toggle).size(), QSizeF(51, 31));
    Geometry::setFrame(toggle, QRectF(300, 100, 51, 31));
    int switchChanges = 0;
    toggle->addTarget(ControlEventFlag::ValueChanged, [&](Control*) { ++switchChanges; });

    auto* pages = new PageControl(root());
    pages->setNumberOfPages(4);
    Geometry::setFrame(pages, QRectF(0, 400, 375, 37));
    int pageChanges = 0;
    pages->addTarget(ControlEventFlag::ValueChanged, [&](Control*) { ++pageChanges; });
    show();

    toggle->setOn(true);
    EXPECT_EQ(switchChanges, 0);
    tap(toggle);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(switchChanges, 1);

    tap(pages, {300, 18});
    EXPECT_EQ(pages->currentPage(), 1);
    tap(pages, {300, 18});
    tap(pages, {300, 18});
    tap(pages, {300, 18});
    EXPECT_EQ(pages->currentPage(), 3) << "no page after the last";
    EXPECT_EQ(pageChanges, 3);
    tap(pages, {50, 18});
    EXPECT_EQ(pages->currentPage(), 2);
    pages->setCurrentPage(9);
    EXPECT_EQ(pages->currentPage(), 3);
    EXPECT_EQ(PageControl::sizeForNumberOfPages(4), QSizeF(4 * 7 + 3 * 9, 37));
    pages->setHidesForSinglePage(true);
    pages->setNumberOfPages(1);
    EXPECT_TRUE(pages->isHidden());
}

TEST_F(ControlsTest, BadgesSizeToTheirValue)
{
    auto* badge = new BadgeView(root());
    Geometry::setFrame(badge, QRectF(100, 100, 0, 0));
    EXPECT_TRUE(badge->isHidden());
    badge->setBadgeValue(QStringLiteral("5"));
    EXPECT_FALSE(badge->isHidden());
    EXPECT_EQ(Geometry::frame(badge).size(), QSizeF(18, 18));
    const QPointF centre = Geometry::center(badge);
    badge->setBadgeValue(QStringLiteral("99+"));
    EXPECT_GT(Geometry::frame(badge).width(), 18);
    EXPECT_EQ(Geometry::center(badge), centre) << "it grows about its centre";
    badge->setBadgeValue(QString());
    badge->setShowsDot(true);
    EXPECT_EQ(Geometry::frame(badge).size(), QSizeF(8, 8));
    badge->setShowsDot(false);
    EXPECT_TRUE(badge->isHidden());
}

TEST_F(ControlsTest, SearchBarReportsTypingSearchAndCancel)
{
    struct Recorder : SearchBarDelegate {
        QStringList events;
        void searchBarTextDidBeginEditing(SearchBar*) override { events << QStringLiteral("begin"); }
        void searchBarTextDidChange(SearchBar*, const QString& text) override { events << QStringLiteral("change:") + text; }
        void searchBarSearchButtonClicked(SearchBar* bar) override { events << QStringLiteral("search:") + bar->text(); }
        void searchBarCancelButtonClicked(SearchBar*) override { events << QStringLiteral("cancel"); }
    } recorder;
    auto* bar = new SearchBar(root());
    Geometry::setFrame(bar, QRectF(0, 64, 375, 44));
    bar->setDelegate(&recorder);
    bar->setShowsCancelButton(true);
    show();
    EXPECT_EQ(bar->placeholder(), QStringLiteral("搜索"));

    typeInto(bar->searchField(), QStringLiteral("ab"));
    EXPECT_EQ(bar->text(), QStringLiteral("ab"));
    EXPECT_TRUE(recorder.events.contains(QStringLiteral("begin")));
    EXPECT_TRUE(recorder.events.contains(QStringLiteral("change:ab")));
    pressReturn();
    EXPECT_TRUE(recorder.events.contains(QStringLiteral("search:ab")));
    screenshot(QStringLiteral("controls_search_bar"));
    tap(bar->cancelButton());
    EXPECT_EQ(recorder.events.last(), QStringLiteral("cancel"));

    // Text from code is not reported.
    recorder.events.clear();
    bar->setText(QStringLiteral("set"));
    EXPECT_FALSE(recorder.events.contains(QStringLiteral("change:set")));
    bar->setDelegate(nullptr);
}

TEST_F(ControlsTest, ActivityIndicatorShowsOnlyWhileAnimating)
{
    auto* spinner = new ActivityIndicator(ActivityIndicatorStyle::WhiteLarge, root());
    EXPECT_EQ(Geometry::frame(spinner).size(), QSizeF(37, 37));
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_TRUE(spinner->isAnimating());
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
}
