/*
 * Shows group members in a grid and passes taps on to a delegate. Setting the members or the add
 * switch stores the value and calls reloadData(), which lays out the grid and the optional button
 * from the current bounds and then makes the grid ask again for counts and cells. entryCount()
 * fixes how many entries exist, and the cell callback turns each index into a member, the add
 * entry or the remove entry, so the two must agree.
 */
#include "groups/TOGroupMemberView.h"

#include "contacts/TOContactsModel.h"
#include "groups/TOGroupMemberCollectionViewCell.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"

TOGroupMemberView::TOGroupMemberView(const QRectF& frame, QWidget* parent) : View(frame, parent)
{
    setObjectName(QStringLiteral("groupMemberView"));
    m_groupMemberCollectionView = new CollectionView(QRectF(QPointF(), frame.size()), collectionViewLayout(), this);
    m_groupMemberCollectionView->setObjectName(QStringLiteral("groupMemberCollectionView"));
    // The cell callback dequeues under this same name and casts the result without a check, so
    // name and class must change in both places.
    m_groupMemberCollectionView->registerClass<TOGroupMemberCollectionViewCell>(QStringLiteral("Cell"));
    Geometry::setBackgroundColor(m_groupMemberCollectionView, Qt::white);
    m_groupMemberCollectionView->setDataSource(this);
    m_groupMemberCollectionView->setDelegate(this);
}

QSizeF TOGroupMemberView::itemSize()
{
    // On a screen 375 wide an entry is (375 - 30) / 5 = 69 wide and 69 * 1.25 + 10 = 96.25 high.
    // Five entries plus the side insets of 5 take 355, and a sixth would not fit.
    const double width = (Screen::bounds().width() - 30) / 5;
    return QSizeF(width, width * 1.25 + 10);
}

CollectionViewFlowLayout* TOGroupMemberView::collectionViewLayout()
{
    auto* layout = new CollectionViewFlowLayout;
    layout->setItemSize(itemSize());
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(5);
    layout->setSectionInset(QMarginsF(5, 5, 5, 5));
    layout->setScrollDirection(CollectionViewFlowLayout::ScrollDirection::Vertical);
    return layout;
}

int TOGroupMemberView::entryCount(int members, bool needAddBtn)
{
    if (!needAddBtn)
        return members;
    // With the switch on, 3 members give 4 entries (add only), while 5 members give 7 (add and
    // remove).
    return members == 3 ? members + 1 : members + 2;
}

void TOGroupMemberView::setContentArray(const QList<std::shared_ptr<TOContactsModel>>& members)
{
    m_contentArray = members;
    reloadData();
}

void TOGroupMemberView::setNeedAddBtn(bool need)
{
    m_needAddBtn = need;
    reloadData();
}

void TOGroupMemberView::setSeeAllMemberBtn(Button* button)
{
    // Null is accepted and just forgets the button; the frame code and hiddenSeeAllMemberBtn()
    // then skip it.
    m_seeAllMemberBtn = button;
    if (!button)
        return;
    button->setParent(this);
    button->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapSellAllMemberBtn(); }, this);
    button->show();
    reloadData();
}

void TOGroupMemberView::reloadData()
{
    const QRectF bounds = Geometry::bounds(this);
    // At a height of 200 the grid ends at 190 and the button covers 175 to 195. qMax keeps the
    // grid's height from going negative while the view is under 10 high.
    Geometry::setFrame(m_groupMemberCollectionView, QRectF(0, 0, bounds.width(), qMax(0.0, bounds.height() - 10)));
    if (m_seeAllMemberBtn)
        Geometry::setFrame(m_seeAllMemberBtn, QRectF(0, bounds.height() - 25, bounds.width(), 20));
    m_groupMemberCollectionView->reloadData();
}

void TOGroupMemberView::hiddenSeeAllMemberBtn()
{
    if (m_seeAllMemberBtn)
        m_seeAllMemberBtn->hide();
}

void TOGroupMemberView::tapSellAllMemberBtn()
{
    if (m_delegate)
        m_delegate->tapSellAllMemberBtn();
}

void TOGroupMemberView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    // Both frames are computed from the bounds, so a new size needs a new layout.
    reloadData();
}

int TOGroupMemberView::collectionViewNumberOfItemsInSection(CollectionView*, int)
{
    return entryCount(int(m_contentArray.size()), m_needAddBtn);
}

CollectionViewCell* TOGroupMemberView::collectionViewCellForItemAtIndexPath(CollectionView* collectionView,
                                                                            const IndexPath& indexPath)
{
    auto* cell = static_cast<TOGroupMemberCollectionViewCell*>(
        collectionView->dequeueReusableCell(QStringLiteral("Cell"), indexPath));
    // With 4 members, items 0 to 3 are people, 4 is add and 5 is remove. With exactly 3, item 3 is
    // add and the remove branch is not reached.
    const int k = int(m_contentArray.size());
    if (indexPath.item() < k)
        cell->cellCreatWithModel(m_contentArray.at(indexPath.item()));
    else if (indexPath.item() == k)
        cell->addImg();
    else
        cell->deleImage();
    return cell;
}

void TOGroupMemberView::collectionViewDidSelectItemAtIndexPath(CollectionView* collectionView,
                                                               const IndexPath& indexPath)
{
    collectionView->deselectItemAtIndexPath(indexPath, false);
    // The delegate gets the bare index, so it must compare it with the member count to tell a
    // person from the add and remove entries.
    if (m_delegate)
        m_delegate->groupMemberViewBeCollection(indexPath);
}
