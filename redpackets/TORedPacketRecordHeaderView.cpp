/*
 * Builds the sent and the received form of the header together and shows one of them by
 * visibility. The sent counter and the received panel share the same band below the amount, so
 * just one may be visible at a time. Construction ends in the sent form;
 * creatRedPacketRecordHeaderView switches to the received one, and no method here switches back.
 */
#include "redpackets/TORedPacketRecordHeaderView.h"

#include "app/AppLocalizedString.h"
#include "app/LabelAdditions.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"

namespace {

// The text comes first here but last in centredLabel; keep the two orders apart when changing a
// call.
Label* recordHeaderLabel(const QString& text, QWidget* parent, const QFont& font, const QColor& colour, const char* name)
{
    return LabelAdditions::centredLabel(parent, name, font, colour, text);
}

}  // namespace

TORedPacketRecordHeaderView::TORedPacketRecordHeaderView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TORedPacketRecordHeaderView"));
    const double width = Screen::kWidth;
    Geometry::setFrame(this, QRectF(0, 0, width, 314));
    Geometry::setBackgroundColor(this, Qt::white);
    const QColor grey(153, 153, 153);
    m_headImgView = new ImageTouchView(this);
    m_headImgView->setImage(Images::named(QStringLiteral("my_placeholder_image")));
    // Half of the remaining width on each side centres the avatar: at 375 points it starts at
    // 152.5.
    Geometry::setFrame(m_headImgView, QRectF((width - 70) / 2, 30, 70, 70));
    m_headImgView->setCircular(true);
    // Only the phrase after "昵称" is localized. The switch to the received form rebuilds the line
    // by the same pattern, so a change here belongs there as well.
    m_nameLabel = recordHeaderLabel(QStringLiteral("昵称%1").arg(AppLocalizedString(QStringLiteral("共发出"))), this,
                                    Fonts::systemFont(16), Qt::black, "nameLabel");
    Geometry::setFrame(m_nameLabel, QRectF(0, 112, width, 24));
    m_moneyLabel = recordHeaderLabel(QStringLiteral("0.00"), this, Fonts::boldSystemFont(40), Qt::black, "moneyLabel");
    Geometry::setFrame(m_moneyLabel, QRectF(0, 145, width, 52));
    // The count stands between two localized pieces; where these come back unchanged, the line
    // reads "发出红包0个".
    m_sendHBCountLabel = recordHeaderLabel(
        QStringLiteral("%1%2%3").arg(AppLocalizedString(QStringLiteral("发出红包"))).arg(0).arg(AppLocalizedString(QStringLiteral("个"))),
        this, Fonts::systemFont(14), grey, "sendHBCountLabel");
    Geometry::setFrame(m_sendHBCountLabel, QRectF(0, 215, width, 20));

    m_receiveHBView = new QWidget(this);
    m_receiveHBView->setObjectName(QStringLiteral("receiveHBView"));
    // Labels inside the panel are placed relative to its top at 210: the figures at 5 appear at
    // 215 and the captions at 38 appear at 248. Each pair takes one half of the width, received
    // count on the left and best luck on the right.
    Geometry::setFrame(m_receiveHBView, QRectF(0, 210, width, 70));
    m_receiveCountLabel = recordHeaderLabel(QStringLiteral("0"), m_receiveHBView, Fonts::boldSystemFont(20), Qt::black, "receiveCountLabel");
    Geometry::setFrame(m_receiveCountLabel, QRectF(0, 5, width / 2, 28));
    m_bestLabel = recordHeaderLabel(QStringLiteral("0"), m_receiveHBView, Fonts::boldSystemFont(20), Qt::black, "bestLabel");
    Geometry::setFrame(m_bestLabel, QRectF(width / 2, 5, width / 2, 28));
    m_receiveHBCountLabel = recordHeaderLabel(AppLocalizedString(QStringLiteral("收到红包")), m_receiveHBView, Fonts::systemFont(13),
                                              grey, "receiveHBCountLabel");
    Geometry::setFrame(m_receiveHBCountLabel, QRectF(0, 38, width / 2, 20));
    m_bestHBLabel = recordHeaderLabel(AppLocalizedString(QStringLiteral("手气最佳")), m_receiveHBView, Fonts::systemFont(13), grey,
                                      "bestHBLabel");
    Geometry::setFrame(m_bestHBLabel, QRectF(width / 2, 38, width / 2, 20));
    // Hiding the panel hides its four labels too, so they need no calls of their own.
    m_receiveHBView->setVisible(false);
}

// Calling this again changes nothing further. The amount label is left as it is, being common to
// both forms.
void TORedPacketRecordHeaderView::creatRedPacketRecordHeaderView()
{
    m_received = true;
    m_receiveHBView->setVisible(true);
    m_sendHBCountLabel->setVisible(false);
    m_nameLabel->setText(QStringLiteral("昵称%1").arg(AppLocalizedString(QStringLiteral("共收到"))));
}
