/*
 * Declares a screen that is data source and delegate of its own grid, so the grid calls back into
 * it for entry counts, cells and taps. The members and the group id come in from outside through
 * setters that only store them.
 */
#pragma once

#include "app/BaseViewController.h"
#include "platform/ui/lists/CollectionView.h"

#include <QList>
#include <QPointer>

#include <memory>

class TOContactsModel;

// Every member of a group in one grid (no add or remove entries); a tap opens the person page.
class TOGroupMemberListCollectionViewController : public BaseViewController,
                                                  public CollectionViewDataSource,
                                                  public CollectionViewDelegate {
    Q_OBJECT
public:
    explicit TOGroupMemberListCollectionViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    [[nodiscard]] const QList<std::shared_ptr<TOContactsModel>>& dataArray() const { return m_dataArray; }
    // Copies the list and touches no view, so this call alone does not refresh a grid that is
    // already on screen.
    void setDataArray(const QList<std::shared_ptr<TOContactsModel>>& members) { m_dataArray = members; }
    [[nodiscard]] QString preaGroupId() const { return m_preaGroupId; }
    void setPreaGroupId(const QString& groupId) { m_preaGroupId = groupId; }
    [[nodiscard]] const QList<std::shared_ptr<TOContactsModel>>& memberArray() const { return m_memberArray; }
    [[nodiscard]] CollectionView* collectionView() const { return m_collectionView; }

    int collectionViewNumberOfItemsInSection(CollectionView* collectionView, int section) override;
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView* collectionView,
                                                             const IndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) override;

private:
    QList<std::shared_ptr<TOContactsModel>> m_dataArray;
    // Read-only from outside: unlike m_dataArray it has a getter but no setter.
    QList<std::shared_ptr<TOContactsModel>> m_memberArray;
    QString m_preaGroupId;
    // A QPointer turns null when the view is destroyed, so collectionView() can return null and
    // callers must check it.
    QPointer<CollectionView> m_collectionView;
};
