/*
 * Adds a framed box with two labels below the shared strip and fills both from the item's summary,
 * split at its line breaks.
 */
#include "chatdisplay/TOCollectFileCell.h"

#include "app/ViewDecorations.h"
#include "chatdisplay/TOCollectModel.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"

TOCollectFileCell::TOCollectFileCell(const QString& reuseIdentifier, QWidget* parent) : TOCollectCell(reuseIdentifier, parent)
{
    // Leaves 60 on the left, in line with the name, and 10 on the right.
    const double boxWidth = Screen::kWidth - 70;
    m_bgView = new QWidget(contentView());
    m_bgView->setObjectName(QStringLiteral("collectFileBox"));
    Geometry::setFrame(m_bgView, QRectF(60, 36, boxWidth, 70));
    Geometry::setBackgroundColor(m_bgView, QColor(247, 247, 247));
    ViewBorder::setBorderWithWidth(m_bgView, 0.5, QColor(204, 204, 204));
    ViewRadius::radiusWithAngle(m_bgView, 5);
    m_fileNameLabel = new Label(m_bgView);
    m_fileNameLabel->setObjectName(QStringLiteral("collectFileName"));
    Geometry::setFrame(m_fileNameLabel, QRectF(10, 12, boxWidth - 20, 20));
    m_fileNameLabel->setFont(Fonts::systemFont(15));
    m_sizeLabel = new Label(m_bgView);
    Geometry::setFrame(m_sizeLabel, QRectF(10, 40, boxWidth - 20, 16));
    m_sizeLabel->setFont(Fonts::systemFont(12));
    QColor sizeColor(Qt::black);
    sizeColor.setAlphaF(0.4);
    m_sizeLabel->setTextColor(sizeColor);
}

void TOCollectFileCell::setCollect(const TOCollectModel& item)
{
    TOCollectCell::setCollect(item);
    // "a.pdf\n2 MB" gives the name "a.pdf" and the size "2 MB". Of three lines the middle one is
    // not shown. With a single line the size is set to empty, so a reused row does not keep the
    // size of its previous item.
    const QStringList lines = item.favorite_sumary.split(QLatin1Char('\n'));
    m_fileNameLabel->setText(lines.value(0));
    m_sizeLabel->setText(lines.size() > 1 ? lines.last() : QString());
}
