#pragma once

#include "media/TOPhotoPreviewPager.h"

#include <functional>

// The all-photos preview of the picker: every photo of the grid's album, from the tapped one,
// titled "n / total"; the check item changes the grid's selection; send delivers in album order.
class TOPreviewAllPhotosViewController final : public TOPhotoPreviewPager {
    Q_OBJECT
public:
    // Asks the grid to flip the photo at a page index; false when it refuses.
    using CheckButtonBlock = std::function<bool(qsizetype index)>;
    using PreviewPhotosBlock = std::function<void(const QList<PhotoAsset>& photos)>;

    explicit TOPreviewAllPhotosViewController(QObject* parent = nullptr);

    void setPhotoIndex(qsizetype index) { m_photoIndex = index; }
    [[nodiscard]] qsizetype photoIndex() const { return m_photoIndex; }
    void setSelectImagesArray(const QList<PhotoAsset>& photos) { m_selectImagesArray = photos; }
    // One cleared flag per photo.
    void setAllImagesArray(const QList<PhotoAsset>& photos);
    [[nodiscard]] const QList<PhotoAsset>& allImagesArray() const { return m_allImagesArray; }
    // Sets the flags of the listed positions (those past the photo list are ignored).
    void setIndexPathArray(const QList<IndexPath>& positions);
    void setCheckButtonBlock(CheckButtonBlock block) { m_checkButtonBlock = std::move(block); }
    void setPreviewPhotosBlock(PreviewPhotosBlock block) { m_previewPhotosBlock = std::move(block); }

    void goBack() override;

protected:
    [[nodiscard]] QList<PhotoAsset> pages() const override { return m_allImagesArray; }
    [[nodiscard]] int startIndex() const override { return int(m_photoIndex); }
    [[nodiscard]] qint64 firstCount() const override { return m_selectImagesArray.size(); }
    bool checkPage(int index) override;
    void pageDidChange() override;

private:
    qsizetype m_photoIndex = 0;
    QList<PhotoAsset> m_selectImagesArray;
    QList<PhotoAsset> m_allImagesArray;
    CheckButtonBlock m_checkButtonBlock;
    PreviewPhotosBlock m_previewPhotosBlock;
};
