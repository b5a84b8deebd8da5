/*
 * Draws one grid cell: an icon over a centred caption on a white area, with grey lines on chosen
 * sides. Content and lines are set separately, by creatCellWithModel or clearCell and by
 * resetCellBorderLine, so a reused cell needs both steps. The lines are made for the size the cell
 * has at that moment, so the size must be set beforehand.
 */
#include "wallet/TOCustomWalletCollectionViewCell.h"

#include "app/ViewDecorations.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "wallet/ChangeArt.h"
#include "wallet/TOWalletServiceModel.h"

#include <QUrl>

TOCustomWalletCollectionViewCell::TOCustomWalletCollectionViewCell(QWidget* parent)
    : CollectionViewCell(parent)
{
    m_customView = new QWidget(contentView());
    Geometry::setBackgroundColor(m_customView, Qt::white);
    m_imgView = new ImageView(m_customView);
    m_titleLabel = new Label(m_customView);
    m_titleLabel->setFont(Fonts::systemFont(13));
    m_titleLabel->setTextColor(QColor(51, 51, 51));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
}

void TOCustomWalletCollectionViewCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    const QSizeF size = Geometry::bounds(this).size();
    Geometry::setFrame(contentView(), QRectF(QPointF(0, 0), size));
    Geometry::setFrame(m_customView, QRectF(QPointF(0, 0), size));
    // Icon and caption are placed around the middle: in a cell 80 high the icon spans 16 to 46 and
    // the caption 50 to 68.
    Geometry::setFrame(m_imgView, QRectF(size.width() / 2 - 15, size.height() / 2 - 24, 30, 30));
    Geometry::setFrame(m_titleLabel, QRectF(0, size.height() / 2 + 10, size.width(), 18));
}

void TOCustomWalletCollectionViewCell::creatCellWithModel(const std::shared_ptr<TOWalletServiceModel>& model)
{
    if (!model) {
        clearCell();
        return;
    }
    if (model->imagUrl.contains(QStringLiteral(".png")))
        m_imgView->setImage(ChangeArt::image(model->imagUrl));
    else
        m_imgView->setImageWithURL(QUrl(model->imagUrl));
    m_titleLabel->setText(model->title);
    layoutSubviews();
}

void TOCustomWalletCollectionViewCell::clearCell()
{
    // A load still running for the previous entry could otherwise put its image into the cell
    // after it was cleared.
    m_imgView->cancelImageLoad();
    m_imgView->setImage(QImage());
    m_titleLabel->setText(QString());
}

std::tuple<bool, bool, bool> TOCustomWalletCollectionViewCell::borderLines(int index, int arrCount)
{
    // Only the middle column (1, 4, 7 and so on) draws vertical lines, one on each side, which
    // separates all three columns without doubled lines.
    const bool middle = index % 3 == 1;
    // Integer division counts the full lines: 8 cells give 3 * 2 = 6, so cells 0 to 5 have a
    // bottom edge and the incomplete last line has none; 2 cells give 0.
    const bool bottom = index < 3 * (arrCount / 3);
    return {middle, middle, bottom};
}

int TOCustomWalletCollectionViewCell::lineCount() const
{
    int count = 0;
    // An entry turns null when its line widget is deleted elsewhere, so only live lines are
    // counted.
    for (const auto& line : m_lines)
        if (line)
            ++count;
    return count;
}

void TOCustomWalletCollectionViewCell::resetCellBorderLine(int index, int arrCount)
{
    // A reused cell drops the lines of the index it showed before.
    for (const auto& line : m_lines)
        delete line.data();
    m_lines.clear();
    // Brings the content area to the cell's current size before lines are added to it.
    layoutSubviews();
    const QColor grey(230, 230, 230);
    const auto [left, right, bottom] = borderLines(index, arrCount);
    if (left)
        m_lines << LayerAddBorder::addLeftSublayerWithColor(grey, 1, m_customView);
    if (right)
        m_lines << LayerAddBorder::addRightSublayerWithColor(grey, 1, m_customView);
    if (bottom)
        m_lines << LayerAddBorder::addBoomSublayerWithColor(grey, 1, m_customView);
}
