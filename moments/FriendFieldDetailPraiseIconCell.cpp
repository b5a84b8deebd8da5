#include "moments/FriendFieldDetailPraiseIconCell.h"

#include "moments/BRFieldImages.h"
#include "platform/foundation/Values.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

FriendFieldDetailPraiseIconCell::FriendFieldDetailPraiseIconCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    Geometry::setBackgroundColor(this, QColor(243, 246, 247));
    const double w = Screen::bounds().width();
    auto* panel = new View(contentView());
    panel->setBackgroundColor(Qt::white);
    panel->setFrame(QRectF(0, 10, w, 69));
    m_praiseL = new Label(panel);
    m_praiseL->setObjectName(QStringLiteral("detailPraiseTitle"));
    m_praiseL->setFont(Fonts::systemFont(16));
    m_praiseL->setTextColor(QColor(51, 51, 51));
    // One line of the 16-point title; the strip under it keeps room for the 30-point avatars.
    Geometry::setFrame(m_praiseL, QRectF(10, 10, 120, 19));
    m_scrollView = new ScrollView(panel);
    m_scrollView->setObjectName(QStringLiteral("detailPraiseStrip"));
    // The white panel shows through: a scroll view paints no background of its own, and one
    // set on it would only mark it opaque (drawn black where nothing covers it).
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    const double stripTop = Geometry::frame(m_praiseL).bottom();
    Geometry::setFrame(m_scrollView, QRectF(10, stripTop, w - 10, 69 - 10 - stripTop));
}

FriendFieldDetailPraiseIconCell* FriendFieldDetailPraiseIconCell::cellWithTableView(TableView* tableView)
{
    const QString identifier = QStringLiteral("FriendFieldDetailPraiseIconCellId");
    if (tableView)
        if (auto* reused = dynamic_cast<FriendFieldDetailPraiseIconCell*>(tableView->dequeueReusableCell(identifier)))
            return reused;
    return new FriendFieldDetailPraiseIconCell(identifier);
}

void FriendFieldDetailPraiseIconCell::setField(const std::shared_ptr<BRFieldMessageModel>& field)
{
    m_field = field;
    const QList<BRFeedPraiseModel> praises = field ? field->imFeedPraises : QList<BRFeedPraiseModel>();
    m_praiseL->setText(QStringLiteral("赞 (%1)").arg(praises.size()));
    const auto old = m_scrollView->contentView()->findChildren<ImageView*>(Qt::FindDirectChildrenOnly);
    for (ImageView* view : old)
        view->deleteLater();
    const double stripHeight = Geometry::bounds(m_scrollView).height();
    for (int i = 0; i < praises.size(); ++i) {
        const BRFeedPraiseModel& praise = praises.at(i);
        auto* avatar = new ImageView(m_scrollView->contentView());
        avatar->setObjectName(QStringLiteral("detailPraiseAvatar%1").arg(i));
        avatar->setContentMode(ContentMode::ScaleAspectFill);
        avatar->setCornerRadius(15);
        avatar->setClipsToBounds(true);
        Geometry::setBackgroundColor(avatar, QColor(235, 235, 235));
        Geometry::setFrame(avatar, QRectF(40.0 * i, (stripHeight - 30) / 2, 30, 30));
        BRFieldImages::load(avatar, praise.userHeadUrl);
        avatar->setUserInteractionEnabled(true);
        const qint64 userId = Values::integerValue(praise.userId);
        Geometry::setTag(avatar, int(userId));
        new TapGesture(avatar, [this, userId](GestureRecognizer&) { toPersonnalInfo(userId); });
        avatar->show();
    }
    // Avatars beyond the width scroll into view.
    m_scrollView->setContentSize(QSizeF(qMax(40.0 * praises.size(), Geometry::bounds(m_scrollView).width()), stripHeight));
}

void FriendFieldDetailPraiseIconCell::toPersonnalInfo(qint64 userId)
{
    if (m_delegate)
        m_delegate->gotoPersonalDetailVcWithFieldMessageUserId(QString::number(userId));
}
