#pragma once

#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include "platform/ui/lists/CollectionViewCell.h"

#include <QPointer>

#include <memory>

class TOWalletServiceModel;

// A cell of the wallet home's service grid: a bordered content area with an icon over a caption.
class TOCustomWalletCollectionViewCell final : public CollectionViewCell {
    Q_OBJECT
public:
    explicit TOCustomWalletCollectionViewCell(QWidget* parent = nullptr);

    // Shows the entry: a resource image when imagUrl contains ".png", else the image at that address.
    void creatCellWithModel(const std::shared_ptr<TOWalletServiceModel>& model);
    // Shows nothing (the blank cells of the second section).
    void clearCell();
    // Grid lines of cell index in a section of arrCount cells.
    void resetCellBorderLine(int index, int arrCount);
    // Which lines the cell has: left, right, bottom.
    [[nodiscard]] static std::tuple<bool, bool, bool> borderLines(int index, int arrCount);

    [[nodiscard]] QWidget* customView() const { return m_customView; }
    [[nodiscard]] ImageView* imgView() const { return m_imgView; }
    [[nodiscard]] Label* titleLabel() const { return m_titleLabel; }
    [[nodiscard]] int lineCount() const;

    void layoutSubviews() override;

private:
    QPointer<QWidget> m_customView;
    QPointer<ImageView> m_imgView;
    QPointer<Label> m_titleLabel;
    QList<QPointer<QWidget>> m_lines;
};
