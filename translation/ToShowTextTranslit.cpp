/*
 * Builds a popup over the app window in two forms: a table with a recognised text and its
 * translation, or an error message with a confirm button. Both forms get their grey background and
 * white card from makeBackgroundAndCard, which closes the previous popup first, and both end in
 * close when a button is tapped. The result form keeps the model before it builds the table,
 * because the table asks this object for its rows, cells and heights and those answers come from
 * m_model and m_cardHeight.
 */
#include "translation/ToShowTextTranslit.h"

#include "app/AppDelegate.h"
#include "app/AppLocalizedString.h"
#include "app/StringSize.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <algorithm>

namespace {

const QColor kTranslitSeparator(241, 241, 241);
const QColor kTranslitBlue(0, 175, 240);

// Prefers the app's own window and falls back to the key window. The result may be null, so
// makeBackgroundAndCard checks it before building anything.
Window* translitWindow()
{
    if (Window* window = AppDelegate::sharedInstance().window())
        return window;
    return Window::keyWindow();
}

QWidget* translitLine(QWidget* parent, const QRectF& frame)
{
    auto* line = new QWidget(parent);
    Geometry::setBackgroundColor(line, kTranslitSeparator);
    Geometry::setFrame(line, frame);
    return line;
}

}  // namespace

ToShowTextTranslit& ToShowTextTranslit::defaultProcessor()
{
    // Allocated once and never deleted, so no destructor runs at program exit, and the raw this
    // pointers held by tables and button handlers stay valid.
    static ToShowTextTranslit* processor = new ToShowTextTranslit;
    return *processor;
}

QSizeF ToShowTextTranslit::sizeWithString(const QString& text, const QFont& font)
{
    const QRectF screen = Screen::bounds();
    // On a screen 375 wide the text wraps at 245. The card is 255 wide there (375 − 120), and the
    // cell's margins of 5 on each side take up the other 10.
    return StringSize::returnStrSizeWithFont(text, font, QSizeF(screen.width() - 130, screen.height()));
}

QWidget* ToShowTextTranslit::makeBackgroundAndCard(double width, double height)
{
    // A popup still up is replaced, so no background is left over the app unreachable.
    close();
    Window* window = translitWindow();
    if (!window)
        return nullptr;
    // The background is a child of the window and the card a child of the background, so deleting
    // the background also deletes the card and its contents.
    auto* background = new View(Geometry::bounds(window), window);
    background->setObjectName(QStringLiteral("translitBackground"));
    background->setBackgroundColor(QColor::fromRgbF(0.5, 0.5, 0.5, 0.8));
    auto* card = new QWidget(background);
    card->setObjectName(QStringLiteral("translitCard"));
    Geometry::setBackgroundColor(card, Qt::white);
    Geometry::setFrame(card, QRectF(0, 0, width, height));
    Geometry::setCornerRadius(card, 10);
    Geometry::setCenter(card, Geometry::center(background));
    // Both members are guarded pointers: they turn null by themselves if the window is destroyed
    // and takes the popup with it.
    m_background = background;
    m_card = card;
    return card;
}

void ToShowTextTranslit::toShowTextTranslitWithTranslationModel(const TKTranslationModel& model)
{
    // Stored before the table exists, since its callbacks read it. It is replaced even when no
    // window is found and no card appears.
    m_model = model;
    const QRectF screen = Screen::bounds();
    const double width = screen.width() - 120;
    m_cardHeight = 260;
    QWidget* card = makeBackgroundAndCard(width, m_cardHeight);
    if (!card)
        return;
    QWidget* background = m_background;
    auto* title = new Label(AppLocalizedString(QStringLiteral("语音转文字")), card);
    title->setTextAlignment(TextAlignment::Center);
    title->setFont(Fonts::systemFont(17));
    Geometry::setFrame(title, QRectF(0, 0, width, 40));

    auto* closeButton = new Button(ButtonType::Custom, card);
    closeButton->setObjectName(QStringLiteral("translitClose"));
    closeButton->setBackgroundImage(Images::named(QStringLiteral("close")));
    // The 26 × 26 button ends 5 from the card's right edge (31 − 26) and starts 5 from the top,
    // which keeps it inside the title strip of 40.
    Geometry::setFrame(closeButton, QRectF(width - 31, 5, 26, 26));
    closeButton->addTarget(ControlEventFlag::TouchUpInside, [this, closeButton](Control*) { close(closeButton); });

    translitLine(card, QRectF(0, 39, width, 1));

    auto* table = new TableView(TableViewStyle::Plain, card);
    table->setObjectName(QStringLiteral("translitTable"));
    Geometry::setFrame(table, QRectF(0, 40, width, m_cardHeight - 40));
    table->setSeparatorStyle(TableViewCellSeparatorStyle::SingleLine);
    // Data source and delegate are set before reloadData, which needs them to fill the table.
    table->setDataSource(this);
    table->setDelegate(this);
    table->reloadData();
    // A child widget created after its parent became visible stays hidden until shown. Raising it
    // then puts it above its siblings in the window.
    background->show();
    background->raise();
}

void ToShowTextTranslit::toShowErrorWithText(const QString& text)
{
    // The error card has a fixed size and leaves m_model and m_cardHeight as they were.
    QWidget* card = makeBackgroundAndCard(300, 200);
    if (!card)
        return;
    auto* image = new ImageView(Images::named(QStringLiteral("prompt")), card);
    Geometry::setFrame(image, QRectF(120, 5, 60, 60));

    auto* label = new Label(text, card);
    label->setObjectName(QStringLiteral("translitError"));
    label->setNumberOfLines(0);
    label->setTextColor(QColor(136, 136, 136));
    label->setFont(Fonts::systemFont(15));
    label->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(label, QRectF(20, 70, 260, 80));

    translitLine(card, QRectF(0, 150, 300, 1));

    auto* button = new Button(ButtonType::Custom, card);
    button->setTitle(AppLocalizedString(QStringLiteral("我知道了")));
    button->setTitleColor(kTranslitBlue);
    Geometry::setFrame(button, QRectF(0, 155, 300, 50));
    button->addTarget(ControlEventFlag::TouchUpInside, [this, button](Control*) { close(button); });
    m_background->show();
    m_background->raise();
}

// Does nothing when no popup is up. Deletion is deferred because the call can come from the click
// handler of a button inside the popup, which must outlive its own handler. Hiding makes the popup
// vanish at once, and clearing the pointers lets a new one be built before the old one is really
// deleted.
void ToShowTextTranslit::close(Button*)
{
    if (m_background)
        m_background->deleteLater();
    if (m_background)
        m_background->hide();
    m_background = nullptr;
    m_card = nullptr;
}

int ToShowTextTranslit::tableViewNumberOfRowsInSection(TableView*, int)
{
    return 2;
}

TableViewCell* ToShowTextTranslit::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    const QString identifier = QStringLiteral("cell");
    // A reused cell still carries its former text and colour, so both branches below set both.
    TableViewCell* cell = tableView->dequeueReusableCell(identifier);
    if (!cell)
        cell = new TableViewCell(TableViewCellStyle::Default, identifier);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    // The text runs over the width its row height is measured for (screen width − 130).
    cell->setLayoutMargins(QMarginsF(5, 0, 5, 0));
    Label* text = cell->textLabel();
    text->setNumberOfLines(0);
    text->setFont(Fonts::systemFont(16));
    if (indexPath.row == 0) {
        text->setText(m_model.srcText);
        text->setTextColor(Qt::black);
    } else {
        text->setText(m_model.dstText);
        text->setTextColor(kTranslitBlue);
    }
    return cell;
}

// A row is as high as its text needs, but at least half of the table: (260 − 40) / 2 = 110. Two
// short texts therefore fill the card exactly, while a text 300 high gets a row of 300 and the
// table scrolls. The font must stay the same as the cell's, or the measured height no longer fits.
double ToShowTextTranslit::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    const QString& text = indexPath.row == 0 ? m_model.srcText : m_model.dstText;
    const double needed = sizeWithString(text, Fonts::systemFont(16)).height();
    return std::max(needed, (m_cardHeight - 40) / 2);
}
