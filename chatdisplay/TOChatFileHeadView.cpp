#include "chatdisplay/TOChatFileHeadView.h"

#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Fonts.h"

#include <QPainter>

TOChatFileHeadView* TOChatFileHeadView::headViewWithTableView(TableView* tableView)
{
    const QString identifier = QStringLiteral("chatFileHeadView");
    if (tableView)
        if (auto* reused = dynamic_cast<TOChatFileHeadView*>(tableView->dequeueReusableHeaderFooterView(identifier)))
            return reused;
    return new TOChatFileHeadView(identifier);
}

TOChatFileHeadView::TOChatFileHeadView(const QString& reuseIdentifier, QWidget* parent)
    : TableViewHeaderFooterView(reuseIdentifier, parent)
{
    createSubViewsOnSelf();
}

void TOChatFileHeadView::createSubViewsOnSelf()
{
    m_timeLabel = new Label(QStringLiteral("2016年3月"), contentView());
    m_timeLabel->setObjectName(QStringLiteral("chatFileHeadTime"));
    m_timeLabel->setTextColor(Qt::black);
    m_timeLabel->setTextAlignment(TextAlignment::Left);
    m_timeLabel->setFont(Fonts::systemFont(12));
}

void TOChatFileHeadView::setChatFileGroup(const TOChatFileGroupModel& group)
{
    m_chatFileGroup = group;
    m_timeLabel->setText(group.timeStr);
}

void TOChatFileHeadView::layoutSubviews()
{
    TableViewHeaderFooterView::layoutSubviews();
    const QRectF bounds = Geometry::frame(this);
    Geometry::setFrame(m_timeLabel, QRectF(10, 0, bounds.width() - 10, bounds.height()));
}

void TOChatFileHeadView::paintEvent(QPaintEvent*)
{
    // The heading is always grey, also where the table draws it over other rows.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(235, 235, 235));
}
