// A gallery of the UI kit on sample screens, saved as screenshots to look at: a contacts
// list (sections, index, avatars, badges, accessories, search bar), a banner with pages
// above a grid, and the controls (fonts, labels, buttons, switches, images).
#include "TestSupport.h"
#include "UiDriver.h"

#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/controls/BadgeView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/text/RichLabel.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/controllers/ViewController.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A picture standing in for a user's photo: a gradient with an initial, at scale 2.
QImage avatar(const QString& initial, int hue)
{
    // 80 pixels at ratio 2 show as 40 points. The ratio is set only after painting, so the drawing
    // calls here work in raw pixels and the size-36 initial comes out half as large on screen.
    QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 80, 80);
    // Hues must stay below 360, so both stops wrap: a hue of 340 gives 340 and 20.
    g.setColorAt(0, QColor::fromHsv(hue % 360, 120, 240));
    g.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 200, 180));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::white);
    p.setFont(Fonts::boldSystemFont(36));
    p.drawText(image.rect(), Qt::AlignCenter, initial);
    p.end();
    image.setDevicePixelRatio(2);
    return image;
}

// A green chat bubble with a tail, stretchable around its middle.
QImage bubble()
{
    QImage image(80, 76, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. The path doesn't cover the whole picture, so the rest
    // has to be cleared first.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, 68, 76), 12, 12);
    // The tail starts at x 66, two pixels inside the 68-pixel body, so no seam shows between them.
    path.moveTo(66, 22);
    path.lineTo(80, 30);
    path.lineTo(66, 38);
    // Body and tail overlap, and a path's default odd-even rule would leave the shared area
    // unpainted. simplified() merges both into one outline.
    p.fillPath(path.simplified(), QColor(0x9e, 0xea, 0x6a));
    p.end();
    image.setDevicePixelRatio(2);
    // The margins are left, top, right and bottom. Counted in points, the picture is 40 by 38 and
    // the tail spans y 11 to 19, above the 22-point top margin and within the right one, so it
    // lies in a corner that isn't stretched. 8 by 4 points in the middle remain to stretch.
    return Images::resizable(image, QMarginsF(12, 22, 20, 12));
}

// Takes its size in points and paints at twice that in pixels. The hue goes into the sky
// unwrapped, so callers must pass 0 to 359; only the hill's hue is wrapped.
QImage landscape(int w, int h, int hue)
{
    QImage image(w * 2, h * 2, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h * 2);
    sky.setColorAt(0, QColor::fromHsv(hue, 90, 255));
    sky.setColorAt(1, QColor::fromHsv(hue, 40, 255));
    p.fillRect(image.rect(), sky);
    p.setBrush(QColor::fromHsv((hue + 120) % 360, 160, 150));
    p.setPen(Qt::NoPen);
    // The ellipse's centre lies below the lower edge, at 2.2h in a picture 2h high. Only its top,
    // from 1.2h down, is visible and looks like a hill.
    p.drawEllipse(QPointF(w * 0.6, h * 2.2), w * 1.2, h);
    p.setBrush(QColor(255, 230, 120));
    // The sun sits four fifths across and a quarter of the way down, clear of the hill.
    p.drawEllipse(QPointF(w * 1.6, h * 0.5), h * 0.25, h * 0.25);
    p.end();
    image.setDevicePixelRatio(2);
    return image;
}

struct Contact {
    QString name;
    QString sign;
    int unread;
};

// Sixteen contacts grouped by initial, acting as data source and delegate. letters and sections
// run in parallel: the header text and the rows of a section share one index, so an entry must
// always be added to both.
class Contacts : public TableViewDataSource, public TableViewDelegate {
public:
    QStringList letters;
    std::vector<std::vector<Contact>> sections;

    Contacts()
    {
        const QStringList names{QStringLiteral("阿明"), QStringLiteral("Alice"), QStringLiteral("白雪"), QStringLiteral("Bob"),
                                QStringLiteral("陈晨"), QStringLiteral("丁一"), QStringLiteral("Eva"), QStringLiteral("方圆"),
                                QStringLiteral("高山"), QStringLiteral("何静"), QStringLiteral("金鑫"), QStringLiteral("李雷"),
                                QStringLiteral("刘洋"), QStringLiteral("马丽"), QStringLiteral("Nina"), QStringLiteral("欧阳")};
        // One letter per name in the same order. A name added above needs its letter here at the
        // same position.
        const QString initials = QStringLiteral("AABBCDEFGHJLLMNO");
        for (int i = 0; i < names.size(); ++i) {
            const QString letter = initials.mid(i, 1);
            // Only the previous letter is compared, so equal letters must stand next to each
            // other, or a letter would get two sections. The names end up in 13 sections.
            if (letters.isEmpty() || letters.last() != letter) {
                letters << letter;
                sections.emplace_back();
            }
            // Every third contact gets a signature. The unread test holds for i = 3, 8 and 13,
            // giving 39, 104 and 169; the others have 0.
            sections.back().push_back({names[i], i % 3 == 0 ? QStringLiteral("今天也要开心哦 ✨") : QString(), (i * 7) % 5 == 1 ? i * 13 : 0});
        }
    }
    int numberOfSectionsInTableView(TableView*) override { return int(sections.size()); }
    int tableViewNumberOfRowsInSection(TableView*, int s) override { return int(sections[size_t(s)].size()); }
    QString tableViewTitleForHeaderInSection(TableView*, int s) override { return letters.value(s); }
    // Offers the whole alphabet and "#", 27 titles for 13 sections, so a title's position isn't a
    // section number.
    QStringList sectionIndexTitlesForTableView(TableView*) override
    {
        QStringList all;
        for (char c = 'A'; c <= 'Z'; ++c)
            all << QString(QChar(c));
        all << QStringLiteral("#");
        return all;
    }
    int tableViewSectionForSectionIndexTitle(TableView*, const QString& title, int) override
    {
        // A letter without contacts isn't found, and the -1 becomes section 0: "K" leads to the
        // top, while "H" leads to section 7.
        return std::max(0, int(letters.indexOf(title)));
    }
    double tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&) override { return 60; }
    double tableViewHeightForHeaderInSection(TableView*, int) override { return 24; }
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& p) override
    {
        TableViewCell* cell = table->dequeueReusableCell(QStringLiteral("contact"));
        // The badge is made once with the cell and found again by its name, so reuse doesn't pile
        // up badges. All that depends on the contact is set below, outside this branch, because a
        // reused cell still carries its former contact.
        if (!cell) {
            cell = new TableViewCell(TableViewCellStyle::Subtitle, QStringLiteral("contact"));
            cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
            auto* badge = new BadgeView(cell->contentView());
            badge->setObjectName(QStringLiteral("badge"));
        }
        const Contact& c = sections[size_t(p.section)][size_t(p.row)];
        // The hue is derived from section and row, so a contact keeps the same colour whenever its
        // cell is filled.
        cell->imageView()->setImage(Images::circular(avatar(c.name.left(1), p.section * 47 + p.row * 19)));
        cell->textLabel()->setText(c.name);
        cell->textLabel()->setFont(Fonts::font(QStringLiteral("PingFangSC-Regular"), 16));
        cell->detailTextLabel()->setText(c.sign);
        cell->detailTextLabel()->setTextColor(QColor(0x99, 0x99, 0x99));
        auto* badge = cell->contentView()->findChild<BadgeView*>(QStringLiteral("badge"));
        // The frame gives a position only, near the avatar's upper right; its size is zero.
        Geometry::setFrame(badge, QRectF(54, 6, 0, 0));
        badge->setAlignment(Qt::AlignLeft);
        // 104 becomes "99+" and 39 stays "39". For 0 the empty string must still be set, to clear
        // the value of the contact shown before.
        badge->setBadgeValue(c.unread > 99 ? QStringLiteral("99+") : c.unread > 0 ? QString::number(c.unread) : QString());
        // Brings the badge in front of its sibling widgets, so the avatar can't cover it.
        badge->raise();
        return cell;
    }
};

// Fills a grid of two sections with coloured pictures and captions. The supplementary view gives
// each section its title.
class Tiles : public CollectionViewDataSource, public CollectionViewDelegateFlowLayout {
public:
    int numberOfSectionsInCollectionView(CollectionView*) override { return 2; }
    int collectionViewNumberOfItemsInSection(CollectionView*, int s) override { return s == 0 ? 8 : 6; }
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView* cv, const IndexPath& p) override
    {
        CollectionViewCell* cell = cv->dequeueReusableCell(QStringLiteral("tile"), p);
        auto* image = cell->contentView()->findChild<ImageView*>();
        auto* label = cell->contentView()->findChild<Label*>();
        // Picture and caption are made together, so a missing picture means that neither exists
        // yet. Only a new cell gets them; a reused one keeps its widgets and receives another
        // image and text.
        if (!image) {
            image = new ImageView(cell->contentView());
            image->setContentMode(ContentMode::ScaleAspectFill);
            image->setClipsToBounds(true);
            image->setCornerRadius(8);
            label = new Label(cell->contentView());
            label->setFont(Fonts::systemFont(12));
            label->setTextAlignment(TextAlignment::Center);
            label->setTextColor(QColor(0x33, 0x33, 0x33));
        }
        const QStringList titles{QStringLiteral("朋友圈"), QStringLiteral("扫一扫"), QStringLiteral("摇一摇"), QStringLiteral("附近"),
                                 QStringLiteral("钱包"), QStringLiteral("红包"), QStringLiteral("转账"), QStringLiteral("收藏")};
        image->setImage(landscape(60, 60, (p.item() * 37 + p.section * 90) % 360));
        // The first section shows all eight titles and the second the first six again. The
        // remainder keeps the index in range if a section grows.
        label->setText(titles.value(p.item() % titles.size()));
        const QRectF bounds(cell->rect());
        // The picture is a square as wide as the cell. With the 70-point items of the grid test,
        // the caption starts at 74 and ends at 92, the item's full height.
        Geometry::setFrame(image, QRectF(0, 0, bounds.width(), bounds.width()));
        Geometry::setFrame(label, QRectF(0, bounds.width() + 4, bounds.width(), 18));
        return cell;
    }
    CollectionReusableView* collectionViewViewForSupplementaryElementOfKindAtIndexPath(CollectionView* cv,
                                                                                      const QString& kind,
                                                                                      const IndexPath& p) override
    {
        auto* view = cv->dequeueReusableSupplementaryView(kind, QStringLiteral("title"), p);
        auto* label = view->findChild<Label*>();
        // The label keeps its frame and font through reuse. Its text is set every time, since the
        // view may have served the other section.
        if (!label) {
            label = new Label(view);
            label->setFont(Fonts::font(QStringLiteral("PingFangSC-Semibold"), 15));
            Geometry::setFrame(label, QRectF(15, 0, 300, 36));
        }
        label->setText(p.section == 0 ? QStringLiteral("常用功能") : QStringLiteral("更多服务"));
        Geometry::setBackgroundColor(view, QColor(0xf7, 0xf7, 0xf7));
        return view;
    }
};

// Takes the screenshot and checks that a file of some substance was written. A missing file has
// size 0 and so fails as well; what the picture shows is left to the person looking at it.
QString saved(const QString& name)
{
    const QString path = screenshot(name);
    EXPECT_TRUE(QFileInfo(path).size() > 1000) << path.toStdString();
    return path;
}

}  // namespace

TEST(ControlsGallery, ContactsList)
{
    Contacts contacts;
    auto* controller = new ViewController;
    // With automatic insets off, the frames alone decide the layout: the table starts at 20 and
    // its 647 points reach the screen's end at 667.
    controller->setAutomaticallyAdjustsScrollViewInsets(false);
    Geometry::setBackgroundColor(controller->view(), Qt::white);
    auto* table = new TableView(TableViewStyle::Plain, controller->view());
    Geometry::setFrame(table, QRectF(0, 20, 375, 647));
    auto* search = new SearchBar;
    Geometry::setFrame(search, QRectF(0, 0, 375, 44));
    table->setTableHeaderView(search);
    // Separators start 70 points in, leaving the avatar column free.
    table->setSeparatorInset(QMarginsF(70, 0, 0, 0));
    table->setSectionIndexColor(QColor(0x55, 0x55, 0x55));
    table->setDataSource(&contacts);
    table->setDelegate(&contacts);
    showInWindow(controller);
    table->reloadData();
    // Section 1 is "B" and its row 1 the second name there, so the picture also shows a selected
    // row.
    table->selectRowAtIndexPath({1, 1}, false, TableViewScrollPosition::None);
    saved(QStringLiteral("gallery_contacts"));
    // Jumping by the index pins the section header at the top.
    table->selectSectionIndex(int(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ").indexOf(QLatin1Char('H'))));
    ASSERT_TRUE(table->headerViewForSection(contacts.letters.indexOf(QStringLiteral("H"))));
    saved(QStringLiteral("gallery_contacts_index"));
    // The contacts live on this function's stack and end with it, so the table lets go of them
    // before the screen is reset.
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
    resetScreen();
}

TEST(ControlsGallery, BannerPagesAndGrid)
{
    Tiles tiles;
    auto* controller = new ViewController;
    controller->setAutomaticallyAdjustsScrollViewInsets(false);
    Geometry::setBackgroundColor(controller->view(), Qt::white);
    auto* banner = new ScrollView(controller->view());
    Geometry::setFrame(banner, QRectF(0, 20, 375, 160));
    banner->setPagingEnabled(true);
    banner->setShowsHorizontalScrollIndicator(false);
    // Three pages side by side, each as wide as the view, so a page's offset is a multiple of 375.
    banner->setContentSize({375 * 3, 160});
    for (int i = 0; i < 3; ++i) {
        auto* page = new ImageView(landscape(375, 160, 190 + i * 60), banner);
        Geometry::setFrame(page, QRectF(375 * i, 0, 375, 160));
        // The caption is a child of its page and scrolls along with it.
        auto* caption = new Label(QStringLiteral("第 %1 页 · 夏日出行").arg(i + 1), page);
        caption->setFont(Fonts::font(QStringLiteral("PingFangSC-Medium"), 18));
        caption->setTextColor(Qt::white);
        Geometry::setFrame(caption, QRectF(16, 100, 300, 26));
    }
    auto* pages = new PageControl(controller->view());
    pages->setNumberOfPages(3);
    // Lies over the lowest 30 points of the banner, which ends at 180. It is created after the
    // banner and so stacks above it.
    Geometry::setFrame(pages, QRectF(0, 150, 375, 30));
    auto* layout = new CollectionViewFlowLayout;
    layout->setItemSize({70, 92});
    // The side insets leave 345 points, too few for five items of 70, so four share a line and
    // both sections take two lines.
    layout->setSectionInset(QMarginsF(15, 10, 15, 10));
    layout->setMinimumLineSpacing(12);
    layout->setHeaderReferenceSize({375, 36});
    auto* grid = new CollectionView(layout, controller->view());
    Geometry::setFrame(grid, QRectF(0, 180, 375, 487));
    Geometry::setBackgroundColor(grid, Qt::white);
    grid->registerSupplementaryClass<CollectionReusableView>(CollectionView::kElementKindSectionHeader, QStringLiteral("title"));
    grid->setDataSource(&tiles);
    grid->setDelegate(&tiles);
    showInWindow(controller);
    grid->reloadData();
    banner->simulateDrag({-250, 0});
    // The two views aren't tied together, so the page is worked out here. A drag of 250 has to
    // snap to 375 for this to give 1; an offset left at 250 would be cut down to page 0.
    pages->setCurrentPage(int(banner->contentOffset().x() / 375));
    EXPECT_EQ(pages->currentPage(), 1);
    saved(QStringLiteral("gallery_banner_grid"));
    // Detached while the tiles still exist, as they are local to this test.
    grid->setDataSource(nullptr);
    grid->setDelegate(nullptr);
    resetScreen();
}

TEST(ControlsGallery, Controls)
{
    auto* controller = new ViewController;
    controller->setAutomaticallyAdjustsScrollViewInsets(false);
    QWidget* root = controller->view();
    Geometry::setBackgroundColor(root, QColor(0xf3, 0xf6, 0xf7));
    // The running top edge of the next row. Each block places its widgets at y and then adds its
    // own height, so a new row moves everything after it down.
    double y = 26;
    // Adds a full-width label at y and advances by its height plus 2 points. It returns the label,
    // so that callers can set what differs, such as the line count.
    auto addLabel = [&](const QString& text, const QFont& font, double height = 22) {
        auto* label = new Label(text, root);
        label->setFont(font);
        Geometry::setFrame(label, QRectF(15, y, 345, height));
        y += height + 2;
        return label;
    };
    addLabel(QStringLiteral("PingFangSC-Regular 16 常规 Regular"), Fonts::font(QStringLiteral("PingFangSC-Regular"), 16));
    addLabel(QStringLiteral("PingFangSC-Medium 16 中等 Medium"), Fonts::font(QStringLiteral("PingFangSC-Medium"), 16));
    addLabel(QStringLiteral("PingFangSC-Semibold 16 中粗 Semibold"), Fonts::font(QStringLiteral("PingFangSC-Semibold"), 16));
    addLabel(QStringLiteral("Heiti SC 15 黑体 · Helvetica 15"), Fonts::font(QStringLiteral("Heiti SC"), 15));
    // Far more text than two lines can hold, in a 42-point frame. The label is kept for the
    // truncation check at the end.
    auto* two = addLabel(QStringLiteral("两行截断：这是一段很长很长的文字，用来检查标签在第二行末尾用省略号截断的效果是否正确，"
                                        "后面还有更多的文字不会显示出来。The rest is cut off."),
                         Fonts::systemFont(14), 42);
    two->setNumberOfLines(2);
    two->setTextColor(QColor(0x66, 0x66, 0x66));

    // Attributed text with colours, a bold run and inline images.
    AttributedString rich(QStringLiteral("图文混排 "));
    TextAttributes red;
    // Only the fields set here are meant to differ from the label's own look, so this run turns
    // red and bold while the plain runs keep the label's font.
    red.foregroundColor = QColor(0xec, 0x58, 0x4e);
    red.font = Fonts::boldSystemFont(16);
    rich.appendString(QStringLiteral("红色粗体"), red);
    rich.appendString(QStringLiteral(" 表情 "));
    // The rectangle draws the 40-point avatar at 20 by 20, small enough to stand in the line of
    // text.
    rich.append(AttributedString::fromImage(Images::circular(avatar(QStringLiteral("☺"), 40)), QRectF(0, -4, 20, 20)));
    rich.append(AttributedString::fromImage(Images::circular(avatar(QStringLiteral("♥"), 330)), QRectF(0, -4, 20, 20)));
    TextAttributes under;
    under.underline = true;
    under.backgroundColor = QColor(255, 240, 150);
    rich.appendString(QStringLiteral(" 下划线"), under);
    // Starts with an empty text, since the attributed one replaces it, and is a little taller to
    // hold the inline images.
    auto* richLabel = addLabel(QString(), Fonts::systemFont(16), 26);
    richLabel->setAttributedText(rich);

    auto* links = new RichLabel(root);
    links->setFont(Fonts::systemFont(14));
    links->setText(QStringLiteral("链接 https://example.com 电话 13812345678"));
    // Placed by hand, because addLabel() makes plain labels.
    Geometry::setFrame(links, QRectF(15, y, 345, 22));
    y += 30;

    // Buttons in their states.
    const QStringList states{QStringLiteral("正常"), QStringLiteral("按下"), QStringLiteral("选中"), QStringLiteral("禁用")};
    // One button per state, 88 points apart and 80 wide, so the fourth ends at 359 of the 375
    // points.
    for (int i = 0; i < 4; ++i) {
        auto* button = new Button(root);
        button->setTitle(states[i]);
        button->setTitleColor(Qt::white);
        button->setBackgroundImage(Images::withColor(QColor(0x00, 0xaf, 0xf0)));
        // Set for the selected state only; the third button is the one to show it.
        button->setBackgroundImage(Images::withColor(QColor(0xec, 0x58, 0x4e)), ControlStateFlag::Selected);
        button->setCornerRadius(5);
        // Clipping keeps the background image inside the rounded corners.
        button->setClipsToBounds(true);
        Geometry::setFrame(button, QRectF(15 + i * 88, y, 80, 34));
        if (i == 1)
            button->setHighlighted(true);
        if (i == 2)
            button->setSelected(true);
        if (i == 3)
            button->setEnabled(false);
    }
    y += 42;
    auto* system = new Button(ButtonType::System, root);
    system->setTitle(QStringLiteral("系统按钮"));
    Geometry::setFrame(system, QRectF(15, y, 80, 30));
    auto* imageButton = new Button(root);
    imageButton->setImage(Images::circular(avatar(QStringLiteral("+"), 200)));
    imageButton->setTitle(QStringLiteral("图标和文字"));
    imageButton->setTitleColor(QColor(0x33, 0x33, 0x33));
    // Equal and opposite side insets move the title 6 points away from the image without making it
    // narrower.
    imageButton->setTitleEdgeInsets(QMarginsF(6, 0, -6, 0));
    imageButton->setBorder(0.5, QColor(0xcc, 0xcc, 0xcc));
    // Half the height of 30, which rounds the ends into semicircles.
    imageButton->setCornerRadius(15);
    Geometry::setFrame(imageButton, QRectF(105, y, 140, 30));
    auto* on = new Switch(root);
    on->setOn(true);
    Geometry::setFrame(on, QRectF(255, y, 51, 31));
    auto* off = new Switch(root);
    // The first switch ends at 306, so 6 points separate the two. This one is left in its initial
    // state.
    Geometry::setFrame(off, QRectF(312, y, 51, 31));
    y += 40;

    auto* spinner = new ActivityIndicator(ActivityIndicatorStyle::Gray, root);
    Geometry::setFrame(spinner, QRectF(15, y + 5, 20, 20));
    spinner->startAnimating();
    const QStringList values{QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("99+")};
    for (int i = 0; i < 3; ++i) {
        auto* badge = new BadgeView(root);
        // As in the contact cells, the frame has no size and only sets the position; the three
        // values have one, two and three characters.
        Geometry::setFrame(badge, QRectF(50 + i * 40, y + 6, 0, 0));
        badge->setAlignment(Qt::AlignLeft);
        badge->setBadgeValue(values[i]);
    }
    auto* dot = new BadgeView(root);
    Geometry::setFrame(dot, QRectF(180, y + 11, 0, 0));
    dot->setShowsDot(true);
    auto* pages = new PageControl(root);
    pages->setNumberOfPages(5);
    pages->setCurrentPage(2);
    pages->setPageIndicatorTintColor(QColor(0xcc, 0xcc, 0xcc));
    pages->setCurrentPageIndicatorTintColor(QColor(0x00, 0xaf, 0xf0));
    Geometry::setFrame(pages, QRectF(200, y, 160, 30));
    y += 38;

    // Images: content modes, a circle, a rounded and a blurred picture, a stretched bubble.
    const QImage wide = landscape(120, 60, 200);
    const ContentMode modes[] = {ContentMode::ScaleAspectFit, ContentMode::ScaleAspectFill, ContentMode::ScaleToFill};
    for (int i = 0; i < 3; ++i) {
        auto* view = new ImageView(wide, root);
        // In the 60-point square, fitting gives a 60 by 30 picture with grey bands, filling gives
        // 120 by 60 with the sides cut off, and stretching squeezes the width to half.
        view->setContentMode(modes[i]);
        // Without clipping, the filling picture would run over its neighbours, which are just 10
        // points away.
        view->setClipsToBounds(true);
        Geometry::setBackgroundColor(view, QColor(0xdd, 0xdd, 0xdd));
        Geometry::setFrame(view, QRectF(15 + i * 70, y, 60, 60));
    }
    auto* circle = new ImageView(avatar(QStringLiteral("头"), 100), root);
    // Here the view does the rounding and draws the border, unlike the avatars above, whose images
    // are already cut to a circle.
    circle->setCircular(true);
    circle->setBorder(2, Qt::white);
    Geometry::setFrame(circle, QRectF(225, y, 60, 60));
    auto* blurred = new ImageView(Images::blurred(landscape(60, 60, 30), 4), root);
    Geometry::setFrame(blurred, QRectF(300, y, 60, 60));
    y += 70;
    // The corners are cut into the picture itself; the view has no radius.
    auto* rounded = new ImageView(Images::rounded(landscape(100, 60, 280), 12), root);
    Geometry::setFrame(rounded, QRectF(15, y, 100, 60));
    auto* bubbleView = new ImageView(bubble(), root);
    // Stretches the 40 by 38 point bubble to 230 by 60, where any distortion of its corners or
    // tail would be easy to see.
    Geometry::setFrame(bubbleView, QRectF(130, y, 230, 60));
    auto* bubbleText = new Label(QStringLiteral("九宫格拉伸的聊天气泡，角和尾巴不变形。"), bubbleView);
    bubbleText->setFont(Fonts::systemFont(14));
    bubbleText->setNumberOfLines(2);
    // The text ends at 202 of the bubble's 230 points, clear of the tail on the right.
    Geometry::setFrame(bubbleText, QRectF(12, 6, 190, 48));

    showInWindow(controller);
    // Asked after the window is shown, when the label has its final font, frame and line limit.
    EXPECT_TRUE(two->isTruncated());
    saved(QStringLiteral("gallery_controls"));
    resetScreen();
}
