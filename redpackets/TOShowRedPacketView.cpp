/*
 * Builds the popup for a red packet message, fills it from that message and reports a tap on the
 * opening image to the delegate. The constructor makes the child views, and viewCreatWithModel
 * then parses the message into m_redPacketModel, which the tap hands over, so the fill has to come
 * before the tap. The coin fall runs apart from this: makeHBAnimationImg queues the coins, the
 * timer releases one per tick, and each finished fall puts its coin back in the queue.
 */
#include "redpackets/TOShowRedPacketView.h"

#include "app/AppLocalizedString.h"
#include "app/JSON.h"
#include "app/StringExtension.h"
#include "contacts/TOContactsModel.h"
#include "messaging/TOMessageModel.h"
#include "net/TOAccountModel.h"
#include "platform/foundation/Resources.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

// Twelve coins at one per 300 ms take 3600 ms to release, while a fall lasts 2000 ms. The first
// coin leaves at 300 ms and is back in the queue at about 2300 ms, before the twelfth has left, so
// the fall goes on without a gap.
constexpr int kCoinCount = 12;
constexpr int kCoinTickMs = 300;
constexpr int kCoinFallMs = 2000;

QImage popupPlaceholder()
{
    return Images::named(QStringLiteral("my_placeholder_image"));
}

}  // namespace

TOShowRedPacketView::TOShowRedPacketView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TOShowRedPacketView"));
    const QSizeF screen(Screen::kWidth, Screen::kHeight);
    Geometry::setFrame(this, QRectF(QPointF(0, 0), screen));
    Geometry::setBackgroundColor(this, QColor(0, 0, 0, 150));
    const double width = screen.width();
    const double panelWidth = width - 70;
    // Half of the 70 taken off the width, which centres the panel: on a 375 wide screen it runs
    // from 35 to 340.
    const double panelX = 35;
    m_hbBkgImgView = new ImageView(this);
    m_hbBkgImgView->setObjectName(QStringLiteral("hbBkgImgView"));
    Geometry::setBackgroundColor(m_hbBkgImgView, QColor(214, 84, 69));
    Geometry::setFrame(m_hbBkgImgView, QRectF(panelX, 110, panelWidth, 420));
    m_sendHBHeaderImgView = new ImageView(popupPlaceholder(), this);
    m_sendHBHeaderImgView->setObjectName(QStringLiteral("sendHBHeaderImgView"));
    Geometry::setFrame(m_sendHBHeaderImgView, QRectF((width - 60) / 2, 150, 60, 60));
    const auto makeLabel = [&](double y, double pt, const char* name) {
        auto* label = new Label(this);
        label->setObjectName(QLatin1String(name));
        label->setFont(Fonts::systemFont(pt));
        label->setTextColor(QColor(255, 226, 177));
        label->setTextAlignment(TextAlignment::Center);
        // The height follows the font size: the 17 point name is 27 high and ends at 247, just
        // above the next line at 248.
        Geometry::setFrame(label, QRectF(panelX + 10, y, panelWidth - 20, pt + 10));
        return label;
    };
    m_nameLabel = makeLabel(220, 17, "nameLabel");
    m_sendHBTITLELabel = makeLabel(248, 14, "sendHBTITLELabel");
    m_congratulationsLabel = makeLabel(295, 22, "congratulationsLabel");
    m_congratulationsLabel->setNumberOfLines(2);
    // The helper's frame is 32 high for 22 point text, enough for one line, so the two-line
    // greeting gets a taller one.
    Geometry::setFrame(m_congratulationsLabel, QRectF(panelX + 10, 285, panelWidth - 20, 64));
    m_hbView = new QWidget(this);
    Geometry::setFrame(m_hbView, QRectF((width - 100) / 2, 380, 100, 100));
    m_openHBImgView = new ImageTouchView(m_hbView);
    m_openHBImgView->setObjectName(QStringLiteral("openHBImgView"));
    Geometry::setFrame(m_openHBImgView, QRectF(0, 0, 100, 100));
    m_openHBImgView->setCircular(true);
    Geometry::setBackgroundColor(m_openHBImgView, QColor(235, 205, 154));
    auto* open = new Label(QStringLiteral("開"), m_openHBImgView);
    open->setFont(Fonts::boldSystemFont(40));
    open->setTextColor(QColor(60, 60, 60));
    open->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(open, QRectF(0, 0, 100, 100));
    // The character covers the whole image, so it must let touches through or the image below
    // would not get the tap.
    Geometry::setUserInteractionEnabled(open, false);
    m_cancelButton = new Button(ButtonType::Custom, this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setTitle(QStringLiteral("×"));
    m_cancelButton->setTitleColor(QColor(255, 226, 177));
    m_cancelButton->titleLabel()->setFont(Fonts::systemFont(28));
    Geometry::setFrame(m_cancelButton, QRectF(panelX + 5, 115, 40, 40));
    m_cancelButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapCancleButton(); }, this);
    m_timer.setInterval(kCoinTickMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { dropNextCoin(); });
    // Has to come last: it reads the opening image's frame and writes to the labels made above.
    awakeFromNib();
}

TOShowRedPacketView::~TOShowRedPacketView()
{
    timerInvalidate();
}

void TOShowRedPacketView::awakeFromNib()
{
    const QString gif = Resources::path(QStringLiteral("images/redpackets/openRedPacketBtnCoin.gif"));
    // Shares the opening image's parent and frame, so the animation appears exactly in its place.
    // It stays hidden until gifImgViewHidden(false).
    m_gifImgView = new GifView(Geometry::frame(m_openHBImgView), gif, m_hbView);
    m_gifImgView->setObjectName(QStringLiteral("gifImgView"));
    m_gifImgView->hide();
    m_sendHBHeaderImgView->setCircular(true);
    Geometry::setCornerRadius(m_hbBkgImgView, 4);
    m_openHBImgView->setDelegate(this);
    m_sendHBTITLELabel->setText(AppLocalizedString(QStringLiteral("发了一个红包")));
    m_nameLabel->setText(AppLocalizedString(QStringLiteral("用户")));
}

bool TOShowRedPacketView::isGroupIdUsable(const QString& groupId)
{
    // The pattern ends in \z because $ would also accept a trailing newline, as in "123\n". Empty
    // text, signs, letters and more than 20 digits are refused.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,20}\\z"));
    return digits.match(groupId).hasMatch();
}

void TOShowRedPacketView::viewCreatWithModel(const std::shared_ptr<TOMessageModel>& message)
{
    if (!message)
        return;
    // Content that does not parse to an object becomes an empty map, and the model is then built
    // from that.
    const QVariant parsed = JSON::objectFromJSONString(message->content);
    const QVariantMap content = parsed.toMap();
    m_redPacketModel = message->fromType == QLatin1String("2") ? TORedPacketModel::initWithGroupDic(content)
                                                                : TORedPacketModel::initWithDic(content);
    // Set after the model is built, since the assignment above replaces the whole model.
    m_redPacketModel.fromId = message->fromId;
    QString name;
    QString headUrl;
    // The user's own packets are settled first, from the account and without a store lookup, in
    // friend and group chats alike.
    if (message->fromId == StringExtension::acquireUserId()) {
        const TOAccountModel me = TOAccountModel::myself();
        m_redPacketModel.creatModelWithAccountModel(me);
        name = me.name;
        headUrl = me.headUrl;
    } else {
        std::shared_ptr<TOContactsModel> sender;
        // Type 1 looks in the friends store. Any other type looks in the group's member table, and
        // only when destId passes the digit check.
        if (message->fromType.toLongLong() == 1) {
            const auto rows = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(message->fromId);
            sender = rows.isEmpty() ? nullptr : rows.first();
        } else if (isGroupIdUsable(message->destId)) {
            const auto rows = TOSQDBGroupDataModel::sharedInstance().queryDataFromGroupMemberDataBaseWithGroupIdUid(message->destId,
                                                                                                                message->fromId);
            sender = rows.isEmpty() ? nullptr : rows.first();
        }
        // With no sender found, name and headUrl stay empty: the name label goes blank and the
        // placeholder avatar is shown.
        if (sender) {
            m_redPacketModel.creatModelWithContactModel(*sender);
            name = sender->markName.isEmpty() ? sender->nickName : sender->markName;
            headUrl = sender->headUrl;
        }
    }
    m_nameLabel->setText(name);
    if (headUrl.isEmpty())
        m_sendHBHeaderImgView->setImage(popupPlaceholder());
    else
        m_sendHBHeaderImgView->setImageWithURL(QUrl(headUrl), popupPlaceholder());
    m_congratulationsLabel->setText(m_redPacketModel.redpacketContent);
}

void TOShowRedPacketView::gifImgViewHidden(bool hidden)
{
    // A hidden image gets no taps, so the packet cannot be opened a second time from here while
    // the animation shows.
    m_openHBImgView->hide();
    m_gifImgView->setVisible(!hidden);
    if (!hidden && m_gifImgView->frameCount() == 0) {
        // Without the animation file the coin is drawn still.
        Geometry::setBackgroundColor(m_gifImgView, QColor(235, 205, 154));
        // Half the width makes the square a circle: 50 for the 100 wide frame.
        Geometry::setCornerRadius(m_gifImgView, Geometry::frame(m_gifImgView).width() / 2);
    }
}

void TOShowRedPacketView::imageTouchViewDidSelected(ImageTouchView*)
{
    // The delegate is a plain pointer that this view does not own, so it must outlive the view or
    // be reset. Without one the tap does nothing.
    if (m_delegate)
        m_delegate->openRedPacketWithModel(m_redPacketModel);
}

void TOShowRedPacketView::tapCancleButton()
{
    timerInvalidate();
    hide();
    setParent(nullptr);
    // This runs inside the cancel button's own event, so the deletion waits for the event loop;
    // deleting at once would destroy the button while it is still handling the tap.
    deleteLater();
}

void TOShowRedPacketView::makeHBAnimationImg()
{
    const double width = Geometry::bounds(this).width();
    QImage coin = Images::named(QStringLiteral("redPacket_coin"));
    for (int i = 0; i < kCoinCount; ++i) {
        auto* image = new ImageView(coin, this);
        if (coin.isNull()) {
            Geometry::setBackgroundColor(image, QColor(250, 200, 60));
            image->setCircular(true);
        }
        // Coins start just above the top edge, from -40 to 0, at a random x that may leave part of
        // a coin past the right edge.
        Geometry::setFrame(image, QRectF(QRandomGenerator::global()->bounded(width), -40, 40, 40));
        // Children added to a parent already on screen stay hidden until shown.
        image->show();
        // This list holds only the coins waiting to fall, while m_coins keeps every coin made. A
        // second call adds twelve more to both.
        m_hbImagesArray.append(image);
        m_coins.append(image);
    }
    m_timer.start();
}

void TOShowRedPacketView::dropNextCoin()
{
    // A coin deleted elsewhere leaves a null pointer in the queue; those at the front are dropped
    // first.
    while (!m_hbImagesArray.isEmpty() && !m_hbImagesArray.first())
        m_hbImagesArray.removeFirst();
    // The timer keeps running on an empty queue, because coins still in the air come back to it
    // when they land.
    if (m_hbImagesArray.isEmpty())
        return;
    QPointer<ImageView> image = m_hbImagesArray.takeFirst();
    const QRectF from = Geometry::frame(image);
    const double height = Geometry::bounds(this).height();
    QPointer<TOShowRedPacketView> self(this);
    // The coin drops straight down until its top meets the popup's bottom edge. Both callbacks may
    // run after the popup or the coin is gone, so they check guarded pointers first.
    Animation::animate(kCoinFallMs, [image, from, height] {
        if (image)
            Geometry::setFrame(image, QRectF(from.x(), height, from.width(), from.height()));
    }, [self, image](bool) {
        if (!self || !image)
            return;
        const double width = Geometry::bounds(self).width();
        // Gives a side from 20 to 39, so a returning coin differs in size from its first fall.
        const double side = 20 + QRandomGenerator::global()->bounded(20);
        Geometry::setFrame(image, QRectF(QRandomGenerator::global()->bounded(width), -30, side, side));
        self->m_hbImagesArray.append(image);
    });
}

void TOShowRedPacketView::timerInvalidate()
{
    // Stops new drops only. A coin already falling finishes, rejoins the queue and waits there
    // until the timer is started again.
    m_timer.stop();
}
