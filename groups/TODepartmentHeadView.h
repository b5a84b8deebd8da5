#pragma once

#include "platform/ui/lists/TableViewHeaderFooterView.h"

#include <QPointer>

#include <memory>

#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
class TableView;
class TODepartmentGroupModel;
class TODepartmentHeadView;

// Told of taps on a department header, after the department's open flag has flipped.
class TODepartmentHeadViewDelegate {
public:
    virtual ~TODepartmentHeadViewDelegate() = default;
    virtual void didTapOnDepartmentHeadView(TODepartmentHeadView* headView) {}
};

// A department's section header: picture, name and an arrow that points down (a quarter turn)
// while the department is open; the bottom line shows while it is closed. A tap flips the
// record's open flag and tells the delegate; the header redraws at the next
// setDepartmentGroupModel.
class TODepartmentHeadView : public TableViewHeaderFooterView {
    Q_OBJECT
public:
    explicit TODepartmentHeadView(const QString& reuseIdentifier = QStringLiteral("departmentHeadView"),
                                  QWidget* parent = nullptr);

    // A header from tableView's reuse queue under "departmentHeadView", or a new one.
    [[nodiscard]] static TODepartmentHeadView* headViewWithTableView(TableView* tableView);

    [[nodiscard]] std::shared_ptr<TODepartmentGroupModel> departmentGroupModel() const { return m_departmentGroupModel; }
    void setDepartmentGroupModel(const std::shared_ptr<TODepartmentGroupModel>& model);
    [[nodiscard]] TODepartmentHeadViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(TODepartmentHeadViewDelegate* delegate) { m_delegate = delegate; }

    [[nodiscard]] ImageView* iconImageView() const { return m_iconImageView; }
    [[nodiscard]] Label* titleLabel() const { return m_titleLabel; }
    [[nodiscard]] ImageView* arrowImageView() const { return m_arrowImageView; }
    [[nodiscard]] QWidget* lineView() const { return m_lineView; }

    void contentViewOnTap();
    void layoutSubviews() override;

private:
    std::shared_ptr<TODepartmentGroupModel> m_departmentGroupModel;
    TODepartmentHeadViewDelegate* m_delegate = nullptr;
    QPointer<ImageView> m_iconImageView;
    QPointer<Label> m_titleLabel;
    QPointer<ImageView> m_arrowImageView;
    QPointer<QWidget> m_lineView;
};
