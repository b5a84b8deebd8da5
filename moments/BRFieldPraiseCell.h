#pragma once

#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/text/RichLabel.h"
#include "moments/BRFeedPraiseModel.h"
#include "platform/ui/lists/TableViewCell.h"

#include <QList>
#include <QPointer>

#include <memory>

class BRFieldPraiseFrame;
class TableView;

class BRFieldPraiseDelegate {
public:
    virtual ~BRFieldPraiseDelegate() = default;
    virtual void fieldPraiseDidSelectedUserId(const QString& userId) {}
};

// The praise row: the praisers' names "a、b、" in blue, each tappable.
class BRFieldPraiseCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit BRFieldPraiseCell(const QString& reuseIdentifier, QWidget* parent = nullptr);
    [[nodiscard]] static BRFieldPraiseCell* cellWithTableView(TableView* tableView);

    void setPraises(const QList<BRFeedPraiseModel>& praises) { m_praises = praises; }
    void setPraiseFrame(const std::shared_ptr<BRFieldPraiseFrame>& praiseFrame);
    void setDelegate(BRFieldPraiseDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] RichLabel* praiseContentLabel() const { return m_praiseContentLabel; }

private:
    QList<BRFeedPraiseModel> m_praises;
    std::shared_ptr<BRFieldPraiseFrame> m_praiseFrame;
    BRFieldPraiseDelegate* m_delegate = nullptr;
    QPointer<View> m_backView;
    QPointer<ImageView> m_praiseIconImageView;
    QPointer<RichLabel> m_praiseContentLabel;
};
