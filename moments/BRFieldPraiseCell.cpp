#include "moments/BRFieldPraiseCell.h"

#include "moments/BRFieldPraiseFrame.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/RichLabel.h"

BRFieldPraiseCell::BRFieldPraiseCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    Geometry::setBackgroundColor(this, Qt::white);
    m_backView = new View(contentView());
    m_backView->setBackgroundColor(QColor(244, 244, 244));
    m_praiseIconImageView = new ImageView(m_backView);
    m_praiseContentLabel = new RichLabel(m_backView);
    m_praiseContentLabel->setObjectName(QStringLiteral("praiseNames"));
    m_praiseContentLabel->setDetectors(RichLabel::DetectorFlag::None);
    m_praiseContentLabel->setNumberOfLines(0);
    m_praiseContentLabel->setLinkColor(QColor(0, 175, 240));
    m_praiseContentLabel->setLinkUnderlined(false);
    m_praiseContentLabel->setOnLinkTapped([this](const RichLabel::Link& link) {
        const int index = link.value.toInt();
        if (m_delegate && index >= 0 && index < m_praises.size())
            m_delegate->fieldPraiseDidSelectedUserId(m_praises.at(index).userId);
    });
}

BRFieldPraiseCell* BRFieldPraiseCell::cellWithTableView(TableView* tableView)
{
    const QString identifier = QStringLiteral("BRFieldPraiseCell");
    if (tableView)
        if (auto* cell = qobject_cast<BRFieldPraiseCell*>(tableView->dequeueReusableCell(identifier)))
            return cell;
    return new BRFieldPraiseCell(identifier);
}

void BRFieldPraiseCell::setPraiseFrame(const std::shared_ptr<BRFieldPraiseFrame>& praiseFrame)
{
    m_praiseFrame = praiseFrame;
    if (!praiseFrame)
        return;
    m_backView->setFrame(praiseFrame->backF);
    Geometry::setFrame(m_praiseIconImageView, praiseFrame->praiseIconImageViewF);
    Geometry::setFrame(m_praiseContentLabel, praiseFrame->praiseContentLabelF);
    AttributedString names;
    QStringList persons;
    for (const BRFeedPraiseModel& praise : m_praises) {
        TextAttributes name;
        name.font = Fonts::systemFont(12);
        name.foregroundColor = QColor(0, 175, 240);
        names.appendString(praise.userName, name);
        TextAttributes separator;
        separator.font = Fonts::systemFont(12);
        separator.foregroundColor = Color::grey();
        names.appendString(QStringLiteral("、"), separator);
        persons << praise.userName;
    }
    m_praiseContentLabel->setAttributedText(names);
    m_praiseContentLabel->removeAllLinks();
    m_praiseContentLabel->addRunsForNames(persons);
    const bool empty = m_praises.isEmpty();
    m_backView->setVisible(!empty);
}
