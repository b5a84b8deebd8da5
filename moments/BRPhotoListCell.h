#pragma once

#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"

#include "moments/BRFieldMessageModel.h"
#include "platform/ui/lists/IndexPath.h"
#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>

#include <memory>


class BRPhotoListDelegate {
public:
    virtual ~BRPhotoListDelegate() = default;
    virtual void photoListDidSelectedThumbImageWithFeedId(const QString& feedId) {}
};

// One album row: the date (only on the first post of a day), the first photo and the photo
// count, and the text (on a grey box when the post has no photos).
class BRPhotoListCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit BRPhotoListCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

    // Each row number has its own reuse identifier.
    [[nodiscard]] static BRPhotoListCell* cellWithTableView(TableView* tableView, const IndexPath& indexPath);

    void setField(const std::shared_ptr<BRFieldMessageModel>& field);
    [[nodiscard]] const std::shared_ptr<BRFieldMessageModel>& field() const { return m_field; }
    void setLastField(const std::shared_ptr<BRFieldMessageModel>& lastField);
    void setDelegate(BRPhotoListDelegate* delegate) { m_delegate = delegate; }

    [[nodiscard]] Label* dayLabel() const { return m_dayLabel; }
    [[nodiscard]] Label* monthLabel() const { return m_monthLabel; }
    [[nodiscard]] Button* thumbImageButton() const { return m_thumbImageButton; }
    [[nodiscard]] Label* contentLabel() const { return m_contentLabel; }
    [[nodiscard]] Label* countLabel() const { return m_countLabel; }

    void layoutSubviews() override;

private:
    void pressThumbImage();

    std::shared_ptr<BRFieldMessageModel> m_field;
    std::shared_ptr<BRFieldMessageModel> m_lastField;
    BRPhotoListDelegate* m_delegate = nullptr;
    QPointer<View> m_backView;
    QPointer<Label> m_dayLabel;
    QPointer<Label> m_monthLabel;
    QPointer<Button> m_thumbImageButton;
    QPointer<Label> m_contentLabel;
    QPointer<Label> m_countLabel;
};
