#include "groups/TOGroupMemberListCollectionViewController.h"

#include "contacts/TOContactsModel.h"
#include "contacts/TODetailViewController.h"
#include "groups/TOGroupMemberCollectionViewCell.h"
#include "groups/TOGroupMemberView.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Geometry.h"

TOGroupMemberListCollectionViewController::TOGroupMemberListCollectionViewController(QObject* parent)
    : BaseViewController(parent)
{
}

void TOGroupMemberListCollectionViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    Geometry::setBackgroundColor(view(), Color::rgb(247, 247, 247));
    const QRectF bounds = Geometry::bounds(view());
    m_collectionView = new CollectionView(QRectF(0, 10, bounds.width(), bounds.height() - 10),
                                          TOGroupMemberView::collectionViewLayout(), view());
    m_collectionView->setObjectName(QStringLiteral("groupMemberList"));
    m_collectionView->registerClass<TOGroupMemberCollectionViewCell>(QStringLiteral("Cell"));
    Geometry::setBackgroundColor(m_collectionView, Qt::white);
    m_collectionView->setDataSource(this);
    m_collectionView->setDelegate(this);
    m_collectionView->show();
}

void TOGroupMemberListCollectionViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    m_memberArray = m_dataArray;
    if (m_collectionView)
        m_collectionView->reloadData();
}

int TOGroupMemberListCollectionViewController::collectionViewNumberOfItemsInSection(CollectionView*, int)
{
    return int(m_memberArray.size());
}

CollectionViewCell* TOGroupMemberListCollectionViewController::collectionViewCellForItemAtIndexPath(
    CollectionView* collectionView, const IndexPath& indexPath)
{
    auto* cell = static_cast<TOGroupMemberCollectionViewCell*>(
        collectionView->dequeueReusableCell(QStringLiteral("Cell"), indexPath));
    cell->cellCreatWithModel(m_memberArray.value(indexPath.item()));
    return cell;
}

void TOGroupMemberListCollectionViewController::collectionViewDidSelectItemAtIndexPath(CollectionView* collectionView,
                                                                                      const IndexPath& indexPath)
{
    collectionView->deselectItemAtIndexPath(indexPath, false);
    const auto member = m_memberArray.value(indexPath.item());
    if (!member)
        return;
    auto* page = new TODetailViewController;
    page->setUserId(member->contactId.toLongLong());
    // A blacklisted friend has no friend record: the page starts without one and knows him by userId.
    bool isFriend = false;
    const auto friendRecord = TOGroupMemberCollectionViewCell::friendRecordForMember(*member, &isFriend);
    page->setPreFriend(isFriend ? friendRecord : member);
    if (navigationController())
        navigationController()->pushViewController(page, true);
}
