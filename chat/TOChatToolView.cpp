#include "chat/TOChatToolView.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/text/Label.h"

#include <cmath>

TOChatToolView::TOChatToolView(const QRectF& frame, QWidget* parent) : TOChatToolView(frame, 1, parent) {}

TOChatToolView::TOChatToolView(const QRectF& frame, int chatType, QWidget* parent) : View(frame, parent)
{
    setObjectName(QStringLiteral("chatToolView"));
    createSubViewsWithType(chatType);
}

QList<QPair<QString, QString>> TOChatToolView::itemsForChatType(int chatType)
{
    if (chatType == 1)
        return {{QStringLiteral("message_camera"), QStringLiteral("拍照")}, {QStringLiteral("message_xc"), QStringLiteral("相册")},
                {QStringLiteral("message_wz"), QStringLiteral("位置")},     {QStringLiteral("message_xsp"), QStringLiteral("小视频")},
                {QStringLiteral("message_yhjf"), QStringLiteral("阅后即焚")}, {QStringLiteral("message_yy"), QStringLiteral("语音通话")},
                {QStringLiteral("message_spth"), QStringLiteral("视频通话")}, {QStringLiteral("message_hb"), QStringLiteral("红包")}};
    return {{QStringLiteral("message_camera"), QStringLiteral("拍照")}, {QStringLiteral("message_xc"), QStringLiteral("相册")},
            {QStringLiteral("message_wz"), QStringLiteral("位置")},     {QStringLiteral("message_yhjf"), QStringLiteral("阅后即焚")},
            {QStringLiteral("message_xsp"), QStringLiteral("小视频")},   {QStringLiteral("message_hb"), QStringLiteral("红包")}};
}

void TOChatToolView::createSubViewsWithType(int chatType)
{
    setBackgroundColor(Color::rgb(235, 235, 235));
    const auto items = itemsForChatType(chatType);
    m_itemCount = int(items.size());
    const double width = Screen::bounds().width();
    const double height = bounds().height();

    auto* scroll = new ScrollView(this);
    Geometry::setFrame(scroll, bounds());
    scroll->setPagingEnabled(true);
    Geometry::setBackgroundColor(scroll, Qt::white);
    // A scroll view draws no background of its own; this one fills its colour.
    scroll->setAttribute(Qt::WA_NoSystemBackground, false);
    scroll->contentView()->setAttribute(Qt::WA_NoSystemBackground, false);
    Geometry::setBackgroundColor(scroll->contentView(), Qt::white);
    scroll->setShowsHorizontalScrollIndicator(false);
    const int pages = int(std::ceil(float(items.size()) * 0.125f));
    scroll->setContentSize(QSizeF(pages * width, height));
    m_scroll = scroll;

    const double gap = (width - 240) / 5;
    for (int p = 0; p < pages; ++p) {
        auto* page = new View(QRectF(p * width, 0, width, height));
        for (int i = p * 8; i < std::min<int>(int(items.size()), (p + 1) * 8); ++i) {
            const int k = i % 8;
            const int c = k % 4;
            const int r = k / 4;
            auto* item = new View(QRectF(gap + (gap + 60) * c, 15 + 91 * r, 60, 76), page);
            item->setTag(kItemTagBase + i);
            item->setObjectName(QStringLiteral("toolItem_%1").arg(i));
            auto* icon = new ImageView(item);
            icon->setImage(Images::named(items.at(i).first));
            Geometry::setFrame(icon, QRectF(0, 0, 60, 60));
            auto* title = new Label(item);
            title->setText(AppLocalizedString(items.at(i).second));
            title->setTextAlignment(TextAlignment::Center);
            QFont f = title->font();
            f.setPixelSize(11);
            title->setFont(f);
            title->setTextColor(Color::rgb(111, 115, 120));
            Geometry::setFrame(title, QRectF(0, 65, 60, 11));
            QPointer<QWidget> target(item);
            new TapGesture(item, [this, target](GestureRecognizer&) { viewOnTap(target); });
        }
        scroll->addSubview(page);
    }
}

void TOChatToolView::viewOnTap(QWidget* item)
{
    if (!item)
        return;
    const int index = Geometry::tag(item) - kItemTagBase;
    if (m_delegate && index >= 0)
        m_delegate->chatToolViewDidClickOnButtonWithIndex(index);
}

void TOChatToolView::layoutSubviews()
{
    if (m_scroll)
        Geometry::setFrame(m_scroll, bounds());
}
