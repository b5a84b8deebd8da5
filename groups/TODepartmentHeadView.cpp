/*
 * Draws a department's section header and opens or closes the section when tapped. A table gets a
 * reused or new header from headViewWithTableView, then sets the model, which fills the views. A
 * tap flips the open flag in the shared model and informs the delegate, but does not redraw the
 * header: arrow and line follow when the model is set again.
 */
#include "groups/TODepartmentHeadView.h"

#include "groups/TODepartmentGroupModel.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QTransform>
#include <QUrl>

namespace {
const QString kDepartmentHeadId = QStringLiteral("departmentHeadView");
}

TODepartmentHeadView::TODepartmentHeadView(const QString& reuseIdentifier, QWidget* parent)
    : TableViewHeaderFooterView(reuseIdentifier, parent)
{
    QWidget* content = contentView();
    Geometry::setBackgroundColor(this, Qt::white);
    Geometry::setBackgroundColor(content, Qt::white);
    new TapGesture(content, [this](GestureRecognizer&) { contentViewOnTap(); });
    m_iconImageView = new ImageView(Images::named(QStringLiteral("girl")), content);
    m_iconImageView->setObjectName(QStringLiteral("departmentIcon"));
    m_titleLabel = new Label(content);
    m_titleLabel->setObjectName(QStringLiteral("departmentTitle"));
    // Stands in until a model is set, as does the picture above.
    m_titleLabel->setText(QStringLiteral("技术部门"));
    m_titleLabel->setTextColor(Qt::black);
    m_titleLabel->setTextAlignment(TextAlignment::Left);
    m_titleLabel->setFont(Fonts::systemFont(16));
    m_arrowImageView = new ImageView(Images::named(QStringLiteral("department_arrow")), content);
    m_arrowImageView->setObjectName(QStringLiteral("departmentArrow"));
    m_lineView = new QWidget(content);
    m_lineView->setObjectName(QStringLiteral("departmentLine"));
    Geometry::setBackgroundColor(m_lineView, QColor(204, 204, 204));
}

TODepartmentHeadView* TODepartmentHeadView::headViewWithTableView(TableView* tableView)
{
    if (tableView) {
        // A reused header may still carry another department's content, so the caller has to set
        // the model in either case.
        if (auto* reused = dynamic_cast<TODepartmentHeadView*>(tableView->dequeueReusableHeaderFooterView(kDepartmentHeadId)))
            return reused;
    }
    return new TODepartmentHeadView(kDepartmentHeadId);
}

void TODepartmentHeadView::setDepartmentGroupModel(const std::shared_ptr<TODepartmentGroupModel>& model)
{
    m_departmentGroupModel = model;
    // A null model leaves the former text and picture in place, and later taps flip nothing.
    if (!model)
        return;
    m_titleLabel->setText(model->nameStr);
    m_iconImageView->setImageWithURL(QUrl(model->iconStr), Images::named(QStringLiteral("my_placeholder_image")));
    // The closed case sets a plain transform, because a reused header may still have its arrow
    // turned by 90 degrees.
    Geometry::setTransform(m_arrowImageView, model->isOpen() ? QTransform().rotate(90) : QTransform());
    m_lineView->setHidden(model->isOpen());
}

void TODepartmentHeadView::contentViewOnTap()
{
    // Flipped before the delegate is called, so a reload made there already sees the new state.
    // The delegate is told even without a model.
    if (m_departmentGroupModel)
        m_departmentGroupModel->open = !m_departmentGroupModel->open;
    if (m_delegate)
        m_delegate->didTapOnDepartmentHeadView(this);
}

void TODepartmentHeadView::layoutSubviews()
{
    TableViewHeaderFooterView::layoutSubviews();
    // Horizontal places follow the screen's width, vertical ones the content view's height. At
    // width 375 the title runs from 56 for 286 and ends at 342, which is 10 before the arrow at
    // 352.
    const double width = Screen::bounds().width();
    const double height = Geometry::bounds(contentView()).height();
    Geometry::setFrame(m_iconImageView, QRectF(10, (height - 36) / 2, 36, 36));
    Geometry::setFrame(m_arrowImageView, QRectF(width - 23, (height - 13) / 2, 13, 13));
    const double nameLeft = 10 + 36 + 10;
    Geometry::setFrame(m_titleLabel, QRectF(nameLeft, (height - 21) / 2, width - 23 - 10 - nameLeft, 21));
    Geometry::setFrame(m_lineView, QRectF(0, height - 0.5, width, 0.5));
}
