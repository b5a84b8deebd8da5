/*
 * Builds one table row from child widgets: a content view holding labels and a picture made on
 * first request, an accessory, an editing control, swipe buttons and a separator overlay. Setters
 * store their value, and those that affect geometry go through layoutSubviews(), which works out
 * the frames again from the stored state, so they can be called in any order. Presses, swipe
 * buttons and the minus circle are reported to the table, which decides what they mean. That link
 * is set by attach(), and the handlers test it before use.
 */
#include "platform/ui/lists/TableViewCell.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Decoration.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/kernel/TouchCancelEvent.h"

#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Both the width of the editing control and the distance the content view's left edge moves, so
// the two meet without a gap.
constexpr double kEditingIndent = 38.0;

// A picture that arrives after the row was laid out (a thumbnail decoded later, a download)
// changes where the picture and the texts go: the row is laid out again when the image
// view's picture takes another size. Setting an image asks the content view for a layout.
class ImageRelayout final : public QObject {
public:
    // The relayout object is a child of the cell and goes with it, so a plain pointer to the cell
    // is enough; the image view belongs to the content view and may go earlier, hence the
    // QPointer.
    ImageRelayout(TableViewCell* cell, ImageView* image) : QObject(cell), m_cell(cell), m_image(image)
    {
        m_laidOut = image->image().size();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Sizes are compared, not pictures: replacing a 40x40 image by another 40x40 one moves
        // nothing and costs no layout.
        if (event->type() == QEvent::LayoutRequest && m_image && m_cell) {
            const QSize now = m_image->image().size();
            if (now != m_laidOut) {
                // Stored before the layout, so a further request brought on by the layout itself
                // finds equal sizes and stops here.
                m_laidOut = now;
                m_cell->layoutSubviews();
            }
        }
        // The event is only observed; the base returns false, so the content view still receives
        // it.
        return QObject::eventFilter(watched, event);
    }

private:
    TableViewCell* m_cell;
    QPointer<ImageView> m_image;
    QSize m_laidOut;
};

// Separator lines over the whole cell: a hairline under it (and over the first row of a
// grouped section).
class SeparatorOverlay final : public QWidget {
public:
    explicit SeparatorOverlay(QWidget* parent) : QWidget(parent)
    {
        // The overlay covers the whole cell and is raised last, so without this it would take the
        // presses meant for the row.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    // Both lines start switched off; nothing is drawn until setSeparator() copies a state in.
    bool bottom = false;
    bool top = false;
    double left = 15;
    double right = 0;
    QColor color = QColor(0xc8, 0xc7, 0xcc);

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const double w = width();
        const double h = height();
        // The top line ignores the insets and spans the full width.
        if (top)
            p.fillRect(QRectF(0, 0, w, 0.5), color);
        // In a 320x44 cell with left 15 and right 0 this fills x 15 to 320 at y 43.5. Insets wider
        // than the cell give a width of 0 instead of a negative one.
        if (bottom)
            p.fillRect(QRectF(left, h - 0.5, std::max(0.0, w - left - right), 0.5), color);
    }
};

// The glyph of an accessory type, drawn in its own small view.
class AccessoryGlyph final : public QWidget {
public:
    AccessoryGlyph(TableViewCellAccessoryType type, QWidget* parent) : QWidget(parent), m_type(type)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setObjectName(QStringLiteral("accessory"));
        resize(glyphSize().toSize());
    }
    // Also read by layoutAccessory() to place the glyph, so these sizes must stay in step with
    // what paintEvent() draws.
    [[nodiscard]] QSizeF glyphSize() const
    {
        switch (m_type) {
        case TableViewCellAccessoryType::DisclosureIndicator:
            return {8, 13};
        case TableViewCellAccessoryType::Checkmark:
            return {14, 11};
        case TableViewCellAccessoryType::DetailButton:
            return {22, 22};
        case TableViewCellAccessoryType::DetailDisclosureButton:
            // Info circle 22, gap 15, chevron 8: 45 in all. paintEvent() starts the chevron at the
            // same 22 + 15.
            return {22 + 15 + 8, 22};
        case TableViewCellAccessoryType::None:
            break;
        }
        return {0, 0};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor grey(0xc7, 0xc7, 0xcc);
        const QColor tint(0x00, 0x7a, 0xff);
        // The 2-wide pen reaches 1 beyond the points, so the chevron covers 0.5 to 7.5 across and
        // 0.5 to 12.5 down, inside its 8x13 box.
        auto chevron = [&](double x) {
            QPen pen(grey, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            p.setPen(pen);
            QPainterPath path;
            path.moveTo(x + 1.5, 1.5);
            path.lineTo(x + 6.5, 6.5);
            path.lineTo(x + 1.5, 11.5);
            p.drawPath(path);
        };
        auto info = [&](double x) {
            p.setPen(QPen(tint, 1.2));
            p.drawEllipse(QRectF(x + 1, 1, 20, 20));
            p.setFont(Fonts::boldSystemFont(13));
            p.drawText(QRectF(x + 1, 1, 20, 20), Qt::AlignCenter, QStringLiteral("i"));
        };
        switch (m_type) {
        case TableViewCellAccessoryType::DisclosureIndicator:
            chevron(0);
            break;
        case TableViewCellAccessoryType::Checkmark: {
            QPen pen(tint, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            p.setPen(pen);
            QPainterPath path;
            path.moveTo(1.5, 6);
            path.lineTo(5, 9.5);
            path.lineTo(12.5, 1.5);
            p.drawPath(path);
            break;
        }
        case TableViewCellAccessoryType::DetailButton:
            info(0);
            break;
        case TableViewCellAccessoryType::DetailDisclosureButton:
            info(0);
            // Centres the 13-high chevron beside the 22-high circle: (22 - 13) / 2 = 4.5.
            p.translate(0, 4.5);
            chevron(22 + 15);
            break;
        case TableViewCellAccessoryType::None:
            break;
        }
    }

private:
    TableViewCellAccessoryType m_type;
};

// The red minus circle of a row in editing mode.
class EditingControl final : public QWidget {
public:
    EditingControl(QWidget* parent, std::function<void()> tapped) : QWidget(parent), m_tapped(std::move(tapped))
    {
        setAttribute(Qt::WA_NoSystemBackground);
        setObjectName(QStringLiteral("editingControl"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The circle has a fixed size, but the control is laid out 38 wide and as tall as the row,
        // so taps beside the circle count too.
        const QPointF c = QRectF(rect()).center();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0x3b, 0x30));
        p.drawEllipse(c, 11, 11);
        p.fillRect(QRectF(c.x() - 6, c.y() - 1, 12, 2), Qt::white);
    }
    // Accepting the press makes Qt send the release here and keeps the press from reaching the
    // cell, which would report it to the table as a touch on the row.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        e->accept();
        // A finger that slides off the control before lifting triggers nothing.
        if (rect().contains(e->position().toPoint()) && m_tapped)
            m_tapped();
    }

private:
    std::function<void()> m_tapped;
};

}  // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : QWidget(parent), m_style(style), m_reuseIdentifier(reuseIdentifier)
{
    Decoration::adopt(this);
    m_contentView = new QWidget(this);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    m_contentView->setAttribute(Qt::WA_NoSystemBackground);
    m_separator = new SeparatorOverlay(this);
    // The content view and the separator must exist by now, as layoutSubviews() uses both without
    // a null test. Qt holds back the resize event of a hidden widget, so the explicit call below
    // gives the children their first frames.
    resize(320, 44);
    layoutSubviews();
}

TableViewCell::~TableViewCell() = default;

// detach() does not clear this pointer, so a cell that has lost its row still answers with its
// last table.
TableView* TableViewCell::tableView() const
{
    return m_table;
}

// Asking for the label creates it. Code that only wants to know whether there is one, such as the
// layout and setHighlighted(), must test the member instead.
Label* TableViewCell::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = new Label(m_contentView);
        m_textLabel->setObjectName(QStringLiteral("textLabel"));
        m_textLabel->setFont(Fonts::systemFont(m_style == TableViewCellStyle::Value2 ? 12 : 17));
        if (m_style == TableViewCellStyle::Value2) {
            m_textLabel->setTextColor(QColor(0x00, 0x7a, 0xff));
            m_textLabel->setTextAlignment(TextAlignment::Right);
        }
        m_textLabel->show();
        layoutSubviews();
    }
    return m_textLabel;
}

// The Default style has no detail label, so callers must be ready for nullptr. In the other styles
// the first call creates it.
Label* TableViewCell::detailTextLabel()
{
    if (m_style == TableViewCellStyle::Default)
        return nullptr;
    if (!m_detailTextLabel) {
        m_detailTextLabel = new Label(m_contentView);
        m_detailTextLabel->setObjectName(QStringLiteral("detailTextLabel"));
        switch (m_style) {
        case TableViewCellStyle::Value1:
            m_detailTextLabel->setFont(Fonts::systemFont(17));
            m_detailTextLabel->setTextColor(QColor(0x8e, 0x8e, 0x93));
            m_detailTextLabel->setTextAlignment(TextAlignment::Right);
            break;
        case TableViewCellStyle::Value2:
            m_detailTextLabel->setFont(Fonts::boldSystemFont(12));
            break;
        // Subtitle lands here; Default has already returned above.
        default:
            m_detailTextLabel->setFont(Fonts::systemFont(12));
            break;
        }
        m_detailTextLabel->show();
        layoutSubviews();
    }
    return m_detailTextLabel;
}

ImageView* TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = new ImageView(m_contentView);
        m_imageView->setObjectName(QStringLiteral("imageView"));
        m_imageView->setContentMode(ContentMode::ScaleAspectFit);
        m_imageView->show();
        // The filter sits on the content view, the picture's parent, because that is where the
        // layout request arrives. It is installed once, together with the one image view.
        m_contentView->installEventFilter(new ImageRelayout(this, m_imageView));
        layoutSubviews();
    }
    return m_imageView;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    if (type == m_accessoryType)
        return;
    m_accessoryType = type;
    delete m_accessory;
    // Cleared at once because this is a plain pointer: with type None nothing replaces it, and
    // layoutSubviews() would otherwise touch the deleted glyph.
    m_accessory = nullptr;
    if (type != TableViewCellAccessoryType::None) {
        m_accessory = new AccessoryGlyph(type, this);
        m_accessory->show();
    }
    layoutSubviews();
}

// The cell becomes the parent of the view. A replaced view is hidden but not deleted and remains a
// child of the cell; passing nullptr brings the glyph of the accessory type back.
void TableViewCell::setAccessoryView(QWidget* view)
{
    if (m_customAccessory == view)
        return;
    if (m_customAccessory)
        m_customAccessory->hide();
    m_customAccessory = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    layoutSubviews();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style)
{
    m_selectionStyle = style;
    update();
}

void TableViewCell::setBackgroundView(QWidget* view)
{
    if (m_backgrounds.setBackground(this, view))
        layoutSubviews();
}

void TableViewCell::setSelectedBackgroundView(QWidget* view)
{
    if (m_backgrounds.setSelectedBackground(this, view))
        layoutSubviews();
}

// A highlighted row looks the same as a selected one here. Style None suppresses the look but
// leaves both flags as they are.
bool TableViewCell::showsSelection() const
{
    return (m_selected || m_highlighted) && m_selectionStyle != TableViewCellSelectionStyle::None;
}

// The second argument is ignored: the change shows at once, without animation.
void TableViewCell::setSelected(bool selected, bool)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    layoutSubviews();
    update();
}

void TableViewCell::setHighlighted(bool highlighted, bool)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    // Labels and picture follow the highlight only; setSelected() leaves them alone. Testing the
    // members keeps a touch from creating labels the row never asked for.
    if (m_textLabel)
        m_textLabel->setHighlighted(highlighted);
    if (m_detailTextLabel)
        m_detailTextLabel->setHighlighted(highlighted);
    if (m_imageView)
        m_imageView->setHighlighted(highlighted);
    layoutSubviews();
    update();
}

void TableViewCell::setSeparatorInset(const QMarginsF& inset)
{
    // The last state from the table is applied again, so the choice between full width, own inset
    // and table inset is made anew. Before attach() the inset just waits for the next
    // setSeparator().
    m_separatorInset = inset;
    if (m_table)
        setSeparator(m_separatorState);
}

void TableViewCell::setLayoutMargins(const QMarginsF& margins)
{
    m_layoutMargins = margins;
    layoutSubviews();
}

// This flag hides the built-in accessory glyph; the minus circle is switched separately by
// setShowsEditingControl().
void TableViewCell::setEditing(bool editing, bool)
{
    m_editing = editing;
    layoutSubviews();
}

// Only touch, selection and swipe state are reset. Texts, picture and accessory keep the previous
// row's values until they are set again for the new one.
void TableViewCell::prepareForReuse()
{
    setHighlighted(false);
    setSelected(false);
    setSwipeOffset(0);
}

void TableViewCell::attach(TableView* table, const IndexPath& indexPath)
{
    m_table = table;
    m_indexPath = indexPath;
    // Section 0, row 3 gives "cell-0-3".
    setObjectName(QStringLiteral("cell-%1-%2").arg(indexPath.section).arg(indexPath.row));
}

void TableViewCell::detach()
{
    // A pressed cell keeps its touch (Qt sends it the release): the table decides what it selects.
    m_indexPath = IndexPath();
    // The name goes with the row, so a cell without one is not found under its old position. The
    // table pointer stays, which lets a pending release still be reported.
    setObjectName(QString());
}

void TableViewCell::setSeparator(const Separator& separator)
{
    m_separatorState = separator;
    // The cast relies on the constructor having put a SeparatorOverlay in this member.
    auto* overlay = static_cast<SeparatorOverlay*>(m_separator);
    overlay->bottom = separator.bottom;
    overlay->top = separator.top;
    // Full width wins over the cell's own inset, which wins over the table's: a cell with an own
    // left inset of 60 still gets a line from 0 when bottomFullWidth is set.
    if (separator.bottomFullWidth) {
        overlay->left = 0;
        overlay->right = 0;
    } else if (m_separatorInset) {
        overlay->left = m_separatorInset->left();
        overlay->right = m_separatorInset->right();
    } else {
        overlay->left = separator.left;
        overlay->right = separator.right;
    }
    overlay->color = separator.color;
    overlay->update();
}

QList<Button*> TableViewCell::swipeActionButtons() const
{
    return m_actionButtons;
}

void TableViewCell::setSwipeActions(const QList<TableViewRowAction>& actions)
{
    m_actions = actions;
    // The buttons are rebuilt from scratch, and the list of plain pointers is emptied before
    // layoutSubviews() walks it again.
    qDeleteAll(m_actionButtons);
    m_actionButtons.clear();
    // The container is made once and kept; an empty action list merely leaves it without buttons.
    if (!m_actionsView) {
        m_actionsView = new QWidget(this);
        m_actionsView->setObjectName(QStringLiteral("swipeActions"));
        m_actionsView->setAttribute(Qt::WA_NoSystemBackground);
    }
    for (int i = 0; i < actions.size(); ++i) {
        const TableViewRowAction& action = actions.at(i);
        auto* button = new Button(ButtonType::Custom, m_actionsView);
        button->setObjectName(QStringLiteral("swipeAction%1").arg(i));
        button->setTitle(action.title);
        button->setTitleColor(Qt::white);
        button->titleLabel()->setFont(Fonts::systemFont(16));
        if (!action.image.isNull())
            button->setImage(action.image);
        button->setAdjustsImageWhenHighlighted(false);
        Geometry::setBackgroundColor(button, action.effectiveBackgroundColor());
        // The captured index is the action's place in the list. It stays right because the list
        // and its buttons are replaced together.
        button->addTarget(ControlEventFlag::TouchUpInside, [this, i](Control*) {
            if (m_table)
                m_table->swipeActionTapped(this, i);
        }, this);
        button->show();
        m_actionButtons << button;
    }
    layoutSubviews();
}

// Width of the fully opened strip. Titles needing 40.2 and 60 give max(74, 41 + 30) = 74 and 90,
// so 164. layoutSubviews() repeats this formula per button; change both together, or the buttons
// no longer fill the strip.
double TableViewCell::swipeActionsWidth() const
{
    double total = 0;
    for (Button* button : m_actionButtons)
        total += std::max(74.0, std::ceil(button->sizeThatFits(QSizeF()).width()) + 30.0);
    return total;
}

void TableViewCell::setSwipeOffset(double offset)
{
    // Negative offsets become 0, but there is no upper limit: beyond the full width of the actions
    // the buttons go on widening.
    offset = std::max(0.0, offset);
    if (offset == m_swipeOffset)
        return;
    m_swipeOffset = offset;
    layoutSubviews();
    update();
}

void TableViewCell::setShowsEditingControl(bool shows)
{
    m_showsEditingControl = shows;
    // Created on first need, afterwards only shown or hidden. The layout runs in either case
    // because the content's left edge depends on the flag.
    if (shows && !m_editingControl) {
        m_editingControl = new EditingControl(this, [this] {
            if (m_table)
                m_table->editingControlTapped(this);
        });
    }
    if (m_editingControl)
        m_editingControl->setVisible(shows);
    layoutSubviews();
}

// Keeps a strip at the right end free of accessory and content; background and separator still run
// the full width.
void TableViewCell::setTrailingInset(double inset)
{
    if (inset == m_trailingInset)
        return;
    m_trailingInset = inset;
    layoutSubviews();
}

// Left edge of the texts after the picture, whose width shrinks with its height when it is taller
// than the row. With a left margin of 15, an 80x88 picture in a 44-high row is 40 wide, so the
// text starts at 15 + 40 + 15 = 70. layoutStyle() scales the picture the same way, and the two
// must agree.
double TableViewCell::textLeft() const
{
    double x = m_layoutMargins.left();
    if (m_imageView && !m_imageView->image().isNull()) {
        const QSizeF s = Images::size(m_imageView->image());
        x += std::min(s.width(), s.height() > height() ? s.width() * height() / s.height() : s.width()) + 15;
    }
    return x;
}

// Places the accessory and moves contentRight to its left; without a visible one contentRight is
// left untouched. A custom view takes precedence over the glyph and, unlike it, stays during
// editing. In a 320-wide cell with no trailing inset, an 8-wide chevron goes to x 297 and the
// content ends at 287.
void TableViewCell::layoutAccessory(double* contentRight)
{
    QWidget* accessory = m_customAccessory ? m_customAccessory.data() : m_accessory;
    if (m_accessory)
        m_accessory->setVisible(!m_customAccessory && !m_editing);
    if (!accessory || (m_editing && !m_customAccessory))
        return;
    // A custom view keeps the size it came with; only its position is set.
    const QRectF frame = Geometry::frame(accessory);
    QSizeF size = frame.size();
    if (accessory == m_accessory)
        size = static_cast<AccessoryGlyph*>(m_accessory)->glyphSize();
    const double right = width() - m_trailingInset;
    const double x = right - 15 - size.width();
    Geometry::setFrame(accessory, QRectF(x, (height() - size.height()) / 2.0, size.width(), size.height()));
    accessory->raise();
    *contentRight = right - 15 - size.width() - 10;
}

// Can run at any time, with any of the optional parts absent. The order of the raise() calls is
// the stacking order: accessory, editing control, swipe actions, and the separator above them all.
void TableViewCell::layoutSubviews()
{
    const double w = width();
    const double h = height();
    const double left = m_showsEditingControl ? kEditingIndent : 0.0;
    double contentRight = w - m_trailingInset;
    // A swiped row keeps its content in place: the actions slide in over its right end.
    m_backgrounds.layout(QRectF(0, 0, w, h), m_contentView, showsSelection());
    layoutAccessory(&contentRight);
    Geometry::setFrame(m_contentView, QRectF(left, 0, std::max(0.0, contentRight - left), h));
    if (m_editingControl) {
        Geometry::setFrame(m_editingControl, QRectF(0, 0, kEditingIndent, h));
        m_editingControl->raise();
    }
    // The strip is exactly as wide as the part revealed, so at offset 0 it is hidden.
    if (m_actionsView) {
        const double total = swipeActionsWidth();
        Geometry::setFrame(m_actionsView, QRectF(w - m_swipeOffset, 0, m_swipeOffset, h));
        m_actionsView->setVisible(m_swipeOffset > 0);
        // The first action at the right edge; all widen in proportion while revealing.
        const double k = total > 0 ? m_swipeOffset / total : 0.0;
        // With buttons of 74 and 90 and an offset of 82, k is 0.5: the first takes 37 at x 45, the
        // second 45 at x 0.
        double right = m_swipeOffset;
        for (Button* button : m_actionButtons) {
            const double bw = std::max(74.0, std::ceil(button->sizeThatFits(QSizeF()).width()) + 30.0) * k;
            Geometry::setFrame(button, QRectF(right - bw, 0, bw, h));
            right -= bw;
        }
        m_actionsView->raise();
    }
    m_separator->setGeometry(rect());
    m_separator->raise();
    // Must come after the content view has its frame, since the labels are placed by its width and
    // height.
    layoutStyle();
}

void TableViewCell::layoutStyle()
{
    const double cw = m_contentView->width();
    const double h = m_contentView->height();
    const bool hasAccessory = m_customAccessory || (m_accessory && !m_editing);
    // A smaller margin is enough beside an accessory, as layoutAccessory() has already left a gap
    // of 10.
    const double right = hasAccessory ? 5.0 : m_layoutMargins.right();
    const double x = textLeft();
    if (m_imageView) {
        const QImage image = m_imageView->image();
        QSizeF s = image.isNull() ? QSizeF(0, 0) : Images::size(image);
        // Pictures are only ever shrunk to the row height, not enlarged.
        if (s.height() > h && s.height() > 0)
            s = QSizeF(s.width() * h / s.height(), h);
        Geometry::setFrame(m_imageView, QRectF(m_layoutMargins.left(), (h - s.height()) / 2.0, s.width(), s.height()));
    }
    const double available = std::max(0.0, cw - x - right);
    switch (m_style) {
    case TableViewCellStyle::Default:
        if (m_textLabel)
            Geometry::setFrame(m_textLabel, QRectF(x, 0, available, h));
        break;
    // The two lines are centred as a block with a gap of 1. Heights of 20 and 14 in a 44-high row
    // total 35, so the text starts at 4.5 and the detail at 25.5. An empty detail takes neither
    // height nor gap, which centres the text alone.
    case TableViewCellStyle::Subtitle: {
        const QSizeF t = m_textLabel ? m_textLabel->sizeThatFits(QSizeF(available, 0)) : QSizeF();
        const QSizeF d = m_detailTextLabel && !m_detailTextLabel->text().isEmpty()
                             ? m_detailTextLabel->sizeThatFits(QSizeF(available, 0))
                             : QSizeF();
        const double total = t.height() + d.height() + (d.height() > 0 ? 1 : 0);
        const double y = (h - total) / 2.0;
        if (m_textLabel)
            Geometry::setFrame(m_textLabel, QRectF(x, y, available, t.height()));
        if (m_detailTextLabel)
            Geometry::setFrame(m_detailTextLabel, QRectF(x, y + t.height() + 1, available, d.height()));
        break;
    }
    // The detail gets its natural width first and the text what remains less a gap of 10: of 290
    // available, a detail of 80 leaves 200. A detail wider than the row squeezes the text to 0.
    case TableViewCellStyle::Value1: {
        const QSizeF d = m_detailTextLabel ? m_detailTextLabel->sizeThatFits(QSizeF()) : QSizeF();
        const double dw = std::min(d.width(), available);
        if (m_detailTextLabel)
            Geometry::setFrame(m_detailTextLabel, QRectF(cw - right - dw, 0, dw, h));
        if (m_textLabel)
            Geometry::setFrame(m_textLabel, QRectF(x, 0, std::max(0.0, available - dw - (dw > 0 ? 10 : 0)), h));
        break;
    }
    // Fixed columns: the text is 67 wide and the detail starts 73 after the left margin.
    // textLeft() is not used, so a picture does not shift them.
    case TableViewCellStyle::Value2: {
        if (m_textLabel)
            Geometry::setFrame(m_textLabel, QRectF(m_layoutMargins.left(), 0, 67, h));
        if (m_detailTextLabel) {
            const double dx = m_layoutMargins.left() + 67 + 6;
            Geometry::setFrame(m_detailTextLabel, QRectF(dx, 0, std::max(0.0, cw - dx - right), h));
        }
        break;
    }
    }
}

void TableViewCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The child frames are computed by hand, so nothing else would adapt them to a new size.
    layoutSubviews();
}

void TableViewCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Paints only left of the revealed actions: 238 of 320 at an offset of 82. The offset may
    // exceed the cell's width, hence the lower limit of 0.
    const QRectF area(0, 0, std::max(0.0, width() - m_swipeOffset), height());
    const QColor background = autoFillBackground() ? palette().color(QPalette::Window) : QColor(Qt::white);
    m_backgrounds.paint(painter, area, background, showsSelection());
}

void TableViewCell::mousePressEvent(QMouseEvent* event)
{
    // Other buttons, and presses on a cell without a table, are ignored so that Qt offers them to
    // the parent widget.
    if (event->button() != Qt::LeftButton || !m_table) {
        event->ignore();
        return;
    }
    event->accept();
    // Set before the table is told, so a cancel arriving during that call finds the press and can
    // end it.
    m_pressed = true;
    m_table->cellPressed(this);
}

void TableViewCell::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        event->ignore();
        return;
    }
    event->accept();
}

void TableViewCell::mouseReleaseEvent(QMouseEvent* event)
{
    // A release can arrive after cancelPress() has already ended the press; it is then passed on
    // and not reported.
    if (!m_pressed) {
        event->ignore();
        return;
    }
    event->accept();
    // Cleared before the table is called, so the same press cannot be reported as both released
    // and cancelled.
    m_pressed = false;
    if (m_table)
        m_table->cellReleased(this, event->globalPosition());
}

void TableViewCell::cancelPress()
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (m_table)
        m_table->cellCancelled(this);
}

bool TableViewCell::event(QEvent* event)
{
    if (event->type() == TouchCancelEvent::eventType()) {
        // The cancel is consumed only while a press is in progress; otherwise it takes the normal
        // QWidget path.
        if (m_pressed) {
            cancelPress();
            event->accept();
            return true;
        }
        return QWidget::event(event);
    }
    return QWidget::event(event);
}
