#pragma once

#include "media/TOPhotoPreviewPager.h"

#include <functional>

// The selected-photos preview of the picker: the grid's selection, checked; unchecking and
// checking change the grid's selection; back hands the still-checked list to the grid.
class TOPreviewPhotoViewController final : public TOPhotoPreviewPager {
    Q_OBJECT
public:
    // Asks the grid to flip the photo at a grid position; false when it refuses.
    using CheckButtonBlock = std::function<bool(const IndexPath& position)>;
    using PreviewPhotosBlock = std::function<void(const QList<PhotoAsset>& photos)>;

    explicit TOPreviewPhotoViewController(QObject* parent = nullptr);

    // One set flag per photo.
    void setImageArray(const QList<PhotoAsset>& photos);
    [[nodiscard]] const QList<PhotoAsset>& imageArray() const { return m_imageArray; }
    void setIndexPathArray(const QList<IndexPath>& positions) { m_indexPathArray = positions; }
    void setCheckButtonBlock(CheckButtonBlock block) { m_checkButtonBlock = std::move(block); }
    void setPreviewPhotosBlock(PreviewPhotosBlock block) { m_previewPhotosBlock = std::move(block); }

    void goBack() override;

protected:
    void viewDidLoad() override;
    [[nodiscard]] QList<PhotoAsset> pages() const override { return m_imageArray; }
    [[nodiscard]] qint64 firstCount() const override { return m_imageArray.size(); }
    bool checkPage(int index) override;

private:
    QList<PhotoAsset> m_imageArray;
    QList<IndexPath> m_indexPathArray;
    CheckButtonBlock m_checkButtonBlock;
    PreviewPhotosBlock m_previewPhotosBlock;
};
