#include "media/SGPhotoBrowser.h"

#include "media/SGCollectionCell.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/lists/CollectionViewFlowLayout.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <cmath>

namespace {

CollectionViewFlowLayout* sgBrowserLayout()
{
    auto* layout = new CollectionViewFlowLayout;
    layout->setScrollDirection(CollectionViewFlowLayout::ScrollDirection::Horizontal);
    layout->setMinimumLineSpacing(0);
    layout->setMinimumInteritemSpacing(0);
    layout->setItemSize(Screen::bounds().size());
    return layout;
}

}  // namespace

int SGCollectionDelegate::collectionViewNumberOfItemsInSection(CollectionView*, int)
{
    return browser ? int(browser->assetModels().size()) : 0;
}

CollectionViewCell* SGCollectionDelegate::collectionViewCellForItemAtIndexPath(CollectionView* collectionView,
                                                                               const IndexPath& indexPath)
{
    auto* cell = static_cast<SGCollectionCell*>(collectionView->dequeueReusableCell(QStringLiteral("browserCell"), indexPath));
    if (browser && indexPath.item() >= 0 && indexPath.item() < browser->assetModels().size())
        cell->setModel(browser->assetModels().at(indexPath.item()));
    return cell;
}

void SGCollectionDelegate::scrollViewDidScroll(ScrollView* scrollView)
{
    if (!browser || scrollView != browser)
        return;
    const double width = Geometry::bounds(scrollView).width();
    if (width <= 0)
        return;
    const double page = std::floor((scrollView->contentOffset().x() + width / 2) / width);
    if (page < 0)
        return;
    browser->setCurrentIndex(qint64(page));
    if (isRemoveAnimation)
        return;
    auto* cell = static_cast<SGCollectionCell*>(browser->cellForItemAtIndexPath(IndexPath::forItem(int(page), 0)));
    if (!cell || Geometry::transform(cell->imageView()).isIdentity())
        return;
    isRemoveAnimation = true;
    QPointer<SGPhotoBrowser> owner = browser;
    QPointer<ImageView> image = cell->imageView();
    Animation::animate(
        250,
        [image] {
            if (image)
                Geometry::setTransform(image, QTransform());
        },
        [owner](bool) {
            if (owner && owner->daili())
                owner->daili()->isRemoveAnimation = false;
        });
}

SGPhotoBrowser::SGPhotoBrowser()
    : CollectionView(Screen::bounds(), sgBrowserLayout())
    , m_daili(std::make_unique<SGCollectionDelegate>())
{
    setObjectName(QStringLiteral("sgPhotoBrowser"));
    setPagingEnabled(true);
    setShowsHorizontalScrollIndicator(false);
    Geometry::setBackgroundColor(this, Qt::white);
    registerClass<SGCollectionCell>(QStringLiteral("browserCell"));
    m_daili->browser = this;
    setDataSource(m_daili.get());
    setDelegate(m_daili.get());
    setScrollDelegate(m_daili.get());
    new TapGesture(this, [this](GestureRecognizer&) { back(); });
}

SGPhotoBrowser::~SGPhotoBrowser()
{
    setDataSource(nullptr);
    setDelegate(nullptr);
    setScrollDelegate(nullptr);
    if (m_indexLabel)
        m_indexLabel->deleteLater();
}

void SGPhotoBrowser::setAssetModels(const QList<SGAssetModelPtr>& models)
{
    m_assetModels = models;
    reloadData();
}

Label* SGPhotoBrowser::indexLabel()
{
    if (!m_indexLabel) {
        m_indexLabel = new Label(Window::keyWindow());
        m_indexLabel->setObjectName(QStringLiteral("sgIndexLabel"));
        m_indexLabel->setTextAlignment(TextAlignment::Center);
        m_indexLabel->setFont(Fonts::systemFont(18));
        m_indexLabel->setTextColor(Qt::black);
        Geometry::setFrame(m_indexLabel, QRectF(Screen::bounds().width() / 2 - 50, 15, 100, 30));
        m_indexLabel->show();
    }
    return m_indexLabel;
}

void SGPhotoBrowser::setCurrentIndex(qint64 index)
{
    m_currentIndex = index;
    indexLabel()->setText(QStringLiteral("%1/%2").arg(index + 1).arg(m_assetModels.size()));
}

void SGPhotoBrowser::show()
{
    Window* window = Window::keyWindow();
    if (!window)
        return;
    setParent(window);
    Geometry::setFrame(this, Screen::bounds());
    QWidget::show();
    raise();
    indexLabel()->raise();
    layoutIfNeeded();
    if (m_currentIndex >= 0 && m_currentIndex < m_assetModels.size())
        scrollToItemAtIndexPath(IndexPath::forItem(int(m_currentIndex), 0), CollectionViewScrollPosition::CenteredHorizontally, false);
    setCurrentIndex(m_currentIndex);
}

void SGPhotoBrowser::back()
{
    QPointer<SGPhotoBrowser> self(this);
    QPointer<Label> label = m_indexLabel;
    Animation::animate(
        500,
        [self, label] {
            if (self)
                Geometry::setAlpha(self, 0.1);
            if (label)
                Geometry::setAlpha(label, 0.1);
        },
        [self, label](bool) {
            if (label)
                label->deleteLater();
            if (self)
                self->deleteLater();
        });
}
