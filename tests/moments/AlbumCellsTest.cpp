// The album's day grouping, the person page's album row, the overview's rows and the notice
// row layout, each on its own.
#include "TestSupport.h"
#include "UiDriver.h"

#include "moments/BRAlbumCells.h"
#include "moments/BRDetailAlbumCell.h"
#include "moments/BRMessageCell.h"
#include "moments/BRMessageFrameModel.h"
#include "moments/BRPhotoListCell.h"
#include "moments/BRPhotoListViewController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Label.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <memory>

using namespace testsupport;

namespace {

// Builds moments cells and layout models by hand, feeds them made-up posts and compares their
// texts, visibility and frames with fixed numbers; no server takes part. The two helpers here
// supply the input: a local time as a millisecond string and a post dated by it. Each cell test
// follows the same order of sizing the cell, giving it data and then reading it, because the
// frames depend on both. The picture tests call the album screen's static scaling functions on
// images drawn in memory.
QString msOf(int year, int month, int day, int hour = 12)
{
    return QString::number(QDateTime(QDate(year, month, day), QTime(hour, 0)).toMSecsSinceEpoch());
}

// The creation time doubles as the id. Picture addresses are passed as one comma-separated text,
// and the empty default makes a text post.
std::shared_ptr<BRFieldMessageModel> post(const QString& createTime, const QString& imgs = {}, const QString& text = {})
{
    auto p = std::make_shared<BRFieldMessageModel>();
    p->feedId = createTime;
    p->createTime = createTime;
    p->feedImgs = imgs;
    p->feedText = text;
    return p;
}

TEST(AlbumCellsTest, DateShowsOnTheFirstPostOfEachDay)
{
    struct Case {
        const char* name;
        QString above;  // empty: the first row
        QString mine;
        bool dateShown;
        QString day, month;
    };
    // A row's date is hidden if the row above has the same day and month. The year does not count:
    // 3 May 2026 above 3 May 2025 hides the date. The texts are filled in even where the labels
    // are hidden.
    const Case cases[] = {
        {"first row", {}, msOf(2025, 5, 3), true, "3", "5月"},
        {"same day, earlier hour", msOf(2025, 5, 3, 18), msOf(2025, 5, 3, 8), false, "3", "5月"},
        {"same day of another year", msOf(2026, 5, 3), msOf(2025, 5, 3), false, "3", "5月"},
        {"next day", msOf(2025, 5, 4), msOf(2025, 5, 3), true, "3", "5月"},
        {"same day, other month", msOf(2025, 6, 3), msOf(2025, 5, 3), true, "3", "5月"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BRPhotoListCell cell(QStringLiteral("BRPhotoListCell1"));
        cell.resize(int(Screen::bounds().width()), 80);
        cell.setField(post(c.mine));
        // For the first row the setter is not called at all, which leaves the cell without a post
        // above it, and such a cell shows its date.
        if (!c.above.isEmpty())
            cell.setLastField(post(c.above));
        // The cell is not on screen, so isVisible would be false for both labels in any case.
        // isHidden tells whether the label itself was hidden.
        EXPECT_EQ(!cell.dayLabel()->isHidden(), c.dateShown);
        EXPECT_EQ(!cell.monthLabel()->isHidden(), c.dateShown);
        EXPECT_EQ(cell.dayLabel()->text(), c.day);
        EXPECT_EQ(cell.monthLabel()->text(), c.month);
    }
}

TEST(AlbumCellsTest, PhotoPostsShowThumbnailAndCountTextPostsAGreyBox)
{
    showInWindow(new ViewController);
    struct Case {
        QString imgs;
        bool thumbShown;
        QString count;
    };
    // The count comes from the number of comma-separated addresses, not from pictures that loaded:
    // three entries give 3张, one gives 1张. Without addresses both the thumbnail and the count are
    // hidden.
    for (const Case& c : {Case{"http://127.0.0.1:1/a.jpg,http://127.0.0.1:1/b.jpg,http://127.0.0.1:1/c.jpg", true, "3张"},
                          Case{"http://127.0.0.1:1/a.jpg", true, "1张"}, Case{"", false, ""}}) {
        SCOPED_TRACE(c.imgs.toStdString());
        BRPhotoListCell cell(QStringLiteral("BRPhotoListCell0"));
        cell.resize(int(Screen::bounds().width()), 80);
        cell.setField(post(msOf(2025, 5, 3), c.imgs, QStringLiteral("公园")));
        // The cell is not laid out by a table here, so the layout is run by hand before the frames
        // are read.
        cell.layoutSubviews();
        EXPECT_EQ(!cell.thumbImageButton()->isHidden(), c.thumbShown);
        EXPECT_EQ(!cell.countLabel()->isHidden(), c.thumbShown);
        if (c.thumbShown) {
            EXPECT_EQ(cell.countLabel()->text(), c.count);
            // The thumbnail spans 100 to 160 and the text starts 10 further on at 170. Without a
            // picture the text moves to 100, where the thumbnail would have been.
            EXPECT_EQ(Geometry::frame(cell.thumbImageButton()), QRectF(100, 10, 60, 60));
            EXPECT_EQ(Geometry::frame(cell.contentLabel()).x(), 170);
        } else {
            EXPECT_EQ(Geometry::frame(cell.contentLabel()).x(), 100);
        }
    }
}

TEST(AlbumCellsTest, PersonPageAlbumRowShowsUpToThreeThumbnailsLoadingOnlyWebAddresses)
{
    struct Case {
        QStringList urls;
        QList<double> xs;
    };
    const QString u = QStringLiteral("http://127.0.0.1:1/p%1.jpg");
    // The slots are 120 wide with 15 between them: 10, 145, 280. Five addresses still give three
    // slots. An empty or local address keeps its slot, so in the last case the web address stays
    // second at 145 and does not move up to 10.
    const Case cases[] = {
        {{u.arg(1), u.arg(2), u.arg(3), u.arg(4), u.arg(5)}, {10, 145, 280}},
        {{u.arg(1)}, {10}},
        {{}, {}},
        {{QString()}, {10}},  // an empty album text: one slot that loads nothing
        {{QStringLiteral("/etc/passwd"), u.arg(2)}, {10, 145}},  // only web addresses load
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.urls.join(',').toStdString());
        BRDetailAlbumCell* cell = BRDetailAlbumCell::cellWithTableView(nullptr);
        cell->resize(int(Screen::bounds().width()), 182);
        cell->setImages(c.urls);
        cell->setImages(c.urls);  // a redisplay does not pile up thumbnails
        const QList<ImageView*> thumbs = cell->thumbnails();
        ASSERT_EQ(thumbs.size(), c.xs.size());
        for (int i = 0; i < thumbs.size(); ++i) {
            EXPECT_EQ(Geometry::frame(thumbs.at(i)), QRectF(c.xs.at(i), 57, 120, 120));
            if (!c.urls.at(i).startsWith(QLatin1String("http"))) {
                EXPECT_TRUE(thumbs.at(i)->image().isNull()) << "nothing loads for " << c.urls.at(i).toStdString();
            }
        }
        EXPECT_EQ(cell->titleLabel()->text(), QStringLiteral("个人相册"));
        EXPECT_EQ(cell->accessoryType(), TableViewCellAccessoryType::DisclosureIndicator);
        EXPECT_TRUE(cell->arrowView()->image().isNull()) << "one arrow: the indicator's";
        // The cell was made without a table and has no owner, so the test deletes it.
        delete cell;
    }
}

TEST(AlbumCellsTest, OverviewRowsShowIdAndSmallThumbnails)
{
    BRAlbumHeaderCell header;
    header.setUserId(QStringLiteral("10002"));
    EXPECT_EQ(header.idLabel()->text(), QStringLiteral("Brisel号: 10002"));
    header.setUserId(QString());
    // Without an id the whole label is empty; the prefix does not stand there alone.
    EXPECT_TRUE(header.idLabel()->text().isEmpty());

    BRAlbumPhotoCell album;
    album.setImages({"http://127.0.0.1:1/a.jpg", "http://127.0.0.1:1/b.jpg", "http://127.0.0.1:1/c.jpg", "http://127.0.0.1:1/d.jpg"});
    const QList<ImageView*> thumbs = album.thumbnails();
    ASSERT_EQ(thumbs.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Geometry::frame(thumbs.at(i)), QRectF(120 + 60 * i, 14, 44, 44));
}

TEST(AlbumCellsTest, OtherUserRowHasSendAndDeleteButtons)
{
    auto* cell = BRAlbumOtherCell::cellWithTableView(nullptr);
    cell->resize(375, 100);
    // The frames below follow from the size just set, so the layout has to run first. With a
    // margin of 30 on both sides the buttons are 315 wide, and the second starts at 52, which is
    // 36 for the first plus a gap of 16.
    cell->layoutIfNeeded();
    ASSERT_TRUE(cell->deleteButton());
    EXPECT_EQ(cell->sendButton()->title(), QStringLiteral("发消息"));
    EXPECT_EQ(cell->deleteButton()->title(), QStringLiteral("删除好友"));
    EXPECT_EQ(Geometry::frame(cell->sendButton()), QRectF(30, 0, 375 - 60, 36));
    EXPECT_EQ(Geometry::frame(cell->deleteButton()), QRectF(30, 52, 375 - 60, 36));
    EXPECT_EQ(Geometry::backgroundColor(cell->deleteButton()), QColor(Qt::red));
    delete cell;
}

TEST(AlbumCellsTest, PicturesScaleToTheScreenWidthAndCropToTheirCentre)
{
    const double width = Screen::bounds().width();
    struct Case {
        QSize source;
        QSize scaled;
    };
    // The shorter side is brought to the screen width and the other follows in proportion. With a
    // screen 375 wide, 750x1000 becomes 375x500 and 1000x750 becomes 500x375. A picture narrower
    // than the screen, like 200x300, is not enlarged.
    for (const Case& c : {Case{{200, 300}, {200, 300}}, Case{{750, 1000}, {int(width), int(width * 4 / 3)}},
                          Case{{1000, 750}, {int(width * 4 / 3), int(width)}}, Case{{750, 750}, {int(width), int(width)}}}) {
        QImage source(c.source, QImage::Format_ARGB32_Premultiplied);
        source.fill(Qt::gray);
        EXPECT_EQ(BRPhotoListViewController::imageByScalingToMaxSize(source).size(), c.scaled) << c.source.width();
    }
    // Three bands side by side: a square canvas keeps the middle one.
    QImage bands(300, 100, QImage::Format_ARGB32_Premultiplied);
    for (int x = 0; x < 300; ++x)
        for (int y = 0; y < 100; ++y)
            bands.setPixelColor(x, y, x < 100 ? Qt::red : x < 200 ? Qt::green : Qt::blue);
    // To fill 100x100, a picture of 300x100 needs no scaling, so 200 columns are cut, 100 on
    // either side. Columns 100 to 199 remain, the green band.
    const QImage square = BRPhotoListViewController::imageByScalingAndCroppingForSourceImage(bands, QSizeF(100, 100));
    ASSERT_EQ(square.size(), QSize(100, 100));
    // The samples at 3 and 96 lie close to the edges, where an off-centre crop would first show
    // red or blue.
    for (int x : {3, 50, 96})
        EXPECT_EQ(square.pixelColor(x, 50), QColor(Qt::green)) << x;
    EXPECT_TRUE(BRPhotoListViewController::imageByScalingAndCroppingForSourceImage(QImage(), QSizeF(10, 10)).isNull());
}

TEST(AlbumCellsTest, NoticeRowGrowsWithItsReplyText)
{
    const double w = Screen::bounds().width();
    struct Case {
        QString reply;
        int minLines;
    };
    // The replies get longer from case to case, so no row may be lower than the one before.
    double previous = 0;
    for (const Case& c : {Case{QString(), 0}, Case{QStringLiteral("好看"), 1},
                          Case{QString(60, QChar(0x597D)), 2}, Case{QString(400, QChar(0x597D)), 6}}) {
        SCOPED_TRACE(c.reply.size());
        BRMessageModel m;
        m.reply = c.reply;
        m.name = QStringLiteral("王博文");
        BRMessageFrameModel frame;
        frame.setMessage(m);
        EXPECT_EQ(frame.thumbImagerViewF, QRectF(10, 10, 60, 60));
        EXPECT_EQ(frame.contentLabelF, QRectF(w - 70, 10, 60, 60));
        // The name runs from 80 to w - 70, where the picture on the right begins, hence the width
        // w - 150. The reply may not be wider than that either.
        EXPECT_EQ(frame.nameLabelF, QRectF(80, 10, w - 150, 20));
        EXPECT_DOUBLE_EQ(frame.commentLabelF.y(), 40);
        // The parts are stacked: the reply starts at 40, the time follows 10 below its end, and
        // the row ends 20 below the time. A longer reply thus pushes everything under it down.
        EXPECT_DOUBLE_EQ(frame.timeLabelF.y(), frame.commentLabelF.bottom() + 10);
        EXPECT_DOUBLE_EQ(frame.cellHeight, frame.timeLabelF.bottom() + 20);
        // A lower bound of 12 for a line, not an exact height, keeps the check independent of the
        // font's line height.
        EXPECT_GE(frame.commentLabelF.height(), c.minLines * 12.0);
        EXPECT_LE(frame.commentLabelF.width(), w - 150);
        EXPECT_GE(frame.cellHeight, previous);
        previous = frame.cellHeight;
    }
}

TEST(AlbumCellsTest, NoticeCellShowsTextsAsText)
{
    BRMessageModel m = BRMessageModel::initWithDictionary({{"name", "<b>王博文</b>"}, {"reply", "<i>hi</i>"},
                                                          {"feedText", "公园"}, {"headImage", "file:///etc/passwd"},
                                                          {"buildTime", ""}, {"feedId", "1"}});
    BRMessageFrameModel frame;
    // The frames are computed when the message is set, so this has to come before the cell
    // receives the model.
    frame.setMessage(m);
    BRMessageCell* cell = BRMessageCell::cellWithTableView(nullptr);
    cell->setMessageFrame(frame);
    EXPECT_EQ(cell->nameLabel()->text(), QStringLiteral("<b>王博文</b>"));
    EXPECT_EQ(cell->commentLabel()->text(), QStringLiteral("<i>hi</i>"));
    // The head image was given as a file address, which must not reach the image view.
    EXPECT_TRUE(cell->thumbImagerView()->imageURL().isEmpty());
    EXPECT_EQ(Geometry::frame(cell->contentLabel()), frame.contentLabelF);
    delete cell;
}

}  // namespace
