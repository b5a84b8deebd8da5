#include "moments/BRMessageCell.h"

#include "app/StringBRDateFormatter.h"
#include "moments/BRFieldImages.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

BRMessageCell::BRMessageCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    Geometry::setBackgroundColor(this, Qt::white);
    m_backView = new View(contentView());
    m_backView->setBackgroundColor(Qt::white);
    m_thumbImagerView = new ImageView(m_backView);
    m_thumbImagerView->setObjectName(QStringLiteral("noticeAvatar"));
    m_thumbImagerView->setContentMode(ContentMode::ScaleAspectFill);
    m_thumbImagerView->setClipsToBounds(true);
    m_nameLabel = new Label(m_backView);
    m_nameLabel->setObjectName(QStringLiteral("noticeName"));
    m_nameLabel->setTextColor(QColor(0, 175, 240));
    m_nameLabel->setFont(Fonts::systemFont(14));
    m_commentLabel = new Label(m_backView);
    m_commentLabel->setObjectName(QStringLiteral("noticeReply"));
    m_commentLabel->setTextColor(Color::darkGrey());
    m_commentLabel->setFont(Fonts::systemFont(12));
    m_commentLabel->setNumberOfLines(0);
    m_timeLabel = new Label(m_backView);
    m_timeLabel->setObjectName(QStringLiteral("noticeTime"));
    m_timeLabel->setTextColor(Color::lightGrey());
    m_timeLabel->setFont(Fonts::systemFont(12));
    m_contentLabel = new Label(m_backView);
    m_contentLabel->setObjectName(QStringLiteral("noticePost"));
    m_contentLabel->setTextColor(Color::darkGrey());
    m_contentLabel->setFont(Fonts::systemFont(12));
    m_contentLabel->setNumberOfLines(3);
    Geometry::setBackgroundColor(m_contentLabel, QColor(240, 240, 240));
}

BRMessageCell* BRMessageCell::cellWithTableView(TableView* tableView)
{
    const QString identifier = QStringLiteral("BRMessageCell");
    if (tableView)
        if (auto* reused = dynamic_cast<BRMessageCell*>(tableView->dequeueReusableCell(identifier)))
            return reused;
    return new BRMessageCell(identifier);
}

void BRMessageCell::setMessageFrame(const BRMessageFrameModel& frame)
{
    m_messageFrame = frame;
    Geometry::setFrame(m_backView, frame.backViewF);
    Geometry::setFrame(m_thumbImagerView, frame.thumbImagerViewF);
    Geometry::setFrame(m_nameLabel, frame.nameLabelF);
    Geometry::setFrame(m_commentLabel, frame.commentLabelF);
    Geometry::setFrame(m_timeLabel, frame.timeLabelF);
    Geometry::setFrame(m_contentLabel, frame.contentLabelF);
    const BRMessageModel& m = frame.message();
    // Server addresses load only when they are web addresses; texts are shown as text.
    BRFieldImages::load(m_thumbImagerView, m.headImage);
    m_nameLabel->setText(m.name);
    m_commentLabel->setText(m.reply);
    m_timeLabel->setText(m.buildTime.isEmpty() ? QString() : StringBRDateFormatter::convertToRichTime(m.buildTime));
    m_contentLabel->setText(m.feedText);
}
