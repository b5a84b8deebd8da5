#include "wallet/BRRechargeContentView.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "wallet/BRRechargeButton.h"
#include "wallet/WalletArt.h"

namespace {

constexpr double kGap = 15;
constexpr double kTileHeight = 66;

}  // namespace

BRRechargeContentView::BRRechargeContentView(const QRectF& frame, QWidget* parent) : View(frame, parent)
{
    setObjectName(QStringLiteral("rechargeContentView"));
    setBackgroundColor(Qt::white);
    m_titleLabel = new Label(AppLocalizedString(QStringLiteral("充值U币")), this);
    m_titleLabel->setObjectName(QStringLiteral("rechargeTitle"));
    m_titleLabel->setFont(Fonts::systemFont(16));
    m_titleLabel->setTextColor(WalletArt::kLightGrey);
    Geometry::setFrame(m_titleLabel, QRectF(15, 10, 160, 20));

    m_noteLabel = new Label(this);
    m_noteLabel->setObjectName(QStringLiteral("rechargeNote"));
    m_noteLabel->setFont(Fonts::systemFont(14));
    m_noteLabel->setTextColor(WalletArt::kLightGrey);
    m_noteLabel->setTextAlignment(TextAlignment::Center);
    m_noteLabel->setNumberOfLines(2);
    m_noteLabel->hide();

    m_rechargeButton = new Button(ButtonType::Custom, this);
    m_rechargeButton->setObjectName(QStringLiteral("rechargeButton"));
    m_rechargeButton->setTitle(AppLocalizedString(QStringLiteral("充值")));
    m_rechargeButton->setTitleColor(Qt::white);
    m_rechargeButton->titleLabel()->setFont(Fonts::systemFont(14));
    m_rechargeButton->setCornerRadius(22);
    Geometry::setBackgroundColor(m_rechargeButton, WalletArt::kBlue);
    m_rechargeButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) {
        if (m_delegate)
            m_delegate->rechargeViewDidRechargeAtIndex(*this, m_selectedIndex, m_buttonArray);
    }, this);
    layoutTiles();
}

QString BRRechargeContentView::title() const
{
    return m_titleLabel->text();
}

void BRRechargeContentView::setTitle(const QString& title)
{
    m_titleLabel->setText(title);
}

QList<BRRechargeButton*> BRRechargeContentView::buttons() const
{
    QList<BRRechargeButton*> list;
    for (const auto& b : m_buttons)
        if (b)
            list.append(b);
    return list;
}

void BRRechargeContentView::setButtonArray(const QList<StoreProduct>& products)
{
    for (const auto& b : m_buttons)
        if (b) {
            b->hide();
            b->deleteLater();
        }
    m_buttons.clear();
    m_buttonArray = products;
    // The chosen position outlives the list: "充值" buys at that position of the new one.
    m_lastButton = nullptr;
    for (int i = 0; i < products.size(); ++i) {
        auto* tile = new BRRechargeButton(this);
        tile->setObjectName(QStringLiteral("rechargeTile%1").arg(i));
        Geometry::setTag(tile, i);
        tile->setCount(products.at(i).localizedTitle);
        tile->setPrice(QStringLiteral("%1:¥%2.00").arg(AppLocalizedString(QStringLiteral("售价")),
                                                        products.at(i).price));
        tile->addTarget(ControlEventFlag::TouchUpInside, [this, tile](Control*) { tapTile(tile); }, this);
        tile->show();
        m_buttons.append(tile);
    }
    layoutTiles();
}

void BRRechargeContentView::tapTile(BRRechargeButton* tile)
{
    if (m_lastButton)
        m_lastButton->setSelected(false);
    tile->setSelected(true);
    m_lastButton = tile;
    m_selectedIndex = Geometry::tag(tile);
}

void BRRechargeContentView::setNote(const QString& note)
{
    m_noteLabel->setText(note);
    layoutTiles();
}

void BRRechargeContentView::layoutTiles()
{
    const double w = width();
    const double tileWidth = (w - 60) / 3;
    const double firstTop = 10 + 20 + kGap;
    double bottom = firstTop;
    for (int i = 0; i < m_buttons.size(); ++i) {
        const int row = i / 3;
        const int column = i % 3;
        const double top = firstTop + row * (kTileHeight + kGap);
        Geometry::setFrame(m_buttons.at(i), QRectF(kGap + column * (tileWidth + kGap), top, tileWidth, kTileHeight));
        bottom = top + kTileHeight;
    }
    const bool empty = m_buttons.isEmpty();
    m_noteLabel->setVisible(empty && !m_noteLabel->text().isEmpty());
    if (empty) {
        bottom = 0;
        if (!m_noteLabel->text().isEmpty()) {
            Geometry::setFrame(m_noteLabel, QRectF(kGap, firstTop, w - 2 * kGap, 44));
            bottom = firstTop + 44;
        }
    }
    Geometry::setFrame(m_rechargeButton, QRectF(kGap, bottom + 36, w - 30, 44));
}
