#include "moments/BRFieldCommentCell.h"

#include "moments/BRFieldCommentFrame.h"
#include "moments/BRFieldImages.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/gestures/LongPressGesture.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Control.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/RichLabel.h"

#include <algorithm>

namespace {

// The line with the base attributes and the first occurrence of each name in black.
AttributedString commentCellLine(const QString& line, const QList<BRCommentUserModel>& persons)
{
    AttributedString text(line);
    text.setFont(Fonts::systemFont(14));
    text.setForegroundColor(Color::grey());
    for (const BRCommentUserModel& person : persons) {
        if (person.name.isEmpty())
            continue;
        const int at = int(line.indexOf(person.name));
        if (at >= 0)
            text.setForegroundColor(Qt::black, at, int(person.name.size()));
    }
    return text;
}

void commentCellRuns(RichLabel* label, const QList<BRCommentUserModel>& persons)
{
    label->removeAllLinks();
    QStringList names;
    for (const BRCommentUserModel& person : persons)
        names << person.name;
    label->addRunsForNames(names);
}

}  // namespace

BRFieldCommentCell::BRFieldCommentCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    Geometry::setBackgroundColor(this, Qt::white);
    setupCellView();
}

BRFieldCommentCell* BRFieldCommentCell::cellWithTableView(TableView* tableView)
{
    const QString identifier = QStringLiteral("BRFieldCommentCell");
    if (tableView)
        if (auto* cell = qobject_cast<BRFieldCommentCell*>(tableView->dequeueReusableCell(identifier)))
            return cell;
    return new BRFieldCommentCell(identifier);
}

void BRFieldCommentCell::setupCellView()
{
    m_backView = new Control(this);
    m_backView->setObjectName(QStringLiteral("commentCard"));
    Geometry::setBackgroundColor(m_backView, Qt::white);
    m_backView->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { pressComment(); }, this);

    auto makeRich = [this](const QString& name) {
        auto* label = new RichLabel(m_backView);
        label->setObjectName(name);
        label->setDetectors(RichLabel::DetectorFlag::None);
        label->setFont(Fonts::systemFont(14));
        label->setLinkColor(Qt::black);
        label->setLinkUnderlined(false);
        label->setOnLinkTapped([this](const RichLabel::Link& link) { personTapped(link.value.toInt()); });
        label->setOnTap([this] { pressComment(); });
        return label;
    };
    m_contentLabel = makeRich(QStringLiteral("commentLine"));
    m_contentLabel->setNumberOfLines(0);
    m_commentL = new Label(m_backView);
    m_commentL->setObjectName(QStringLiteral("commentHeader"));
    m_iconView = new ImageView(m_backView);
    m_iconView->setObjectName(QStringLiteral("commentAvatar"));
    m_iconView->setContentMode(ContentMode::ScaleAspectFill);
    m_titleL = makeRich(QStringLiteral("commentTitle"));
    m_titleL->setNumberOfLines(1);
    m_contentL = new Label(m_backView);
    m_contentL->setFont(Fonts::systemFont(14));
    m_contentL->setNumberOfLines(0);

    new LongPressGesture(this, [this](GestureRecognizer& g) {
        if (g.state() == GestureRecognizer::State::Began)
            longPress();
    });
}

void BRFieldCommentCell::setCommentFrame(const std::shared_ptr<BRFieldCommentFrame>& commentFrame)
{
    m_commentFrame = commentFrame;
    if (!commentFrame)
        return;
    const BRFieldCommentFrame& f = *commentFrame;
    const BRFeedCommentModel& c = f.comment();
    Geometry::setFrame(m_backView, f.backViewF);
    m_persons = {BRCommentUserModel{c.userName, c.userId}, BRCommentUserModel{c.replyUserName, c.replyUserId}};
    const bool detail = BRFieldCommentFrame::isPostDetailController(m_controller);

    m_commentL->setVisible(detail);
    m_iconView->setVisible(detail);
    m_titleL->setVisible(detail);
    if (!detail) {
        // The measured width, widened to the line's room so that rounding never cuts the line.
        QRectF line = f.contentLabelF;
        line.setWidth(std::max(line.width(), f.backViewF.width() - 20));
        Geometry::setFrame(m_contentLabel, line);
        m_contentLabel->setAttributedText(commentCellLine(BRFieldCommentFrame::lineText(c), m_persons));
        commentCellRuns(m_contentLabel, m_persons);
        return;
    }
    Geometry::setFrame(m_commentL, f.commentLF);
    Geometry::setFrame(m_iconView, f.iconViewF);
    // As the line above: widened to the room it has, so that rounding never cuts the last name.
    QRectF title = f.titleLF;
    title.setWidth(std::max(title.width(), f.backViewF.width() - title.x() - 10));
    Geometry::setFrame(m_titleL, title);
    Geometry::setFrame(m_contentLabel, f.contentLF);
    m_commentL->setText(QStringLiteral("评论 (%1)").arg(m_commentAmount));
    BRFieldImages::load(m_iconView, c.userHeadUrl.isNull() ? c.replyUserHeadUrl : c.userHeadUrl);
    m_iconView->setCornerRadius(20);
    m_iconView->setClipsToBounds(true);
    m_titleL->setAttributedText(commentCellLine(BRFieldCommentFrame::titleText(c), m_persons));
    commentCellRuns(m_titleL, m_persons);
    AttributedString text(c.commentText);
    text.setFont(Fonts::systemFont(14));
    text.setForegroundColor(Color::grey());
    m_contentLabel->setAttributedText(text);
    commentCellRuns(m_contentLabel, m_persons);
}

void BRFieldCommentCell::pressComment()
{
    if (m_delegate && m_commentFrame)
        m_delegate->fieldCommentDidSelectedComment(m_commentFrame, m_indexPath, m_feedId);
}

void BRFieldCommentCell::longPress()
{
    if (!m_delegate || !m_commentFrame)
        return;
    const BRFeedCommentModel& c = m_commentFrame->comment();
    m_delegate->fieldCommentDidLongPressed(this, m_indexPath, c.userId, c.commentText, m_feedId, c.id);
}

void BRFieldCommentCell::personTapped(int index)
{
    if (m_delegate && index >= 0 && index < m_persons.size())
        m_delegate->fieldCommentDidSelectedUserId(m_persons.at(index).uid);
}
