#pragma once

#include "platform/ui/kernel/View.h"
#include "platform/ui/lists/CollectionView.h"

#include <QList>
#include <QPointer>

#include <memory>
#include "platform/ui/controls/Button.h"

class TOContactsModel;

// Told of taps on the member grid; both operations optional.
class TOGroupMemberViewDelegate {
public:
    virtual ~TOGroupMemberViewDelegate() = default;
    virtual void groupMemberViewBeCollection(const IndexPath& indexPath) {}
    virtual void tapSellAllMemberBtn() {}
};

// The member grid: pictures with names, five to a line; with needAddBtn the add entry and
// (unless there are exactly three members) the remove entry follow the members.
class TOGroupMemberView : public View, public CollectionViewDataSource, public CollectionViewDelegate {
    Q_OBJECT
public:
    explicit TOGroupMemberView(const QRectF& frame, QWidget* parent = nullptr);

    // The entry size and spacing of the grid and of the member list screen.
    [[nodiscard]] static CollectionViewFlowLayout* collectionViewLayout();
    [[nodiscard]] static QSizeF itemSize();

    [[nodiscard]] CollectionView* groupMemberCollectionView() const { return m_groupMemberCollectionView; }
    [[nodiscard]] const QList<std::shared_ptr<TOContactsModel>>& contentArray() const { return m_contentArray; }
    void setContentArray(const QList<std::shared_ptr<TOContactsModel>>& members);
    [[nodiscard]] bool needAddBtn() const { return m_needAddBtn; }
    void setNeedAddBtn(bool need);
    [[nodiscard]] TOGroupMemberViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(TOGroupMemberViewDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] Button* seeAllMemberBtn() const { return m_seeAllMemberBtn; }
    void setSeeAllMemberBtn(Button* button);

    // How many entries the grid shows for k members.
    [[nodiscard]] static int entryCount(int members, bool needAddBtn);

    void reloadData();
    void hiddenSeeAllMemberBtn();
    void tapSellAllMemberBtn();

    int collectionViewNumberOfItemsInSection(CollectionView* collectionView, int section) override;
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView* collectionView,
                                                             const IndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<CollectionView> m_groupMemberCollectionView;
    QList<std::shared_ptr<TOContactsModel>> m_contentArray;
    bool m_needAddBtn = false;
    TOGroupMemberViewDelegate* m_delegate = nullptr;
    QPointer<Button> m_seeAllMemberBtn;
};
