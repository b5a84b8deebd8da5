#pragma once

#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "redpackets/TORedPacketModel.h"

#include <QPointer>
#include <QWidget>

class TORedPacketDetailHeaderViewDelegate {
public:
    virtual ~TORedPacketDetailHeaderViewDelegate() = default;
};

// The top of a red packet's detail: the sender, the greeting, the current user's share and a
// summary of the grabs (taken shares, total, what is left, how fast it went).
class TORedPacketDetailHeaderView final : public QWidget {
    Q_OBJECT
public:
    explicit TORedPacketDetailHeaderView(QWidget* parent = nullptr);

    void setDelegate(TORedPacketDetailHeaderViewDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] TORedPacketDetailHeaderViewDelegate* delegate() const { return m_delegate; }
    // Fills the header from a packet reply; a second filling replaces the first, badge included.
    void viewCreatWithModel(const TORedPacketModel& model);
    void resetView(const QRectF& rect);

    // The summary line for a packet as the current user sees it.
    [[nodiscard]] static QString summaryFor(const TORedPacketModel& model);

    [[nodiscard]] ImageView* headImgView() const { return m_headImgView; }
    [[nodiscard]] ImageView* bkgImg() const { return m_bkgImg; }
    [[nodiscard]] QWidget* redPacketBkgView() const { return m_redPacketBkgView; }
    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] Label* congratulationsLabel() const { return m_congratulationsLabel; }
    [[nodiscard]] Label* moneyLabel() const { return m_moneyLabel; }
    [[nodiscard]] Label* hbYUELabel() const { return m_hbYUELabel; }
    [[nodiscard]] Label* luckyBadge() const { return m_luckyBadge; }

private:
    TORedPacketDetailHeaderViewDelegate* m_delegate = nullptr;
    QPointer<ImageView> m_bkgImg;
    QPointer<QWidget> m_redPacketBkgView;
    QPointer<ImageView> m_headImgView;
    QPointer<Label> m_nameLabel;
    QPointer<Label> m_congratulationsLabel;
    QPointer<Label> m_moneyLabel;
    QPointer<Label> m_hbYUELabel;
    QPointer<Label> m_luckyBadge;
};
