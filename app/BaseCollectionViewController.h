#pragma once

#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/CollectionViewDataSource.h"
#include "platform/ui/lists/CollectionViewDelegate.h"
#include "platform/ui/controllers/ViewController.h"

#include <QPointer>

class CollectionViewFlowLayout;

// A base for collection screens: a collection view filling the screen with the plain cell
// registered under "Cell", and an image back button of its own.
class BaseCollectionViewController : public ViewController,
                                     public CollectionViewDataSource,
                                     public CollectionViewDelegate {
    Q_OBJECT
public:
    explicit BaseCollectionViewController(CollectionViewFlowLayout* layout = nullptr, QObject* parent = nullptr);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    [[nodiscard]] CollectionView* collectionView();
    // The left item: a button drawn with the "new_back" image, stretched from a left cap of 19.
    void customBackButton();
    virtual void popViewController();

private:
    CollectionViewFlowLayout* m_layout = nullptr;
    QPointer<CollectionView> m_collectionView;
};
