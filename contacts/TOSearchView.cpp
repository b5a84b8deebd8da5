/*
 * Builds a white search bar from a text field and two buttons and lays them out by arithmetic on
 * each resize. The constructor sets only looks; the frames come from resizeEvent, so the controls
 * have no useful geometry before the bar gets a size.
 */
#include "contacts/TOSearchView.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/TextField.h"

namespace {
constexpr double kSearchViewCancelWidth = 50;
constexpr double kSearchViewFieldHeight = 30;
constexpr double kSearchViewClearSize = 24;
}  // namespace

TOSearchView::TOSearchView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TOSearchView"));
    Geometry::setBackgroundColor(this, Qt::white);
    m_searchTextFiled = new TextField(this);
    m_searchTextFiled->setObjectName(QStringLiteral("searchTextFiled"));
    m_searchTextFiled->setBorderStyle(TextField::BorderStyle::RoundedRect);
    m_searchTextFiled->setFont(Fonts::systemFont(14));
    m_deleteBtn = new Button(this);
    m_deleteBtn->setObjectName(QStringLiteral("searchDeleteBtn"));
    m_deleteBtn->setImage(Images::named(QStringLiteral("delete_search")));
    // Without the picture the button would be invisible, so a text cross takes its place.
    if (Images::named(QStringLiteral("delete_search")).isNull())
        m_deleteBtn->setTitle(QStringLiteral("×"));
    m_deleteBtn->setTitleColor(QColor(150, 150, 150));
    // No title is set here, so the creator of the bar has to supply the text.
    m_cancelBtn = new Button(this);
    m_cancelBtn->setObjectName(QStringLiteral("searchCancelBtn"));
    m_cancelBtn->setTitleColor(QColor(64, 194, 46));
    m_cancelBtn->titleLabel()->setFont(Fonts::systemFont(15));
}

void TOSearchView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRectF bounds = Geometry::bounds(this);
    // With a width of 320 the field is 260 wide and spans 10 to 270, where the cancel button
    // begins. The clear button then spans 242 to 266, inside the field and 4 short of its right
    // end.
    const double fieldWidth = bounds.width() - 10 - kSearchViewCancelWidth;
    const double y = (bounds.height() - kSearchViewFieldHeight) / 2;
    Geometry::setFrame(m_searchTextFiled, QRectF(10, y, fieldWidth, kSearchViewFieldHeight));
    Geometry::setFrame(m_deleteBtn, QRectF(10 + fieldWidth - kSearchViewClearSize - 4,
                                           (bounds.height() - kSearchViewClearSize) / 2, kSearchViewClearSize,
                                           kSearchViewClearSize));
    // The clear button overlaps its sibling, the text field, and must stay above it to be seen and
    // to receive clicks.
    m_deleteBtn->raise();
    Geometry::setFrame(m_cancelBtn, QRectF(bounds.width() - kSearchViewCancelWidth, 0, kSearchViewCancelWidth,
                                           bounds.height()));
}
