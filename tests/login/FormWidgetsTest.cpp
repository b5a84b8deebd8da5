/*
 * Checks the login form's building blocks without a server: the text validators, the underlined
 * text field and the animated background. The fixture puts a plain screen in a window before a
 * test begins, because the validators report errors as alerts that takeAlert then looks for on
 * screen. For the background, ImageSource plays the delegate and logs the indexes it is asked for,
 * so the tests read the order of swaps from that log instead of from pixels.
 */
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/BaseViewController.h"
#include "login/RCAnimatedImagesView.h"
#include "login/RCDTextFieldValidate.h"
#include "login/RCUnderlineTextField.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Window.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The message of the alert now on screen ("" when none), after closing it.
QString takeAlert()
{
    // An alert raised by the call just made has to be on screen before the search, or it would be
    // missed here and found by the next case.
    testsupport::settle();
    QString message;
    // The confirm button stands for the alert as a whole. Without it the null string is returned,
    // which compares equal to the {} of the valid cases.
    QWidget* ok = testsupport::findByText(QStringLiteral("确定"));
    if (!ok)
        return message;
    // An alert whose text is not in this list is closed too but comes back as an empty string, so
    // a new message must be added here before a test can expect it.
    for (const QString& candidate : {QStringLiteral("手机号码不能为空！"), QStringLiteral("手机号码格式不正确！"),
                                     QStringLiteral("密码不能为空！"), QStringLiteral("密码中不能有空格!")})
        if (testsupport::findByText(candidate))
            message = candidate;
    // The text is read before this tap, since closing the alert takes its labels away.
    testsupport::tap(ok);
    testsupport::settle();
    return message;
}

class FormWidgets : public testing::Test {
protected:
    void SetUp() override { testsupport::showInWindow(new BaseViewController); }
};

// It answers for whatever index it gets, so the choice of index lies with the view alone. The log
// keeps the order and the repeats.
class ImageSource final : public RCAnimatedImagesViewDelegate {
public:
    explicit ImageSource(quint64 count) : count(count) {}
    quint64 animatedImagesNumberOfImages(RCAnimatedImagesView&) override { return count; }
    QImage animatedImagesView(RCAnimatedImagesView&, quint64 index) override
    {
        asked.append(index);
        // Neighbouring indexes differ in colour: 0 is red, 1 is blue, 2 is red again.
        return Images::withColor(index % 2 ? Qt::blue : Qt::red, QSizeF(10, 10));
    }
    // Public and not const, so that a test can change the number after the delegate is set.
    quint64 count;
    QList<quint64> asked;
};

}  // namespace

TEST_F(FormWidgets, MobileNumbersAreCheckedWithTheirAlerts)
{
    struct Case {
        QString text;
        bool valid;
        QString alert;
    };
    const QString empty = QStringLiteral("手机号码不能为空！");
    const QString wrong = QStringLiteral("手机号码格式不正确！");
    // The last two rows show that the whole text has to match: a trailing line break or a leading
    // space is neither trimmed nor skipped.
    const Case cases[] = {
        {QString(), false, empty},
        {QStringLiteral(""), false, empty},
        {QStringLiteral("13800000001"), true, {}},
        {QStringLiteral("15512345678"), true, {}},
        {QStringLiteral("15412345678"), false, wrong},  // 154 is not a mobile prefix
        {QStringLiteral("18,12345678"), true, {}},      // the pattern's class admits a comma
        {QStringLiteral("18912345678"), true, {}},
        {QStringLiteral("12812345678"), false, wrong},
        {QStringLiteral("138000000012"), false, wrong},  // 12 digits
        {QStringLiteral("1380000000"), false, wrong},    // 10 digits
        {QStringLiteral("13800000001\n"), false, wrong},
        {QStringLiteral(" 13800000001"), false, wrong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(RCDTextFieldValidate::validateMobile(c.text), c.valid);
        // This also closes the alert. Left open, it would be read as the result of the next row.
        EXPECT_EQ(takeAlert(), c.alert);
    }
}

TEST_F(FormWidgets, PasswordsAreCheckedForEmptinessAndSpacesOnly)
{
    struct Case {
        QString text;
        bool valid;
        QString alert;
    };
    // One character and 41 characters both pass, so length is no concern of this validator; the
    // login screen applies its own limits of 6 to 16. A lone space counts as a space, not as an
    // empty password.
    const Case cases[] = {
        {QString(), false, QStringLiteral("密码不能为空！")},
        {QStringLiteral("abc def"), false, QStringLiteral("密码中不能有空格!")},
        {QStringLiteral(" "), false, QStringLiteral("密码中不能有空格!")},
        {QStringLiteral("a"), true, {}},
        {QStringLiteral("a-very-long-password-of-forty-characters!"), true, {}},
        {QStringLiteral("tab\tinside"), true, {}},  // only the space character counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(RCDTextFieldValidate::validatePassword(c.text), c.valid);
        EXPECT_EQ(takeAlert(), c.alert);
    }
}

TEST_F(FormWidgets, EmailAddressesAreCheckedWithoutAlerts)
{
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"", false},
        {"user@example.com", true},
        {"USER@EXAMPLE.COM", true},
        {"first.last+tag@mail.example.org", true},
        {"user.example.com", false},  // no "@"
        {"user@localhost", false},    // no dot after the "@"
        {"user@@example.com", false},
        {"@example.com", false},
        {"user@example.com\n", false},
        {" user@example.com", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RCDTextFieldValidate::validateEmail(QString::fromUtf8(c.text)), c.valid);
        // Checked for the invalid rows as well: this validator gives its verdict by return value
        // alone, while the other two raise the alert themselves.
        EXPECT_EQ(takeAlert(), QString());
    }
}

TEST_F(FormWidgets, TheUnderlinedFieldInsetsItsTextAndDrawsItsLineAt45)
{
    RCUnderlineTextField field(QRectF(0, 0, 300, 60));
    const QRectF bounds(0, 0, 300, 60);
    // Resting text, placeholder and edited text must share one rectangle, or the text would jump
    // when editing starts or the placeholder gives way.
    for (const QRectF& r : {field.textRectForBounds(bounds), field.placeholderRectForBounds(bounds),
                            field.editingRectForBounds(bounds)})
        EXPECT_EQ(r, QRectF(20, 0, 285, 60));
    // In a field 300 wide the line begins at the left edge and stops 10 points short of the right
    // one.
    EXPECT_EQ(field.underline(), QLineF(0, 45, 290, 45));

    // The line is drawn 45 points down, not along the bottom of a taller field.
    Geometry::setBackgroundColor(&field, Qt::black);
    field.resize(300, 60);
    QImage image(300, 60, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is filled before anything is drawn on it.
    image.fill(Qt::black);
    field.render(&image);
    const QColor onLine = image.pixelColor(150, 45);
    const QColor below = image.pixelColor(150, 58);
    // The surroundings are black, so a line with some red in it is brighter than the row below.
    // The exact colour is left open.
    EXPECT_GT(onLine.red(), below.red());

    // Text starts 20 points in.
    EXPECT_GE(field.textMargins().left(), 20);
}

TEST_F(FormWidgets, TheBackgroundAlternatesBetweenItsTwoImages)
{
    RCAnimatedImagesView view(QRectF(0, 0, 375, 667));
    ImageSource source(2);
    view.setDelegate(&source);
    EXPECT_EQ(view.totalImages(), 2u);
    // -1 means that no image is showing; setting the delegate reads the count but starts nothing.
    EXPECT_EQ(view.currentlyDisplayingImageIndex(), -1);
    ASSERT_EQ(view.imageViews().size(), 2);
    // The image view exceeds its parent by 300 points each way, 375 + 300 = 675 and 667 + 300 =
    // 967, which leaves room to move it without baring an edge.
    EXPECT_EQ(Geometry::frame(view.imageViews().at(0)), QRectF(-450, -150, 675, 967));

    view.startAnimating();
    view.startAnimating();  // already running: no second swap
    // Starting shows an image at once instead of waiting for the first timer tick, hence one
    // request already.
    EXPECT_EQ(source.asked.size(), 1);
    EXPECT_TRUE(view.isAnimating());
    EXPECT_EQ(view.currentlyDisplayingImageViewIndex(), 1u);
    // Milliseconds, from the default of 20 seconds per image.
    EXPECT_EQ(view.imageSwappingTimer()->interval(), 20000);

    for (int i = 0; i < 8; ++i)
        view.bringNextImage();
    // With two images, no repeat between neighbours means strict alternation, whichever index came
    // first.
    for (int i = 1; i < source.asked.size(); ++i)
        EXPECT_NE(source.asked.at(i), source.asked.at(i - 1));

    view.stopAnimating();
    EXPECT_FALSE(view.hasSwapTimer());
    EXPECT_FALSE(view.isAnimating());  // animations are off in tests: the fade ended at once
    // Stopping goes back to the state before the first start, with no current image and both image
    // views transparent.
    EXPECT_EQ(view.currentlyDisplayingImageIndex(), -1);
    for (ImageView* image : view.imageViews())
        EXPECT_EQ(Geometry::alpha(image), 0);
}

TEST_F(FormWidgets, TheBackgroundCopesWithTooFewImages)
{
    RCAnimatedImagesView never;
    never.stopAnimating();  // never started: nothing happens
    EXPECT_FALSE(never.isAnimating());

    ImageSource none(0);
    never.setDelegate(&none);
    never.startAnimating();
    never.bringNextImage();
    // With a count of 0 there is no valid index, so neither starting nor a forced swap may ask for
    // an image.
    EXPECT_TRUE(none.asked.isEmpty());

    RCAnimatedImagesView single;
    ImageSource one(1);
    single.setDelegate(&one);
    single.startAnimating();
    single.bringNextImage();  // would never find a different index: stays on the one image
    single.bringNextImage();
    EXPECT_EQ(one.asked, QList<quint64>{0});
    EXPECT_EQ(single.currentlyDisplayingImageIndex(), 0);

    // Reloading asks again and swaps at once, also when not started.
    RCAnimatedImagesView idle;
    ImageSource two(2);
    idle.setDelegate(&two);
    // Raised after the delegate was set, so the 3 expected below has to come from a fresh query in
    // reloadData.
    two.count = 3;
    idle.reloadData();
    EXPECT_EQ(idle.totalImages(), 3u);
    EXPECT_EQ(two.asked.size(), 1);
    EXPECT_FALSE(idle.isAnimating());
}

TEST_F(FormWidgets, RandomNumbersStayWithinEitherOrderOfBounds)
{
    for (int i = 0; i < 200; ++i) {
        const quint64 a = RCAnimatedImagesView::randomIntBetweenNumber(115, 120);
        EXPECT_GE(a, 115u);
        EXPECT_LE(a, 120u);
        const quint64 b = RCAnimatedImagesView::randomIntBetweenNumber(150, 0);
        // No lower check is needed, as the result is unsigned and the smaller bound is 0.
        EXPECT_LE(b, 150u);
    }
    EXPECT_EQ(RCAnimatedImagesView::randomIntBetweenNumber(7, 7), 7u);
    // This range holds 2^64 values, one more than quint64 can count. A size computed as max - min
    // + 1 would wrap to 0 and must not end up as a divisor.
    EXPECT_NO_FATAL_FAILURE((void)RCAnimatedImagesView::randomIntBetweenNumber(0, ~quint64(0)));
}

TEST_F(FormWidgets, DefaultTimePerImage)
{
    RCAnimatedImagesView view;
    EXPECT_EQ(view.timePerImage(), 20.0);
    view.setTimePerImage(3);
    EXPECT_EQ(view.timePerImage(), 3.0);
    // The timer can be asked for before the animation starts, and it already follows the new
    // value: 3 seconds become 3000 ms.
    EXPECT_EQ(view.imageSwappingTimer()->interval(), 3000);
}
