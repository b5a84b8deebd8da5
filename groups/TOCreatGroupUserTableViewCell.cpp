/*
 * Fills a row for one friend and turns taps on its check button into a call to the delegate. The
 * constructor builds the child views once, creatCellWithContactModel refills them for whichever
 * friend the row shows, and layoutSubviews places them. The cell keeps just the look of the tick;
 * the list of chosen friends belongs to the delegate's side, so setSelectedArray has to run before
 * the fill.
 */
#include "groups/TOCreatGroupUserTableViewCell.h"

#include "contacts/TOContactsModel.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QUrl>

TOCreatGroupUserTableViewCell::TOCreatGroupUserTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_iconImgTouchView = new ImageView(contentView());
    m_iconImgTouchView->setObjectName(QStringLiteral("iconImgTouchView"));
    m_iconImgTouchView->setContentMode(ContentMode::ScaleAspectFill);
    m_iconImgTouchView->setCornerRadius(17);
    m_iconImgTouchView->setClipsToBounds(true);
    m_nameLabel = new Label(contentView());
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setFont(Fonts::systemFont(16));
    m_nameLabel->setTextColor(Qt::black);
    m_selectBtn = new Button(ButtonType::Custom, contentView());
    m_selectBtn->setObjectName(QStringLiteral("selectBtn"));
    m_selectBtn->setImage(Images::named(QStringLiteral("未选中")));
    m_selectBtn->setImage(Images::named(QStringLiteral("选中")), ControlStateFlag::Selected);
    m_selectBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapSelectBtn(); }, this);
}

void TOCreatGroupUserTableViewCell::creatCellWithContactModel(const std::shared_ptr<TOContactsModel>& person,
                                                              const IndexPath& indexPath)
{
    m_index = indexPath;
    // The remark name wins over the nickname, and a null person leaves the label empty.
    m_nameLabel->setText(!person ? QString() : !person->markName.isEmpty() ? person->markName : person->nickName);
    const QImage placeholder = Images::named(QStringLiteral("my_placeholder_image"));
    const QUrl url(person ? person->headUrl : QString());
    if (url.isValid() && !url.scheme().isEmpty())
        m_iconImgTouchView->setImageWithURL(url, placeholder);
    else {
        // A reused cell may still be loading its former friend's avatar, which would otherwise
        // land on this row later.
        m_iconImgTouchView->cancelImageLoad();
        m_iconImgTouchView->setImage(placeholder);
    }
    // contains() compares shared pointers, so a second model object for the same friend counts as
    // not ticked.
    creatCellCheckSelectWithBool(person && m_selectedArray && m_selectedArray->contains(person));
}

void TOCreatGroupUserTableViewCell::creatCellCheckSelectWithBool(bool selected)
{
    m_selectBtn->setSelected(selected);
}

void TOCreatGroupUserTableViewCell::tapSelectBtn()
{
    // The button flips before the delegate hears of it, so the delegate has to toggle its own
    // record and need not redraw this cell.
    m_selectBtn->setSelected(!m_selectBtn->isSelected());
    if (m_delegate)
        m_delegate->selectedCell(m_index);
}

void TOCreatGroupUserTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(contentView());
    Geometry::setFrame(m_iconImgTouchView, QRectF(10, (bounds.height() - 34) / 2, 34, 34));
    Geometry::setFrame(m_selectBtn, QRectF(bounds.width() - 10 - 30, (bounds.height() - 30) / 2, 30, 30));
    // The 50 kept free on the right is the button's 30, its margin of 10 and a gap of 10: at width
    // 375 the name spans 56 to 325 and the button starts at 335.
    Geometry::setFrame(m_nameLabel, QRectF(56, 0, qMax(0.0, bounds.width() - 56 - 50), bounds.height()));
}
