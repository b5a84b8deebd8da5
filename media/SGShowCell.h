#pragma once

#include "media/SGAssetModel.h"
#include "platform/ui/lists/CollectionViewCell.h"

#include <QPointer>

#include <functional>

class Button;
class ImageView;

// A cell of the multi-image picker's grid: the photo's thumbnail with a check button in its
// top-right corner whose tag is the item index.
class SGShowCell final : public CollectionViewCell {
    Q_OBJECT
public:
    explicit SGShowCell(QWidget* parent = nullptr);

    void setModel(const SGAssetModelPtr& model, int index);
    [[nodiscard]] SGAssetModelPtr model() const { return m_model; }
    [[nodiscard]] Button* selectedButton() const { return m_selectedButton; }
    [[nodiscard]] ImageView* thumbnailView() const { return m_thumbnailView; }
    // Called with the button when it is tapped.
    void setButtonClicked(std::function<void(Button* button)> clicked) { m_clicked = std::move(clicked); }

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    QPointer<Button> m_selectedButton;
    QPointer<ImageView> m_thumbnailView;
    SGAssetModelPtr m_model;
    std::function<void(Button*)> m_clicked;
};
