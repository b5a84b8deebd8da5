#pragma once

#include "media/SGAssetModel.h"
#include "media/SGCollectionDelegate.h"
#include "platform/ui/lists/CollectionView.h"

#include <QList>
#include <QPointer>

#include <memory>

class Label;

// The multi-image picker's full-screen browser: an album's photos a page each, over the key
// window, with an "n/m" label at the top; a tap anywhere fades it away.
class SGPhotoBrowser final : public CollectionView {
    Q_OBJECT
public:
    SGPhotoBrowser();
    ~SGPhotoBrowser() override;

    void setAssetModels(const QList<SGAssetModelPtr>& models);
    [[nodiscard]] const QList<SGAssetModelPtr>& assetModels() const { return m_assetModels; }
    void setCurrentIndex(qint64 index);
    [[nodiscard]] qint64 currentIndex() const { return m_currentIndex; }
    // The index label on the key window (made on first use).
    Label* indexLabel();
    [[nodiscard]] SGCollectionDelegate* daili() const { return m_daili.get(); }

    // Puts the browser on the key window at the current page.
    void show();
    // Fades the browser and its label out and removes them; a tap during the fade fades them
    // from where they are, and either fade's end removes them.
    void back();

private:
    QList<SGAssetModelPtr> m_assetModels;
    qint64 m_currentIndex = 0;
    QPointer<Label> m_indexLabel;
    std::unique_ptr<SGCollectionDelegate> m_daili;
};
