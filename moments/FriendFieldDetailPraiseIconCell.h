#pragma once

#include "platform/ui/text/Label.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/TableView.h"

#include "moments/BRFieldMessageModel.h"
#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>

#include <memory>


class gotoDetailVcDelegate {
public:
    virtual ~gotoDetailVcDelegate() = default;
    virtual void gotoPersonalDetailVcWithFieldMessageUserId(const QString& userId) {}
};

// The post detail screen's row of praisers: "赞 (n)" and a strip of round avatars, each
// opening its person.
class FriendFieldDetailPraiseIconCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit FriendFieldDetailPraiseIconCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

    [[nodiscard]] static FriendFieldDetailPraiseIconCell* cellWithTableView(TableView* tableView);

    void setField(const std::shared_ptr<BRFieldMessageModel>& field);
    [[nodiscard]] const std::shared_ptr<BRFieldMessageModel>& field() const { return m_field; }
    void setDelegate(gotoDetailVcDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] Label* praiseL() const { return m_praiseL; }
    [[nodiscard]] ScrollView* scrollView() const { return m_scrollView; }

private:
    void toPersonnalInfo(qint64 userId);

    std::shared_ptr<BRFieldMessageModel> m_field;
    gotoDetailVcDelegate* m_delegate = nullptr;
    QPointer<Label> m_praiseL;
    QPointer<ScrollView> m_scrollView;
};
