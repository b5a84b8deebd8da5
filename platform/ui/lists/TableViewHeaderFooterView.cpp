#include "platform/ui/lists/TableViewHeaderFooterView.h"

#include "platform/ui/kernel/Decoration.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"

#include <QPainter>

TableViewHeaderFooterView::TableViewHeaderFooterView(const QString& reuseIdentifier, QWidget* parent)
    : QWidget(parent), m_reuseIdentifier(reuseIdentifier)
{
    Decoration::adopt(this);
    m_contentView = new QWidget(this);
    m_contentView->setAttribute(Qt::WA_NoSystemBackground);
    m_contentView->setObjectName(QStringLiteral("contentView"));
}

Label* TableViewHeaderFooterView::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = new Label(m_contentView);
        m_textLabel->setObjectName(QStringLiteral("textLabel"));
        setLook(m_look);
        m_textLabel->show();
    }
    return m_textLabel;
}

void TableViewHeaderFooterView::setLook(Look look)
{
    m_look = look;
    if (m_textLabel) {
        if (look == Look::Plain) {
            m_textLabel->setFont(Fonts::boldSystemFont(15));
            m_textLabel->setTextColor(QColor(0x33, 0x33, 0x33));
        } else {
            m_textLabel->setFont(Fonts::systemFont(13));
            m_textLabel->setTextColor(QColor(0x6d, 0x6d, 0x72));
            m_textLabel->setNumberOfLines(0);
        }
    }
    layoutSubviews();
    update();
}

void TableViewHeaderFooterView::layoutSubviews()
{
    m_contentView->setGeometry(rect());
    if (!m_textLabel)
        return;
    const double w = std::max(0.0, width() - 30.0);
    switch (m_look) {
    case Look::Plain:
        Geometry::setFrame(m_textLabel, QRectF(15, 0, w, height()));
        break;
    case Look::GroupedHeader: {
        const double h = std::min<double>(height(), m_textLabel->sizeThatFits(QSizeF(w, 0)).height());
        Geometry::setFrame(m_textLabel, QRectF(15, height() - h - 7, w, h));
        break;
    }
    case Look::GroupedFooter: {
        const double h = std::min<double>(height(), m_textLabel->sizeThatFits(QSizeF(w, 0)).height());
        Geometry::setFrame(m_textLabel, QRectF(15, 7, w, h));
        break;
    }
    }
}

void TableViewHeaderFooterView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void TableViewHeaderFooterView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QColor background = Decoration::backgroundColor(this);
    if (!background.isValid() && m_look == Look::Plain && m_textLabel)
        background = QColor(0xf7, 0xf7, 0xf7);
    if (background.isValid())
        p.fillRect(rect(), background);
}
