#include "contacts/TOContactsHeadView.h"

#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/lists/TableView.h"

namespace {
const QString kIdentifier = QStringLiteral("contactsHeadView");
}

TOContactsHeadView::TOContactsHeadView(const QString& reuseIdentifier, QWidget* parent)
    : TableViewHeaderFooterView(reuseIdentifier, parent)
{
    Geometry::setBackgroundColor(this, Color::rgb(235, 235, 235));
    m_nameLabel = new Label(contentView());
    m_nameLabel->setObjectName(QStringLiteral("contactsHeadLabel"));
    m_nameLabel->setTextColor(QColor(0, 0, 0, int(0.6 * 255)));
    m_nameLabel->setTextAlignment(TextAlignment::Left);
    m_nameLabel->setFont(Fonts::systemFont(12));
}

TOContactsHeadView* TOContactsHeadView::headViewWithTableView(TableView* tableView)
{
    if (tableView) {
        if (auto* reused = dynamic_cast<TOContactsHeadView*>(tableView->dequeueReusableHeaderFooterView(kIdentifier)))
            return reused;
    }
    return new TOContactsHeadView(kIdentifier);
}

void TOContactsHeadView::setContactsGroup(const TOContactsGroupModel& group)
{
    m_contactsGroup = group;
    m_nameLabel->setText(group.nameStr);
}

void TOContactsHeadView::setSectionName(const QString& name)
{
    m_sectionName = name;
    m_nameLabel->setText(name);
}

void TOContactsHeadView::layoutSubviews()
{
    TableViewHeaderFooterView::layoutSubviews();
    const QRectF bounds = Geometry::bounds(this);
    Geometry::setFrame(m_nameLabel, QRectF(10, 0, bounds.width() - 10, bounds.height()));
}
