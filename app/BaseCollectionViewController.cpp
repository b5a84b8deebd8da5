#include "app/BaseCollectionViewController.h"

#include "app/ViewControllerSwizzling.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/CollectionViewCell.h"
#include "platform/ui/lists/CollectionViewFlowLayout.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/controllers/NavigationItem.h"

BaseCollectionViewController::BaseCollectionViewController(CollectionViewFlowLayout* layout, QObject* parent)
    : ViewController(parent), m_layout(layout)
{
}

CollectionView* BaseCollectionViewController::collectionView()
{
    if (!m_collectionView) {
        // The collection view takes the layout (a default flow layout when none was given).
        auto* collection = new CollectionView(Geometry::bounds(view()), m_layout, view());
        m_layout = nullptr;
        collection->setObjectName(QStringLiteral("collectionView"));
        collection->setDataSource(this);
        collection->setDelegate(this);
        collection->show();
        m_collectionView = collection;
    }
    return m_collectionView;
}

void BaseCollectionViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    collectionView()->registerClass<CollectionViewCell>(QStringLiteral("Cell"));
    customBackButton();
}

void BaseCollectionViewController::viewDidLayoutSubviews()
{
    ViewController::viewDidLayoutSubviews();
    if (m_collectionView)
        Geometry::setFrame(m_collectionView, Geometry::bounds(view()));
}

void BaseCollectionViewController::customBackButton()
{
    const QImage image = Images::named(QStringLiteral("new_back"));
    auto* button = new Button(ButtonType::Custom);
    button->setObjectName(QStringLiteral("backButton"));
    Geometry::setFrame(button, QRectF(QPointF(0, 0), Images::size(image)));
    const QImage stretched = Images::stretchable(image, 19, 0);
    button->setBackgroundImage(stretched, ControlStateFlag::Normal);
    button->setBackgroundImage(stretched, ControlStateFlag::Highlighted);
    button->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { popViewController(); }, this);
    navigationItem()->setLeftBarButtonItem(new BarButtonItem(button));
}

void BaseCollectionViewController::popViewController()
{
    ViewControllerSwizzling::popViewController(*this);
}
