// Every message kind drawn in its bubble, own and others', in one-to-one and group chats.
#include "ChatTestSupport.h"
#include "TestSupport.h"
#include "PixelCheck.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/BaseTableViewController.h"
#include "app/RCDNavigationViewController.h"
#include "app/AppLocalizedString.h"
#include "app/TOGlobals.h"
#include "chat/MutableAttributedStringEmoji.h"
#include "chatdisplay/TOAudioPlayer.h"
#include "chatdisplay/TOMessageContentButton.h"
#include "chatdisplay/TOMessageFrameModel.h"
#include "chatdisplay/TOSingleChatCell.h"
#include "contacts/TOContactsModel.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/sdk/StickerCenter.h"
#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/lists/TableView.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"

#include <QLinearGradient>
#include <QCoreApplication>
#include <QPointer>
#include <QPainter>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

using namespace chattest;
using namespace testsupport;

namespace {

// A chat table of layout records, drawn by the bubble cell.
class Gallery final : public BaseTableViewController {
public:
    // The list is copied but its records are shared, so a test that keeps its own list sees the
    // same record objects that the table draws.
    explicit Gallery(QList<std::shared_ptr<TOMessageFrameModel>> rows, bool showNames)
        : m_rows(std::move(rows)), m_showNames(showNames)
    {
    }
    void viewDidLoad() override
    {
        // The base class runs first; the lines after it configure the table, and the cell class
        // must be registered before the table asks for its first row.
        BaseTableViewController::viewDidLoad();
        setTitle(QStringLiteral("Gallery"));
        tableView()->setSeparatorStyle(TableViewCellSeparatorStyle::None);
        // The pill colours in OneToOneEveryKind are worked out over this grey, 235 × 0.9, so a new
        // background needs new numbers there.
        Geometry::setBackgroundColor(tableView(), QColor(235, 235, 235));
        tableView()->registerClass<TOSingleChatCell>(QString::fromLatin1(TOSingleChatCell::kReuseIdentifier));
    }
    int tableViewNumberOfRowsInSection(TableView*, int) override { return int(m_rows.size()); }
    double tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& i) override
    {
        // The height comes from the layout record alone, so no cell is needed to measure a row.
        return m_rows.at(i.row)->cellHeight();
    }
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& i) override
    {
        // The unchecked cast holds because TOSingleChatCell is the one class registered under this
        // identifier.
        auto* cell = static_cast<TOSingleChatCell*>(
            table->dequeueReusableCell(QString::fromLatin1(TOSingleChatCell::kReuseIdentifier)));
        if (!cell)
            cell = new TOSingleChatCell;
        cell->indexrow = i.row;
        // The flag lives on the record, not on the cell, so it is written before the cell takes
        // the record on the next line.
        m_rows.at(i.row)->setIsShowName(m_showNames);
        cell->setMessageFrame(m_rows.at(i.row));
        return cell;
    }

private:
    QList<std::shared_ptr<TOMessageFrameModel>> m_rows;
    bool m_showNames;
};

// An in-memory photo for the own picture message, so that row 6 needs no address to load from.
QImage picture()
{
    // A new QImage has undefined pixels; the fill below covers the whole rectangle, so none of
    // them show.
    QImage image(200, 240, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient g(0, 0, 200, 240);
    g.setColorAt(0, QColor(255, 180, 80));
    g.setColorAt(1, QColor(60, 120, 220));
    p.fillRect(image.rect(), g);
    return image;
}

// The position in this list is the row number that OneToOneEveryKind looks up, and the group test
// takes the first 16 entries. A new kind therefore belongs at the end; one put in the middle
// shifts the expectations after it.
QList<std::shared_ptr<TOMessageModel>> everyKind(bool group)
{
    QList<std::shared_ptr<TOMessageModel>> all;
    // Returns the shared message so that a caller can still change it after it has joined the
    // list.
    auto add = [&](int type, const QString& content, bool own) {
        auto m = message(type, content, own, group);
        all.append(m);
        return m;
    };
    add(2, QStringLiteral("Hello [:smile] how are you?"), false);
    add(2, QStringLiteral("Fine [:thumbsup][:party] — a long reply that wraps over several lines to show "
                          "the two hundred point limit of a text bubble."), true);
    auto sending = add(2, QStringLiteral("sending…"), true);
    // While isHide is false the row shows the spinner, whatever else its send state says; this is
    // row 2.
    sending->isHide = false;
    auto failed = add(2, QStringLiteral("failed to send"), true);
    // A sendStatus of 0 brings the failed mark only where isHide is true, since the spinner comes
    // first otherwise.
    failed->sendStatus = 0;
    auto read = add(2, QStringLiteral("read by the peer"), true);
    // Status "2" reads 已读 under an own message, where "1" would read 未读.
    read->status = QStringLiteral("2");
    auto translated = add(2, QStringLiteral("Bonjour"), false);
    // Both fields matter to row 5: the flag asks for the translation and the text below is what
    // its label must contain.
    translated->isTranslateContentShow = true;
    translated->translateContent = QStringLiteral("Hello");
    add(3, QString(), true)->image = picture();
    // Not a web address, so nothing is loaded from it, yet row 7 must still show its photo view.
    add(3, QStringLiteral("file:///etc/passwd"), false);
    auto voice = add(16, QStringLiteral("{\"url\":\"http://127.0.0.1:1/v.amr\"}"), false);
    // The seconds label of row 8 is checked against this value.
    voice->durantion = QStringLiteral("7");
    voice->status = QStringLiteral("0");
    auto ownVoice = add(16, QStringLiteral("{\"url\":\"x.wav\"}"), true);
    ownVoice->durantion = QStringLiteral("3");
    add(17, QStringLiteral("{\"msg\":\"恭喜发财，大吉大利\",\"lypacketId\":\"9\"}"), false);
    add(17, QStringLiteral("{\"msg\":\"Happy new year\"}"), true);
    // The amount is a JSON number here and a JSON string in the next message; both forms have to
    // be read.
    add(18, QStringLiteral("{\"transId\":\"1\",\"msg\":\"Lunch\",\"amount\":12.5}"), true);
    add(20, QStringLiteral("{\"transId\":\"1\",\"amount\":\"12.5\"}"), false);
    add(28, QStringLiteral("{\"nickName\":\"Ann\",\"contactId\":\"4711\",\"headUrl\":\"ftp://no\"}"), false);
    add(29, QStringLiteral("{\"addr\":\"1 Harbour Road, Old Town\",\"url\":\"javascript:x\"}"), true);
    add(30, QStringLiteral("{\"getVedioBitmapUrl\":\"\"}"), false);
    // The codes come as a list within a list. Row 17 is expected to show the sticker view, while
    // the own message after it has no codes and shows its text instead.
    add(34, QStringLiteral("{\"msgCodes\":[[\"s1\",\"s2\"]],\"msgString\":\"[hi]\"}"), false);
    add(34, QStringLiteral("{\"msgString\":\"[:cool] sticker text\"}"), true);
    add(46, QString(), true);
    add(46, QString(), false);
    add(8, QStringLiteral("{\"name\":\"Ann\"}"), false);
    add(9, QStringLiteral("{\"name\":\"Bob\"}"), false);
    add(19, QStringLiteral("{}"), false);
    add(21, QStringLiteral("{}"), false);
    add(22, QStringLiteral("{}"), false);
    add(24, QStringLiteral("{\"redPacketId\":\"5\",\"msg\":\"125000\"}"), false);
    add(32, QStringLiteral("{\"id\":\"x\",\"name\":\"Ann\"}"), false);
    add(32, QStringLiteral("{\"id\":\"y\"}"), true);
    add(42, QStringLiteral("1"), true);
    add(43, QStringLiteral("2"), false);
    add(44, QStringLiteral("0"), false);
    add(45, QStringLiteral("3"), true);
    add(45, QStringLiteral("9"), false);
    // Ends with content that is no valid JSON: plain text needs none, and the card after it is cut
    // off in the middle of a list. Neither row is looked up later; they only have to be drawn.
    add(2, QStringLiteral("not json {"), false);
    add(17, QStringLiteral("[1,2"), false);
    return all;
}

class BubbleGallery : public testing::Test {
protected:
    // Runs before each test, so a test that renames the peer or gives it a picture does not pass
    // that on: the peer's row is written again here. The name "Peer" is the one the notice texts
    // expect.
    void SetUp() override
    {
        signInAsMe();
        AppDelegate::installIntegrations();
        TOContactsModel peer;
        peer.contactId = kPeer;
        peer.nickName = QStringLiteral("Peer");
        TOSQDBContactsDataModel::sharedInstance().upDataToDataBaseWithContactsModel(peer);
    }

    // Makes fresh layout records around the same messages. The group test relies on this to lay
    // out one list of messages twice, once for each state of the setting.
    static QList<std::shared_ptr<TOMessageFrameModel>> records(const QList<std::shared_ptr<TOMessageModel>>& messages)
    {
        QList<std::shared_ptr<TOMessageFrameModel>> rows;
        for (const auto& m : messages)
            rows.append(std::make_shared<TOMessageFrameModel>(m));
        return rows;
    }

    // Shows the rows and saves one screenshot a screen height, top to bottom.
    static int shoot(Gallery* gallery, const QString& name)
    {
        // The table gets its size from the window, so the gallery must be on screen and settled
        // before the page height is read below.
        showInWindow(new RCDNavigationViewController(gallery));
        settle();
        TableView* table = gallery->tableView();
        const double page = Geometry::bounds(table).height();
        int pages = 0;
        // The last offset is clamped so that the final shot is a full page. With a content of 2000
        // and a page of 800 the offsets are 0, 800 and 1200, three shots. Content shorter than a
        // page gives one shot at 0, and empty content gives none.
        for (double y = 0; y < table->contentSize().height(); y += page) {
            table->setContentOffset(QPointF(0, std::min(y, std::max(0.0, table->contentSize().height() - page))));
            settle();
            // Shots are numbered from 1, and the count doubles as the return value.
            screenshot(QStringLiteral("%1-%2").arg(name).arg(++pages));
        }
        return pages;
    }
};

TEST_F(BubbleGallery, OneToOneEveryKind)
{
    // One-to-one messages with names off. The whole list is first captured page by page, then
    // single rows are scrolled into view and inspected.
    auto* gallery = new Gallery(records(everyKind(false)), false);
    shoot(gallery, QStringLiteral("chatdisplay-gallery-single"));
    // What a person sees in a row, by the rows of everyKind.
    using View = std::function<QWidget*(TOSingleChatCell*)>;
    // The views are picked by functions because table cells are reused: the widget for a row is
    // known only after the table has scrolled to it.
    const View text = [](TOSingleChatCell* c) { return c->contentButton->textLabel; };
    const View photo = [](TOSingleChatCell* c) { return c->contentButton->photoImageView; };
    const View notice = [](TOSingleChatCell* c) { return c->contentButton->redPacketReceiveMessageLabel; };
    struct Seen {
        int row;
        View view;
        QString words;  // empty: only that the view stands out
    };
    // A row may appear twice, as 14 does, to check two labels of one card. Rows that are missing
    // here, such as 9 or 31 to 35, are only drawn and captured.
    const Seen seen[] = {
        {0, text, QStringLiteral("how are you?")},
        {1, text, QStringLiteral("two hundred point limit")},
        {2, [](TOSingleChatCell* c) { return c->activityIndicatorView; }, QString()},
        {3, [](TOSingleChatCell* c) { return c->statusImageView; }, QString()},
        {4, [](TOSingleChatCell* c) { return c->readLabel; }, QStringLiteral("已读")},
        {5, [](TOSingleChatCell* c) { return c->contentButton->translateTextLabel; }, QStringLiteral("Hello")},
        {6, photo, QString()},
        {7, photo, QString()},
        {8, [](TOSingleChatCell* c) { return c->contentButton->secondsLabel; }, QStringLiteral("7")},
        {10, [](TOSingleChatCell* c) { return c->contentButton->congratulationsLabel; }, QStringLiteral("恭喜发财，大吉大利")},
        {11, [](TOSingleChatCell* c) { return c->contentButton->lookUpRedPacketLabel; }, QStringLiteral("查看详情")},
        {12, [](TOSingleChatCell* c) { return c->contentButton->transferMoneyLabel; }, QStringLiteral("¥12.50")},
        {13, [](TOSingleChatCell* c) { return c->contentButton->transferMessageLabel; }, QStringLiteral("已收钱")},
        {14, [](TOSingleChatCell* c) { return c->contentButton->nameCardNicknameLabel; }, QStringLiteral("Ann")},
        {14, [](TOSingleChatCell* c) { return c->contentButton->nameCardIdLabel; }, QStringLiteral("ID:4711")},
        {15, [](TOSingleChatCell* c) { return c->contentButton->positionAddressLabel; }, QStringLiteral("1 Harbour Road")},
        {16, photo, QString()},
        {17, [](TOSingleChatCell* c) { return c->contentButton->EnjoImageView; }, QString()},
        {18, text, QStringLiteral("sticker text")},
        {19, photo, QString()},
        {20, photo, QString()},
        {21, notice, QStringLiteral("Ann加入群组")},
        {25, notice, QStringLiteral("红包过期")},
        {26, notice, QStringLiteral("被抢光")},
        {27, notice, QStringLiteral("Ann撤回了一条消息")},
        {28, notice, QStringLiteral("您撤回了一条消息")},
        {29, notice, QStringLiteral("您发起了语音通话")},
        {30, notice, QStringLiteral("对方结束了语音通话")},
    };
    TableView* table = gallery->tableView();
    for (const Seen& s : seen) {
        SCOPED_TRACE(s.row);
        // Scrolling without animation puts the row in the middle at once, so that after settling
        // the table has a live cell for it and the cell's pixels can be read from the screen.
        table->scrollToRowAtIndexPath(IndexPath::forRow(s.row, 0), TableViewScrollPosition::Middle, false);
        settle();
        auto* cell = dynamic_cast<TOSingleChatCell*>(table->cellForRowAtIndexPath(IndexPath::forRow(s.row, 0)));
        // Null covers both a row without a cell and a cell of another class; stopping here keeps
        // the picker from following a null pointer.
        ASSERT_NE(cell, nullptr);
        QWidget* view = s.view(cell);
        ASSERT_TRUE(isShown(view));
        if (!s.words.isEmpty()) {
            // A part of the text is enough, since the first two rows hold emoji codes around the
            // words looked for.
            EXPECT_TRUE(textOf(view).contains(s.words)) << textOf(view).toStdString();
        }
        // A notice's white words on its faint pill are light marks, found at a lower threshold.
        EXPECT_GE(testsupport::checkPixels(testsupport::screenArea(view), view == cell->contentButton->redPacketReceiveMessageLabel ? 24 : testsupport::kClearlyDifferent).differing, 8);
    }

    // The time pill and the notice pill are black at 10 % over the chat's grey, their words white.
    table->scrollToRowAtIndexPath(IndexPath::forRow(27, 0), TableViewScrollPosition::Middle, false);
    settle();
    auto* recall = dynamic_cast<TOSingleChatCell*>(table->cellForRowAtIndexPath(IndexPath::forRow(27, 0)));
    ASSERT_NE(recall, nullptr);
    ASSERT_TRUE(isShown(recall->timeLabel));
    const QColor tenPercent(212, 212, 212);  // 235 × 0.9
    // The casts give both list entries one type, without which the braced list could not be
    // deduced.
    for (QWidget* pill : {static_cast<QWidget*>(recall->timeLabel), static_cast<QWidget*>(recall->contentButton->redPacketReceiveMessageLabel)}) {
        const QRectF area = testsupport::screenArea(pill);
        // Sampled four points in from the left edge at half height. The notice pill has 15 points
        // free on each side of its words, so the pixel there is fill and not text.
        const QColor fill = testsupport::colourAt(QPointF(area.x() + 4, area.center().y()));
        EXPECT_NEAR(fill.red(), tenPercent.red(), 3) << pill->objectName().toStdString() << " " << fill.name().toStdString();
        EXPECT_NEAR(fill.green(), tenPercent.green(), 3) << pill->objectName().toStdString();
        // The fill alone would also pass for a pill without words, so some nearly white pixels are
        // required too.
        EXPECT_GE(testsupport::pixelsNear(area, Qt::white, 12).pixels, 8) << pill->objectName().toStdString();
    }

    // The red-packet icon sits inside a notice pill's left edge, under the pill, whose width is
    // its text's and 30 more.
    for (int row : {25, 26}) {
        SCOPED_TRACE(row);
        table->scrollToRowAtIndexPath(IndexPath::forRow(row, 0), TableViewScrollPosition::Middle, false);
        settle();
        auto* cell = dynamic_cast<TOSingleChatCell*>(table->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
        ASSERT_NE(cell, nullptr);
        // Fetched again for each row, as the table may show it in another cell.
        Label* pill = cell->contentButton->redPacketReceiveMessageLabel;
        ImageView* icon = cell->contentButton->redPacketReceiveImgView;
        ASSERT_TRUE(isShown(icon));
        // Measured as the layout is expected to do it, in the 11-point system font and rounded to
        // a whole point; an unrounded width would miss the exact frame comparison below.
        const double w = std::nearbyint(Fonts::boundingSize(pill->text(), Fonts::systemFont(11), 0).width());
        const double W = Screen::bounds().width();
        // On a screen 375 wide, a text of 60 gives a pill of 90 that starts at 142.5, and its icon
        // then starts at 149.5.
        EXPECT_EQ(Geometry::frame(pill), QRectF((W - w - 30) / 2, 2, w + 30, 20)) << pill->text().toStdString();
        EXPECT_EQ(Geometry::frame(icon), QRectF(Geometry::frame(pill).x() + 7, 5, 10, 14));
        // Qt paints siblings in the order of the child list, so a lower index means further back.
        const QObjectList order = pill->parent()->children();
        EXPECT_LT(order.indexOf(icon), order.indexOf(pill)) << "the pill lies over the icon";
    }
    screenshot(QStringLiteral("chatdisplay-notice-icons"));

    // The place card is white up to its rounded corners: nothing dark shows at its top corners.
    table->scrollToRowAtIndexPath(IndexPath::forRow(15, 0), TableViewScrollPosition::Middle, false);
    settle();
    auto* place = dynamic_cast<TOSingleChatCell*>(table->cellForRowAtIndexPath(IndexPath::forRow(15, 0)));
    ASSERT_NE(place, nullptr);
    // Until its map snapshot loads, the card shows the placeholder picture.
    EXPECT_TRUE(place->contentButton->positionImgView->image() == Images::named(QStringLiteral("my_placeholder_image")));
    QWidget* card = place->contentButton->positionBgView;
    // The address spans the card's top on white, its 60-point foot left to the snapshot.
    Label* address = place->contentButton->positionAddressLabel;
    // The frame is compared with the card's own bounds, so the check keeps to the 60-point foot
    // and not to a fixed card size.
    const QRectF cardBounds = Geometry::bounds(card);
    EXPECT_EQ(Geometry::frame(address), QRectF(0, 0, cardBounds.width(), cardBounds.height() - 60));
    const QRectF addressArea = testsupport::screenArea(address);
    // The sample sits two points inside the bottom right corner of the label, away from the words,
    // so it shows the background.
    EXPECT_EQ(testsupport::colourAt(QPointF(addressArea.right() - 2, addressArea.bottom() - 2)), QColor(Qt::white));
    const QRectF area = Geometry::convertRect(Geometry::bounds(card), card, nullptr);
    const QImage shot = Screen::main().screenshot().convertToFormat(QImage::Format_RGB32);
    // The corners are in points and the picture is in pixels: at a ratio of 2, a corner 0.5 points
    // in is one pixel in.
    const double scale = shot.devicePixelRatio();
    // The right corner goes a full point inwards because the right edge of the rectangle is
    // already the first point outside it.
    for (const QPointF& corner : {area.topLeft() + QPointF(0.5, 0.5), area.topRight() + QPointF(-1, 0.5)}) {
        const QColor c = shot.pixelColor((corner * scale).toPoint());
        // The limit lets both white and the chat's grey of 235 through, so the rounded cut may
        // show either; a dark backing falls below it.
        EXPECT_GT(qGray(c.rgb()), 150) << corner.x() << "," << corner.y() << " " << c.name().toStdString();
    }
}

TEST_F(BubbleGallery, LongTextsShowWholeFromTheirFirstToTheirLastLine)
{
    // A text of 64 KB with an emoji in every sentence from the peer, and one of 10 000 emoji of ours.
    QString longText;
    int sentences = 0;
    // Measured in UTF-8 bytes, not in characters: each Chinese character counts three. The loop
    // ends with the first sentence that reaches 65 536 bytes.
    while (longText.toUtf8().size() < 64 * 1024) {
        longText += QStringLiteral("Sentence %1 of a very long message [:smile], 一条很长的消息里的一句话。").arg(++sentences);
        // A line break after every twelfth sentence mixes hard breaks with wrapped lines.
        if (sentences % 12 == 0)
            longText += QLatin1Char('\n');
    }
    // Ends the text with words that are easy to find in the screenshot of its last lines.
    longText += QStringLiteral("THE END");
    QString emoji;
    // The two codes alternate, starting with the smile, so no emoji stands next to one of its own
    // kind.
    for (int i = 0; i < 10000; ++i)
        emoji += i % 2 ? QStringLiteral("[:joy]") : QStringLiteral("[:smile]");
    struct Case {
        QString content;
        bool own;
        const char* shot;
    };
    const Case cases[] = {{longText, false, "chatdisplay-long-text"}, {emoji, true, "chatdisplay-emoji-text"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        // Short rows before and after place the tall one at index 1 and show whether it runs into
        // its neighbours.
        auto rows = records({message(2, QStringLiteral("before [:smile]"), false), message(2, c.content, c.own),
                             message(2, QStringLiteral("after"), true)});
        // The reference stays good because rows holds the record for the whole pass, and the
        // gallery draws this same object.
        const TOMessageFrameModel& record = *rows.at(1);
        // Stops here if the text was laid out short, since the top and bottom views below are
        // meant to show different parts of it.
        ASSERT_GT(record.textFrame().height(), 2000);
        EXPECT_LE(record.textFrame().width(), 200);
        auto* gallery = new Gallery(rows, false);
        showInWindow(new RCDNavigationViewController(gallery));
        settle();
        TableView* table = gallery->tableView();
        const QRectF row = table->rectForRowAtIndexPath(IndexPath::forRow(1, 0));
        // The table must reserve exactly the height the record worked out, or the text would be
        // cut or leave a gap.
        EXPECT_DOUBLE_EQ(row.height(), record.cellHeight());
        // Its first lines, then its last.
        for (const bool bottom : {false, true}) {
            const double page = Geometry::bounds(table).height();
            // For the bottom view the row ends 40 points above the lower edge of the page. A row
            // ending at 5000 on a page of 800 gives an offset of 4240, so 5040 is the last point
            // in view.
            table->setContentOffset(QPointF(0, bottom ? row.bottom() - page + 40 : row.top()));
            settle();
            screenshot(QStringLiteral("%1-%2").arg(QLatin1String(c.shot), bottom ? QStringLiteral("bottom") : QStringLiteral("top")));
            auto* cell = dynamic_cast<TOSingleChatCell*>(table->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
            ASSERT_NE(cell, nullptr);
            auto* label = cell->contentButton->textLabel;
            ASSERT_TRUE(isShown(label));
            EXPECT_EQ(Geometry::frame(label), record.textFrame());
            // The label holds emoji as attributed text, so it is turned back into codes; equality
            // with the content proves that no sentence or emoji was lost on the way.
            EXPECT_EQ(MutableAttributedStringEmoji::getPlainStr(label->attributedText()), c.content);
            // Every line fits the bubble: nothing is cut off or left out at the end.
            EXPECT_FALSE(label->isTruncated());
            EXPECT_TRUE(standsOut(label, 200));
        }
    }
}

TEST_F(BubbleGallery, StackedCombiningMarksStayInTheirRow)
{
    // Letters each under 60 marks, above and below in turn, between two ordinary rows: the rows
    // around look as they do around an ordinary text, and the marks show in their own row.
    static const char16_t above[] = {0x0301, 0x0300, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307, 0x0308, 0x030A, 0x030C};
    // Taken for odd m, while the list above serves even m, so each letter carries 30 marks on
    // either side.
    static const char16_t below[] = {0x0323, 0x0324, 0x0325, 0x0326, 0x0327, 0x0328, 0x032D, 0x0330, 0x0331, 0x0332};
    QString marks;
    // The letters run from a to z and then a to d. The index i + m shifts the choice from letter
    // to letter: the first begins with above[0], below[1], above[2], the second with above[1],
    // below[2], above[3].
    for (int i = 0; i < 30; ++i) {
        marks += QChar(u'a' + i % 26);
        for (int m = 0; m < 60; ++m)
            marks += QChar(m % 2 ? below[(i + m) % 10] : above[(i + m) % 10]);
    }
    // One picture for each row, in table order, so that rows can be compared without regard to
    // where they lay on the screen.
    struct Shot {
        QImage rows[3];
    };
    // Hides the fixture's shoot inside this test: it draws three rows with the given text in the
    // middle and cuts the table's picture into them.
    auto shoot = [this](const QString& middle, const QString& name) {
        auto rows = records({message(2, QStringLiteral("before [:smile]"), true), message(2, middle, false),
                             message(2, QStringLiteral("after"), true)});
        auto* gallery = new Gallery(rows, false);
        showInWindow(new RCDNavigationViewController(gallery));
        settle();
        screenshot(name);
        TableView* table = gallery->tableView();
        // Grabs the table widget itself, so the navigation bar does not shift the row positions.
        const QImage whole = table->grab().toImage();
        const double ratio = whole.devicePixelRatio();
        Shot shot;
        for (int r = 0; r < 3; ++r) {
            // Row rectangles are in content coordinates; taking off the scroll offset turns them
            // into positions within the grabbed picture.
            const QRectF row = table->rectForRowAtIndexPath(IndexPath::forRow(r, 0)).translated(-table->contentOffset());
            // The copy works in device pixels, so position and size are both scaled; at a ratio of
            // 2 a row of 60 points is 120 pixels high.
            shot.rows[r] = whole.copy(QRectF(row.topLeft() * ratio, row.size() * ratio).toRect());
        }
        // Clears the screen so that the second drawing starts from the same state as the first;
        // the comparison is exact to the pixel.
        resetScreen();
        return shot;
    };
    // The reference drawing: the same neighbours around a text without marks.
    const Shot plain = shoot(QStringLiteral("abc"), QStringLiteral("chatdisplay-marks-plain"));
    const Shot stacked = shoot(marks, QStringLiteral("chatdisplay-marks-stacked"));
    // A mark that spilled out of the middle row would change pixels in one of its neighbours, and
    // the equality would fail.
    EXPECT_EQ(stacked.rows[0], plain.rows[0]) << "the row above";
    EXPECT_EQ(stacked.rows[2], plain.rows[2]) << "the row below";
    EXPECT_NE(stacked.rows[1].size(), QSize());
    // Counts the dark pixels of the middle row, each comparison adding 0 or 1. Without this check
    // the test would also pass if the marks were simply not drawn.
    int ink = 0;
    for (int y = 0; y < stacked.rows[1].height(); ++y)
        for (int x = 0; x < stacked.rows[1].width(); ++x)
            ink += qGray(stacked.rows[1].pixel(x, y)) < 100;
    EXPECT_GT(ink, 500) << "the marks are drawn";
}

TEST_F(BubbleGallery, GroupWithNamesShownAndHidden)
{
    // The same contact is "Peer" in the contact store and "Ann (member)" in the group, so the
    // label's text shows which of the two the bubble reads.
    TOContactsModel member;
    member.contactId = kPeer;
    member.nickName = QStringLiteral("Ann (member)");
    auto& groups = TOSQDBGroupDataModel::sharedInstance();
    // The group's member store is set up before a member is written to it.
    groups.initGroupMemberTabel(kGroup);
    groups.upDataToGroupMemberDataBaseWithContactModel(member, kGroup);
    TOGlobals::groupShowNameAddGroupIdWith(kGroup);
    // Rows 0 to 15, up to the place card; the notice lines start at row 21 and are left out.
    auto kinds = everyKind(true).mid(0, 16);
    // The peer's rows carry the member's name above their bubble exactly while the setting is on.
    const auto namesShown = [&](Gallery* gallery) {
        int shown = 0;
        int peers = 0;
        // Only cells now on screen are counted, which is why each caller first scrolls to the top
        // and settles.
        for (TableViewCell* c : gallery->tableView()->visibleCells()) {
            auto* cell = dynamic_cast<TOSingleChatCell*>(c);
            // Skips cells that have no record yet and our own messages.
            if (!cell || !cell->messageFrame() || cell->messageFrame()->message()->fromId != kPeer)
                continue;
            ++peers;
            // The label must also have an area, so one that is visible but laid out empty counts
            // as hidden.
            if (isShown(cell->nameLabel) && !Geometry::frame(cell->nameLabel).isEmpty()) {
                EXPECT_EQ(cell->nameLabel->text(), QStringLiteral("Ann (member)"));
                EXPECT_TRUE(standsOut(cell->nameLabel, 8));
                ++shown;
            }
        }
        // Without a peer row in view the result would be 0 of 0, and both comparisons below would
        // pass without testing anything.
        EXPECT_GT(peers, 0);
        return std::pair(shown, peers);
    };
    auto* named = new Gallery(records(kinds), true);
    shoot(named, QStringLiteral("chatdisplay-gallery-group-names"));
    // shoot leaves the table at its last page, so the count starts again from the top.
    named->tableView()->setContentOffset(QPointF());
    settle();
    const auto [withNames, peersWithNames] = namesShown(named);
    EXPECT_EQ(withNames, peersWithNames);
    // Takes the first gallery off the screen before the setting changes and the second one is
    // shown.
    resetScreen();

    // Turns the setting off for the second half, and leaves it off when the test ends.
    TOGlobals::groupShowNameDeleteGroupIdWith(kGroup);
    // The group screen hands every record to its cell with names allowed; the setting decides.
    auto* hidden = new Gallery(records(kinds), true);
    shoot(hidden, QStringLiteral("chatdisplay-gallery-group-nonames"));
    hidden->tableView()->setContentOffset(QPointF());
    settle();
    EXPECT_EQ(namesShown(hidden).first, 0);
}

TEST_F(BubbleGallery, StatusViewsFollowTheSendState)
{
    struct Case {
        bool isHide;
        int sendStatus;
        QString status;
        bool spinner;
        bool failedMark;
        QString readText;  // empty: hidden
    };
    // Read together, the cases give an order: isHide false shows the spinner even with sendStatus
    // 0; with isHide true, 0 shows the failed mark, 2 the spinner, and 1 the read label, whose
    // words follow the status. No case shows two of the three.
    const Case cases[] = {
        {false, 0, QStringLiteral("1"), true, false, QString()},
        {true, 0, QStringLiteral("1"), false, true, QString()},
        {true, 1, QStringLiteral("1"), false, false, QStringLiteral("未读")},
        {true, 1, QStringLiteral("2"), false, false, QStringLiteral("已读")},
        {true, 2, QStringLiteral("1"), true, false, QString()},
    };
    for (const Case& c : cases) {
        auto m = message(2, QStringLiteral("x"), true);
        m->isHide = c.isHide;
        m->sendStatus = c.sendStatus;
        m->status = c.status;
        // A new cell for each case, so no state is carried over. It is never put on screen, which
        // is why the checks use isHidden, a flag of the widget itself, and not its visibility.
        TOSingleChatCell cell;
        cell.setMessageFrame(std::make_shared<TOMessageFrameModel>(m));
        EXPECT_EQ(cell.activityIndicatorView->isAnimating(), c.spinner) << c.sendStatus;
        // The failed mark shows the exclamation picture; otherwise it shows nothing.
        EXPECT_EQ(!cell.statusImageView->isHidden() && !cell.statusImageView->image().isNull(), c.failedMark)
            << c.sendStatus;
        // Both sides are negated so that they say the same thing: the label is there exactly when
        // words are expected.
        EXPECT_EQ(!cell.readLabel->isHidden(), !c.readText.isEmpty()) << c.sendStatus;
        if (!c.readText.isEmpty()) {
            EXPECT_EQ(cell.readLabel->text(), c.readText);
        }
    }
    // In a group a sent message has no read label.
    auto g = message(2, QStringLiteral("x"), true, true);
    TOSingleChatCell cell;
    cell.setMessageFrame(std::make_shared<TOMessageFrameModel>(g));
    EXPECT_TRUE(cell.readLabel->isHidden());
}

TEST_F(BubbleGallery, AvatarPlaceholderOnlyForOwnMessages)
{
    // Own: the placeholder while the user has no picture; the peer (a friend without a picture)
    // and a group member whose message carries no avatar address: no picture at all.
    const struct {
        bool own;
        bool group;
        bool picture;
    } cases[] = {{true, false, true}, {true, true, true}, {false, false, false}, {false, true, false}};
    // The four cases are every pairing of own and group, and the picture follows own alone.
    for (const auto& c : cases) {
        TOSingleChatCell cell;
        cell.setMessageFrame(std::make_shared<TOMessageFrameModel>(message(2, QStringLiteral("x"), c.own, c.group)));
        EXPECT_EQ(!cell.iconImageView->image().isNull(), c.picture) << c.own << c.group;
    }
}

TEST_F(BubbleGallery, ANewContentButtonShowsNothingAndItsWaveFollowsPlayback)
{
    TOMessageContentButton button;
    // The list spans the whole set of bubble kinds; a group left visible at the start would show
    // through in messages of another kind. The casts bring the labels and image views to the type
    // of the plain widgets.
    for (QWidget* group : {static_cast<QWidget*>(button.textLabel), static_cast<QWidget*>(button.translateTextLabel),
                           static_cast<QWidget*>(button.photoImageView), static_cast<QWidget*>(button.EnjoImageView),
                           button.voiceBgView, button.redPacketBgView, button.transferBgView,
                           button.redPacketReceiveView, button.nameCardBgView, button.positionBgView}) {
        EXPECT_TRUE(group->isHidden()) << group->metaObject()->className();
    }
    EXPECT_FALSE(button.redPacketReceiveImgView->isHidden()) << "the notice's red-packet icon starts shown";
    // Compared through the same lookup as the button is expected to use, so the test holds in any
    // language.
    EXPECT_EQ(button.redPacketAppInfoLabel->text(), AppLocalizedString(QStringLiteral("Brisel红包")));
    EXPECT_EQ(button.transferAppInfoLabel->text(), AppLocalizedString(QStringLiteral("Brisel转账")));
    EXPECT_EQ(button.nameCardInfoLabel->text(), AppLocalizedString(QStringLiteral("个人名片")));

    // The wave's frames, as a voice bubble gives them.
    QImage frame(20, 20, QImage::Format_ARGB32);
    frame.fill(Qt::gray);
    button.voiceImageView->setAnimationImages({frame, frame, frame});
    // The wave goes through three states: hidden once playing is asked for, shown and moving once
    // the sound runs, and shown but still after the stop.
    button.beginPlayVoice();
    EXPECT_TRUE(button.voiceImageView->isHidden());
    button.didPlayVoice();
    EXPECT_FALSE(button.voiceImageView->isHidden());
    EXPECT_TRUE(button.voiceImageView->isAnimating());
    button.stopPlayVoice();
    EXPECT_FALSE(button.voiceImageView->isAnimating());
    EXPECT_FALSE(button.voiceImageView->isHidden());
}

// A bubble reads its friend's picture from the store at every draw: a friend whose stored
// picture changed shows the new one the next time the row is drawn.
TEST_F(BubbleGallery, AFriendsPictureIsReadFromTheStoreAtEveryDraw)
{
    // Writes the same contact id each time, so a second call replaces the friend's row and does
    // not add another.
    auto friendWith = [](const QString& head) {
        TOContactsModel peer;
        peer.contactId = kPeer;
        peer.nickName = QStringLiteral("Ann");
        peer.headUrl = head;
        TOSQDBContactsDataModel::sharedInstance().upDataToDataBaseWithContactsModel(peer);
    };
    // Only the address given to the image view is compared, so the picture need not exist or load.
    friendWith(QStringLiteral("http://127.0.0.1:1/ann-1.png"));
    TOSingleChatCell cell;
    const auto hello = message(1, QStringLiteral("hello"), false);
    cell.setMessageFrame(std::make_shared<TOMessageFrameModel>(hello));
    EXPECT_EQ(cell.iconImageView->imageURL(), QUrl(QStringLiteral("http://127.0.0.1:1/ann-1.png")));
    friendWith(QStringLiteral("http://127.0.0.1:1/ann-2.png"));
    // The message is the same object as before; only the store has changed, so the new address can
    // have come from nowhere else.
    cell.setMessageFrame(std::make_shared<TOMessageFrameModel>(hello));
    EXPECT_EQ(cell.iconImageView->imageURL(), QUrl(QStringLiteral("http://127.0.0.1:1/ann-2.png")));
}

// Each draw reads the friend's row again: a name changed in the store shows at the next draw.
TEST_F(BubbleGallery, EachDrawReadsTheFriendFromTheStore)
{
    TOSingleChatCell cell;
    // Draws into the same cell each time with a new record, and returns the notice line. The
    // content names nobody, so the name in the text has to come from the store.
    const auto draw = [&] {
        cell.setMessageFrame(std::make_shared<TOMessageFrameModel>(message(19, QStringLiteral("{}"), false)));
        return cell.contentButton->redPacketReceiveMessageLabel->text();
    };
    EXPECT_EQ(draw(), QStringLiteral("Peer领取了你的红包"));
    TOContactsModel renamed;
    renamed.contactId = kPeer;
    renamed.nickName = QStringLiteral("Paula");
    TOSQDBContactsDataModel::sharedInstance().upDataToDataBaseWithContactsModel(renamed);
    EXPECT_EQ(draw(), QStringLiteral("Paula领取了你的红包"));
}

TEST_F(BubbleGallery, NoticeTextsAndCards)
{
    struct Case {
        int type;
        QString content;
        bool own;
        QString text;
    };
    // Traces worth knowing: content that is no JSON, as for type 9, leaves out the name and keeps
    // the sentence. For type 24 the message is a time in milliseconds, 125000 being 125 seconds,
    // so 2 minutes 5 seconds. A recall of our own says 您 even when a name is given. For type 19 a
    // userId equal to the peer turns the sentence round: we took the peer's packet, not the peer
    // ours.
    const Case cases[] = {
        {8, QStringLiteral("{\"name\":\"Ann\"}"), false, QStringLiteral("Ann加入群组")},
        {9, QStringLiteral("nonsense"), false, QStringLiteral("退出群组")},
        {24, QStringLiteral("{\"msg\":\"125000\"}"), false, QStringLiteral("红包2分5秒被抢光")},
        {32, QStringLiteral("{\"name\":\"Ann\"}"), true, QStringLiteral("您撤回了一条消息")},
        {32, QStringLiteral("{\"name\":\"Ann\"}"), false, QStringLiteral("Ann撤回了一条消息")},
        {42, QStringLiteral("0"), false, QStringLiteral("对方取消了语音通话")},
        {43, QStringLiteral("3"), true, QStringLiteral("你正在语音 无法接受新的语音")},
        {45, QStringLiteral("7"), false, QString()},
        {19, QStringLiteral("{\"userId\":\"") + kPeer + QStringLiteral("\"}"), false, QStringLiteral("你领取了Peer的红包")},
        {19, QStringLiteral("{}"), false, QStringLiteral("Peer领取了你的红包")},
    };
    for (const Case& c : cases) {
        TOSingleChatCell cell;
        cell.setMessageFrame(std::make_shared<TOMessageFrameModel>(message(c.type, c.content, c.own)));
        EXPECT_EQ(cell.contentButton->redPacketReceiveMessageLabel->text(), c.text) << c.type;
        // A notice belongs to neither side, so the avatar is hidden whoever sent it.
        EXPECT_TRUE(cell.iconImageView->isHidden()) << c.type;
        // Every notice line shows its pill; one without words (an unknown call code) is the bare
        // pill, 30 points wide and centred.
        testsupport::pump(20);
        Label* pill = cell.contentButton->redPacketReceiveMessageLabel;
        EXPECT_FALSE(pill->isHidden()) << c.type;
        if (c.text.isEmpty()) {
            // Exact, as the pill is its text's width and 30 more, and an empty text adds nothing.
            EXPECT_EQ(Geometry::frame(pill).width(), 30) << c.type;
            EXPECT_EQ(Geometry::frame(pill).x(), (Screen::bounds().width() - 30) / 2) << c.type;
        }
    }
    // This one cell is used for all the amounts below, so each new record must also replace the
    // amount of the one before it.
    TOSingleChatCell transfer;
    transfer.setMessageFrame(std::make_shared<TOMessageFrameModel>(
        message(18, QStringLiteral("{\"msg\":\"Lunch\",\"amount\":\"12.5\"}"), false)));
    EXPECT_EQ(transfer.contentButton->transferMoneyLabel->text(), QStringLiteral("¥12.50"));
    EXPECT_EQ(Geometry::frame(transfer.contentButton->transferMessageLabel).x(), 55);
    // Any number shows as yuan with two decimals, whatever its sign, decimals or digits; what is
    // no number, and numbers no card line holds (10^13 and more), show as invalid.
    const QString invalid = QStringLiteral("金额无效");
    // The amount is raw JSON, so quotes inside the C string decide between text and number. Blanks
    // around a number are dropped, 12.345 is rounded to 12.35 and 0.001 to 0.00. The words inf and
    // nan need their own cases because Qt's text conversion accepts them as numbers. 1e999 is
    // beyond the range of a double, and a boolean, null, list or object is no amount at all.
    const struct {
        const char* amount;  // as the content's JSON writes it
        QString shown;
    } amounts[] = {
        {"\"12.5\"", QStringLiteral("¥12.50")}, {"12.5", QStringLiteral("¥12.50")}, {"\"0.01\"", QStringLiteral("¥0.01")},
        {"0.29", QStringLiteral("¥0.29")}, {"100000", QStringLiteral("¥100000.00")}, {"\" 8 \"", QStringLiteral("¥8.00")},
        {"\"999999999.99\"", QStringLiteral("¥999999999.99")}, {"999999999.99", QStringLiteral("¥999999999.99")},
        {"\"1000000000\"", QStringLiteral("¥1000000000.00")}, {"1000000000", QStringLiteral("¥1000000000.00")},
        {"9999999999999.99", QStringLiteral("¥9999999999999.99")}, {"\"10000000000000\"", invalid},
        {"1e308", invalid}, {"\"1e308\"", invalid}, {"1e999", invalid}, {"\"1e3\"", QStringLiteral("¥1000.00")},
        {"\"12.345\"", QStringLiteral("¥12.35")}, {"12.345", QStringLiteral("¥12.35")}, {"0.001", QStringLiteral("¥0.00")},
        {"0", QStringLiteral("¥0.00")}, {"\"0.00\"", QStringLiteral("¥0.00")}, {"\"-20\"", QStringLiteral("¥-20.00")},
        {"-3.5", QStringLiteral("¥-3.50")}, {"\"12.\"", QStringLiteral("¥12.00")}, {"\".5\"", QStringLiteral("¥0.50")},
        {"\"inf\"", invalid}, {"\"nan\"", invalid}, {"\"abc\"", invalid}, {"\"12元\"", invalid}, {"\"\"", invalid},
        {"true", invalid}, {"null", invalid}, {"[1]", invalid}, {"{}", invalid},
    };
    for (const auto& a : amounts) {
        // The amount is put into the content unquoted, so that the table alone decides its JSON
        // type.
        transfer.setMessageFrame(std::make_shared<TOMessageFrameModel>(
            message(18, QStringLiteral("{\"msg\":\"Lunch\",\"amount\":%1}").arg(QLatin1String(a.amount)), false)));
        EXPECT_EQ(transfer.contentButton->transferMoneyLabel->text(), a.shown) << a.amount;
    }
    // Here the field is missing altogether, which must end in the same words as an unreadable
    // value.
    transfer.setMessageFrame(std::make_shared<TOMessageFrameModel>(message(20, QStringLiteral("{\"transId\":\"1\"}"), false)));
    EXPECT_EQ(transfer.contentButton->transferMoneyLabel->text(), invalid) << "no amount at all";
    // Draws a normal, an invalid and a negative amount as full rows, to be judged by eye in the
    // screenshot.
    shoot(new Gallery(records({message(18, QStringLiteral("{\"msg\":\"Lunch\",\"amount\":\"12.5\"}"), false),
                               message(18, QStringLiteral("{\"msg\":\"Lunch\",\"amount\":1e308}"), false),
                               message(18, QStringLiteral("{\"msg\":\"Rent\",\"amount\":\"-20\"}"), true)}),
                      false),
          QStringLiteral("chatdisplay-transfer-amounts"));
    TOSingleChatCell card;
    // The id is a JSON number here, while the gallery's name card has it as a string; both must
    // appear after "ID:".
    card.setMessageFrame(std::make_shared<TOMessageFrameModel>(message(28, QStringLiteral("{\"contactId\":7}"), true)));
    EXPECT_EQ(card.contentButton->nameCardIdLabel->text(), QStringLiteral("ID:7"));
    EXPECT_EQ(Geometry::frame(card.contentButton->nameCardNicknameLabel).x(), 57);
}

// Red-packet and transfer cards point at their sender: the tail on the right of an own card,
// on the left of another's, and the two pictures differ.
TEST_F(BubbleGallery, CardsPointAtTheirSender)
{
    struct Case {
        int type;
        const char* content;
        bool own;
    };
    const Case cases[] = {{17, "{\"msg\":\"gift\"}", true},
                          {17, "{\"msg\":\"gift\"}", false},
                          {18, "{\"msg\":\"Lunch\",\"amount\":\"12.5\"}", true},
                          {18, "{\"msg\":\"Lunch\",\"amount\":\"12.5\"}", false}};
    QImage own;
    QImage others;
    for (const Case& c : cases) {
        // The trace number joins type and side: 171 is an own red packet, 180 another's transfer.
        SCOPED_TRACE(c.type * 10 + c.own);
        TOSingleChatCell cell;
        cell.setMessageFrame(std::make_shared<TOMessageFrameModel>(message(c.type, QString::fromUtf8(c.content), c.own)));
        ImageView* background = c.type == 17 ? cell.contentButton->redPacketImgView : cell.contentButton->transferImgView;
        ASSERT_TRUE(background);
        const QImage image = background->image();
        // Stops before the scale and the pixel reads, which mean nothing on an empty picture.
        ASSERT_FALSE(image.isNull());
        // The tail's tip touches the sender's edge 14 points down, and only there; the card's
        // body reaches the other edge.
        const double scale = image.width() / 220.0;
        // The card is 220 points wide, so a picture of 440 pixels has a scale of 2. The columns
        // checked are then 1 and 438, half a point in from either edge, at heights 28 and 80.
        const int left = int(0.5 * scale);
        const int right = image.width() - 1 - int(0.5 * scale);
        const int tailX = c.own ? right : left;
        const int bodyX = c.own ? left : right;
        EXPECT_GT(qAlpha(image.pixel(tailX, int(14 * scale))), 128);
        // Further down on the tail's side the picture must be fully clear: the body starts further
        // in, and only the tip reaches this column.
        EXPECT_EQ(qAlpha(image.pixel(tailX, int(40 * scale))), 0);
        EXPECT_GT(qAlpha(image.pixel(bodyX, int(40 * scale))), 128);
        (c.own ? own : others) = image;
    }
    EXPECT_NE(own, others);
}

TEST_F(BubbleGallery, PicturesComeOnlyFromWebAddresses)
{
    TOSingleChatCell cell;
    // The image view must be left without any address, not merely fail to load the file.
    cell.setMessageFrame(std::make_shared<TOMessageFrameModel>(message(3, QStringLiteral("file:///etc/passwd"), false)));
    EXPECT_TRUE(cell.contentButton->photoImageView->imageURL().isEmpty());
    // The same cell then takes a web address, which shows that the first result came from the
    // scheme and not from a cell that ignores pictures.
    cell.setMessageFrame(std::make_shared<TOMessageFrameModel>(message(3, QStringLiteral("https://127.0.0.1:1/p.png"), false)));
    EXPECT_EQ(cell.contentButton->photoImageView->imageURL().scheme(), QStringLiteral("https"));
}

TEST_F(BubbleGallery, StickerWithoutAnswerShowsTheErrorPicture)
{
    TOSingleChatCell cell;
    // The codes are a string that itself holds a JSON list, unlike the real list used further
    // down; both have to be understood.
    cell.setMessageFrame(std::make_shared<TOMessageFrameModel>(
        message(34, QStringLiteral("{\"msgCodes\":\"[[\\\"s1\\\"]]\"}"), false)));
    // The picture arrives later than the call that sets the record, so the test has to wait for
    // it.
    EXPECT_TRUE(waitUntil([&] { return !cell.contentButton->EnjoImageView->image().isNull(); }));
    EXPECT_EQ(cell.contentButton->EnjoImageView->image().size(), Images::named(QStringLiteral("sticker_error")).size());

    // Answers each request with one green sticker that carries the first code asked for. value(0)
    // yields an empty string for an empty list, where an index would fail.
    StickerCenter::sharedCenter().setCatalogue([](const QStringList& codes, int) {
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(Qt::green);
        return StickerCenter::Stickers{{codes.value(0), image, QStringLiteral("wave")}};
    });
    TOSingleChatCell found;
    found.setMessageFrame(std::make_shared<TOMessageFrameModel>(message(34, QStringLiteral("{\"msgCodes\":[[\"s9\"]]}"), false)));
    // The code comes back with the answer, so seeing it in the button shows that the answer
    // reached this cell.
    EXPECT_TRUE(waitUntil([&] { return found.contentButton->emoji.code == QLatin1String("s9"); }));
    // The sticker's caption ends up in the text label, though the message itself carried no text.
    EXPECT_EQ(found.contentButton->textLabel->text(), QStringLiteral("wave"));
    // The centre is shared by the whole process, so the catalogue is removed or later tests would
    // be served green stickers.
    StickerCenter::sharedCenter().setCatalogue({});
}

TEST_F(BubbleGallery, ReusedCellKeepsNothingOfItsLastMessage)
{
    TOSingleChatCell cell;
    cell.setMessageFrame(std::make_shared<TOMessageFrameModel>(message(17, QStringLiteral("{\"msg\":\"gift\"}"), false)));
    EXPECT_FALSE(cell.contentButton->redPacketBgView->isHidden());
    // A QPointer turns null when its object is destroyed, which is how the test can tell that the
    // old button is really gone and not just hidden.
    const QPointer<TOMessageContentButton> old = cell.contentButton;
    // Called by hand because no table is involved here; it stands between the two messages as it
    // does when a row is recycled.
    cell.prepareForReuse();
    cell.setMessageFrame(std::make_shared<TOMessageFrameModel>(message(2, QStringLiteral("plain"), true)));
    // Objects released with deleteLater live until their deferred event is handled. The test does
    // not return to the event loop, so those events are sent here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(cell.contentButton->redPacketBgView->isHidden());
    // Searches by object name for covers that a card would have left among the button's children.
    EXPECT_TRUE(cell.contentButton->findChildren<QWidget*>(QStringLiteral("cardCover")).isEmpty());
    EXPECT_FALSE(cell.contentButton->textLabel->isHidden());
    EXPECT_EQ(cell.contentButton->textLabel->text(), QStringLiteral("plain"));
    // The path of a voice belongs to the cell and not to its button, so replacing the button alone
    // would not clear it.
    EXPECT_TRUE(cell.voicePath.isEmpty());
}

}  // namespace

namespace {

TEST(VoicePlayback, AVoicePlaysAtFullVolume)
{
    TOAudioPlayer& player = TOAudioPlayer::sharedInstance();
    // 800 sixteen-bit samples of silence: the content does not matter, as only the player's volume
    // is read.
    player.playVoiceWithVoiceData(AudioRecorder::wavFileWithPcm(QByteArray(1600, '\0')));
    // Stops the test if no player was made, before the next line follows the pointer.
    ASSERT_TRUE(player.player());
    EXPECT_DOUBLE_EQ(player.player()->volume(), 1.0);
    // The player is shared and outlives the test, so the sound must not be left running.
    player.stopPlayVoice();
}

}  // namespace
