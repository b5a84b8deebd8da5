/*
 * Puts a text field and an optional cancel button on a painted bar and passes what happens in them
 * to a SearchBarDelegate. FieldDelegate answers the field's questions about beginning, ending and
 * return, while the field's signals bring the news of text and editing. The bar paints the field's
 * rounded background itself, so a change of layout or colour has to repaint the bar.
 */
#include "platform/ui/controls/SearchBar.h"

#include "platform/ui/kernel/UiIntegration.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"

#include <QPainter>

namespace {

// The magnifier at the left of the field.
class Magnifier final : public QWidget {
public:
    explicit Magnifier(QWidget* parent = nullptr) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        resize(26, 28);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x8e, 0x8e, 0x93), 1.6, Qt::SolidLine, Qt::RoundCap));
        const QPointF c(12, 13);
        p.drawEllipse(c, 5, 5);
        // The handle begins about 5.1 from the centre along the diagonal (3.6 each way), right at
        // the edge of the ring of radius 5.
        p.drawLine(c + QPointF(3.6, 3.6), c + QPointF(7, 7));
    }
};

}  // namespace

// Carries the field's questions to the bar's owner. The bar's delegate is looked up at each call,
// so one set or cleared later counts at once; without one, editing may begin and end freely.
class SearchBar::FieldDelegate final : public TextFieldDelegate {
public:
    explicit FieldDelegate(SearchBar* bar) : m_bar(bar) {}
    bool textFieldShouldBeginEditing(TextField&) override
    {
        return !m_bar->m_delegate || m_bar->m_delegate->searchBarShouldBeginEditing(m_bar);
    }
    bool textFieldShouldEndEditing(TextField&) override
    {
        return !m_bar->m_delegate || m_bar->m_delegate->searchBarShouldEndEditing(m_bar);
    }
    bool textFieldShouldReturn(TextField&) override
    {
        if (m_bar->m_delegate)
            m_bar->m_delegate->searchBarSearchButtonClicked(m_bar);
        // The owner hears of the return key but cannot refuse it.
        return true;
    }

private:
    SearchBar* m_bar;
};

SearchBar::SearchBar(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName(QStringLiteral("SearchBar"));
    m_field = new TextField(this);
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setPlaceholder(UiIntegration::tr(QStringLiteral("搜索")));
    m_field->setFont(Fonts::systemFont(14));
    m_field->setPlaceholderFont(Fonts::systemFont(14));
    m_field->setLeftView(new Magnifier);
    m_field->setLeftViewMode(TextField::ViewMode::Always);
    m_field->setClearButtonMode(TextField::ViewMode::WhileEditing);
    m_field->setReturnKeyType(KeyInput::ReturnKeyType::Search);
    // paintEvent() draws the rounded shape behind the field, so the field draws no border of its
    // own.
    m_field->setBorderStyle(TextField::BorderStyle::None);
    // Made without a parent, unlike the field and the button, so the destructor deletes it by
    // hand.
    m_fieldDelegate = new FieldDelegate(this);
    m_field->setDelegate(m_fieldDelegate);
    connect(m_field, &TextField::editingChanged, this, [this] {
        // A change that arrives while setText() is running came from code and is not reported.
        if (!m_settingText && m_delegate)
            m_delegate->searchBarTextDidChange(this, m_field->text());
    });
    connect(m_field, &TextField::editingDidBegin, this, [this] {
        if (m_delegate)
            m_delegate->searchBarTextDidBeginEditing(this);
    });
    connect(m_field, &TextField::editingDidEnd, this, [this] {
        if (m_delegate)
            m_delegate->searchBarTextDidEndEditing(this);
    });
    m_cancel = new Button(ButtonType::System, this);
    m_cancel->setObjectName(QStringLiteral("searchCancel"));
    m_cancel->setTitle(UiIntegration::tr(QStringLiteral("取消")));
    m_cancel->titleLabel()->setFont(Fonts::systemFont(16));
    m_cancel->hide();
    m_cancel->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) {
        if (m_delegate)
            m_delegate->searchBarCancelButtonClicked(this);
    }, this);
    Geometry::setSize(this, QSizeF(320, kHeight));
    // Qt holds back the resize event of a widget that is not shown yet, so the first layout is
    // done directly.
    layoutContent();
}

SearchBar::~SearchBar()
{
    // The field is a child widget and outlives this body, so it has to let go of its delegate
    // before that is deleted.
    m_field->setDelegate(nullptr);
    delete m_fieldDelegate;
}

QString SearchBar::text() const
{
    return m_field->text();
}

void SearchBar::setText(const QString& text)
{
    // The flag is up just for the length of the call, so it covers signals sent from inside
    // TextField::setText().
    m_settingText = true;
    m_field->setText(text);
    m_settingText = false;
}

QString SearchBar::placeholder() const
{
    return m_field->placeholder();
}

void SearchBar::setPlaceholder(const QString& placeholder)
{
    m_field->setPlaceholder(placeholder);
}

void SearchBar::setShowsCancelButton(bool shows, bool)
{
    m_showsCancel = shows;
    m_cancel->setVisible(shows);
    // The button takes its room from the field, which has to shrink or grow with it.
    layoutContent();
}

void SearchBar::setBarTintColor(const QColor& color)
{
    m_barTint = color;
    update();
}

void SearchBar::setBackgroundImage(const QImage& image)
{
    m_backgroundImage = image;
    // Kept apart from the image because a null image is a choice too: once this is set, the tint
    // is no longer painted.
    m_hasBackgroundImage = true;
    update();
}

void SearchBar::setSearchFieldBackgroundColor(const QColor& color)
{
    m_fieldColor = color;
    update();
}

void SearchBar::setTintColor(const QColor& color)
{
    m_tint = color;
    m_cancel->setTintColor(color);
}

bool SearchBar::becomeFirstResponder()
{
    return m_field->becomeFirstResponder();
}

bool SearchBar::resignFirstResponder()
{
    return m_field->resignFirstResponder();
}

bool SearchBar::isFirstResponder() const
{
    return m_field->isFirstResponder();
}

void SearchBar::sizeToFit()
{
    Geometry::setSize(this, QSizeF(Geometry::frame(this).width(), kHeight));
}

QSize SearchBar::sizeHint() const
{
    return QSize(320, int(kHeight));
}

void SearchBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void SearchBar::layoutContent()
{
    const double w = width();
    double right = w - 8;
    if (m_showsCancel) {
        // If the title's width plus 8 comes to 40 in a bar 320 wide, the button spans 276 to 316
        // and the field runs from 8 to 272, leaving 4 between them. Without the button the field
        // ends at 312.
        const double cancelWidth = std::ceil(m_cancel->sizeThatFits(QSizeF()).width()) + 8;
        Geometry::setFrame(m_cancel, QRectF(w - cancelWidth - 4, 0, cancelWidth, height()));
        right = w - cancelWidth - 8;
    }
    const double fieldHeight = 28;
    // In a bar too narrow for both, the field's width stops at 0 instead of going negative.
    Geometry::setFrame(m_field, QRectF(8, (height() - fieldHeight) / 2.0, std::max(0.0, right - 8), fieldHeight));
    // The field's background is part of the bar's painting and would otherwise stay at the old
    // place.
    update();
}

void SearchBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_hasBackgroundImage) {
        if (!m_backgroundImage.isNull())
            Images::draw(p, QRectF(rect()), m_backgroundImage);
    } else {
        p.fillRect(rect(), m_barTint);
    }
    // The field's rounded background.
    const QRectF field = Geometry::frame(m_field);
    p.setPen(Qt::NoPen);
    // Drawn in every case, also over an image or a transparent bar.
    p.setBrush(m_fieldColor);
    p.drawRoundedRect(field, 5, 5);
}
