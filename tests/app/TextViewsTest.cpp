/*
 * Checks two multi-line text boxes with placeholders, and a single-line field's styling and focus
 * lookup, on a light grey root view made anew for each test. Views are driven by simulated typing
 * or changed by code, then compared by state, frame and drawn pixels. The two boxes differ in how
 * the placeholder goes away: XDTextView hides its label whenever there is text, while
 * TOPlaceHolderTextView empties the label's text, and does so on an edit only.
 */
#include "app/ResponderFirstResponder.h"
#include "app/TextFieldCategories.h"
#include "app/TOPlaceHolderTextView.h"
#include "app/XDTextView.h"

#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextView.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/kernel/Window.h"

#include "PixelCheck.h"
#include "QtPrinters.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include <gtest/gtest.h>

namespace {

using namespace testsupport;

class TextViewsTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_root = new ViewController;
        Geometry::setBackgroundColor(m_root->view(), QColor(240, 240, 240));
        showInWindow(m_root);
        settle();
    }
    // Parent of the views under test; Qt deletes child widgets with their parent, so the tests
    // don't delete them.
    QWidget* view() { return m_root->view(); }
    ViewController* m_root = nullptr;
};

TEST_F(TextViewsTest, PublishBoxPlaceholderAndReturnKey)
{
    auto* box = new XDTextView(QRectF(10, 80, 355, 120), view());
    Geometry::setBackgroundColor(box, Qt::white);
    box->setXD_placehodel(QString::fromUtf8("请输入您要的文字"));
    box->setXD_placehodelColor(QColor(170, 170, 170));
    box->setXD_font(Fonts::systemFont(16));
    box->setXD_textColor(QColor(85, 85, 85));
    box->show();
    settle();
    EXPECT_FALSE(box->label()->isHidden());
    // The text view is 10 points shorter than the 120 point box.
    EXPECT_EQ(Geometry::frame(box->textView()), QRectF(0, 0, 355, 110));
    // The placeholder shows through the empty text view, in its light grey.
    const auto lineArea = [box] {
        // The top 24 points of the box in window coordinates, where the placeholder's line is
        // drawn.
        return QRectF(QPointF(box->mapTo(box->window(), QPoint(0, 0))), QSizeF(355, 24));
    };
    const PixelCheck empty = checkPixels(lineArea());
    EXPECT_GT(empty.differing, 100) << "placeholder hidden under the text view";
    EXPECT_EQ(empty.background, QColor(Qt::white));
    // Must be sampled before the typing below, which hides the label.
    const QColor placeholderInk = inkColor(box->label());
    screenshot("xd-text-view-empty");

    typeInto(box->textView(), "hello");
    settle();
    EXPECT_EQ(box->XD_text(), "hello");
    EXPECT_TRUE(box->label()->isHidden());
    // Typed text is drawn in the text colour, darker than the placeholder was.
    const QColor typedInk = inkColor(box->textView());
    ASSERT_TRUE(typedInk.isValid());
    // The set colours are greys of 170 and 85, a lightness gap of 85. Asking for 30 leaves room
    // for glyph edges blended with the white background.
    EXPECT_LT(typedInk.lightness(), placeholderInk.lightness() - 30);

    // Return closes the keyboard and adds no line break.
    ASSERT_TRUE(box->textView()->isFirstResponder());
    // Goes to whatever has the focus, hence the check just before it.
    pressReturn();
    settle();
    EXPECT_FALSE(box->textView()->isFirstResponder());
    EXPECT_EQ(box->XD_text(), "hello");

    // A paste with line breaks is allowed.
    box->textView()->becomeFirstResponder();
    // Inserts at position 5, the end of "hello", replacing nothing. A line break inside longer
    // text is accepted, although Return on its own is not.
    EXPECT_TRUE(box->textView()->replaceRange(5, 0, "\nsecond line"));
    EXPECT_EQ(box->XD_text(), "hello\nsecond line");
    screenshot("xd-text-view-typed");

    // By code: empty shows the placeholder, anything else hides it.
    box->setXD_text("");
    EXPECT_FALSE(box->label()->isHidden());
    box->setXD_text("x");
    EXPECT_TRUE(box->label()->isHidden());
    EXPECT_EQ(box->XD_text(), "x");
}

// The text needs 16 × 16 = 256 points, so at a width of 200 it takes two lines. Their height is
// twice one line plus 4 points of line spacing, and the label's frame must match it or the second
// line would be cut off.
TEST_F(TextViewsTest, PlaceholderOfTwoLines)
{
    const QFont font = Fonts::systemFont(16);
    // Sixteen characters of 16 points wrap once in 200 points.
    auto* box = new XDTextView(QRectF(10, 80, 200, 120), view());
    box->setXD_font(font);
    box->setXD_placehodel(QString::fromUtf8("请输入您要的文字请输入您要的文字"));
    // The box is never shown in this test, so the layout that sizes the label is run by hand.
    box->layoutSubviews();
    const double oneLine = XDTextView::sizeWithText("x", font, 200).height();
    const double twoLines = XDTextView::sizeWithText(QString::fromUtf8("请输入您要的文字请输入您要的文字"), font, 200).height();
    EXPECT_NEAR(twoLines, 2 * oneLine + 4, 0.5);
    EXPECT_NEAR(Geometry::frame(box->label()).height(), twoLines, 0.01);
    // No width is passed, so the second line comes from the line break alone.
    EXPECT_NEAR(XDTextView::sizeWithText("a\nb", font).height(), 2 * oneLine + 4, 0.5);
}

TEST_F(TextViewsTest, ApplicationReasonBox)
{
    auto* box = new TOPlaceHolderTextView(QRectF(10, 80, 355, 100), view());
    Geometry::setBackgroundColor(box, Qt::white);
    box->setPlaceHolder(QString::fromUtf8("申请理由"));
    box->show();
    EXPECT_EQ(box->placeHolderLabel()->text(), QString::fromUtf8("申请理由"));
    EXPECT_EQ(Geometry::frame(box->placeHolderLabel()), QRectF(5, 5, 355, 20));
    EXPECT_EQ(Geometry::frame(box->textView()), QRectF(0, 0, 355, 100));
    EXPECT_TRUE(standsOut(box->placeHolderLabel(), 50)) << "placeholder hidden under the text view";

    // An edit clears the placeholder's text. Unlike in XDTextView, the label itself is not hidden.
    typeInto(box->textView(), "hi");
    EXPECT_EQ(box->placeHolderLabel()->text(), "");
    EXPECT_EQ(box->textViewText(), "hi");
    EXPECT_FALSE(box->placeHolderLabel()->isHidden());  // the label stays, emptied
    // A new placeholder shows over the text until the next edit.
    box->setPlaceHolder(QString::fromUtf8("理由"));
    EXPECT_EQ(box->placeHolderLabel()->text(), QString::fromUtf8("理由"));
    // Takes no target, so it relies on the focus that typeInto left in the text view.
    typeText("!");
    EXPECT_EQ(box->placeHolderLabel()->text(), "");

    // Text put in by code leaves the placeholder until the next edit.
    auto* other = new TOPlaceHolderTextView(QRectF(10, 200, 355, 100), view());
    other->setPlaceHolder("p");
    // Setting the text directly doesn't count as an edit, so the placeholder stays although there
    // is text.
    other->textView()->setText("code");
    EXPECT_EQ(other->placeHolderLabel()->text(), "p");
    settle();
    screenshot("placeholder-text-view");
}

TEST_F(TextViewsTest, TextFieldLookAndResponders)
{
    auto* holder = new View(QRectF(20, 300, 335, 60), view());
    holder->show();
    auto* field = new TextField(QRectF(0, 10, 335, 40), holder);
    TextFieldExtension::setTextFieldWithPlaceholderStr(field, "phone");
    field->setLeftView(ViewOther::createTextFieldLeftViewWithHeight(40, "badge"));
    field->show();
    EXPECT_EQ(field->placeholder(), "phone");
    // Thirds have no exact double value, hence the tolerance.
    EXPECT_NEAR(Geometry::cornerRadius(field), 20.0 / 3.0, 1e-9);
    EXPECT_NEAR(Geometry::borderWidth(field), 2.0 / 3.0, 1e-9);
    EXPECT_NEAR(field->placeholderColor().alphaF(), 0.3, 0.01);
    // The expected frame borrows the view's own top left corner, so this checks the size alone: 50
    // wide and as high as the 40 asked for.
    EXPECT_EQ(Geometry::frame(field->leftView()), QRectF(Geometry::frame(field->leftView()).topLeft(), QSizeF(50, 40)));

    // With nothing focused both lookups give null. Once the field has the focus, the first gives
    // the field and the second the view that holds it.
    EXPECT_EQ(ResponderFirstResponder::currentFirstResponder(), nullptr);
    EXPECT_EQ(ResponderFirstResponder::currentSecondResponder(), nullptr);
    field->becomeFirstResponder();
    EXPECT_EQ(ResponderFirstResponder::currentFirstResponder(), field);
    EXPECT_EQ(ResponderFirstResponder::currentSecondResponder(), holder);
    settle();
    screenshot("text-field-look");
}

}  // namespace
