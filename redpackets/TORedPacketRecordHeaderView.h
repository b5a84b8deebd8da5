#pragma once

#include "app/ImageTouchView.h"
#include "platform/ui/text/Label.h"

#include <QPointer>
#include <QWidget>

// The head of the red-packet record list: the user's avatar, the title line and the counters,
// in the "sent" form (as built) or the "received" form. Its figures are those it is built with:
// the client has no source of packet totals.
class TORedPacketRecordHeaderView final : public QWidget {
    Q_OBJECT
public:
    explicit TORedPacketRecordHeaderView(QWidget* parent = nullptr);

    // Switches to the received form.
    void creatRedPacketRecordHeaderView();

    [[nodiscard]] bool isReceivedForm() const { return m_received; }
    [[nodiscard]] ImageTouchView* headImgView() const { return m_headImgView; }
    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] Label* titleLabel() const { return m_nameLabel; }
    [[nodiscard]] Label* moneyLabel() const { return m_moneyLabel; }
    [[nodiscard]] Label* sendHBCountLabel() const { return m_sendHBCountLabel; }
    [[nodiscard]] QWidget* receiveHBView() const { return m_receiveHBView; }
    [[nodiscard]] Label* receiveCountLabel() const { return m_receiveCountLabel; }
    [[nodiscard]] Label* bestLabel() const { return m_bestLabel; }
    [[nodiscard]] Label* receiveHBCountLabel() const { return m_receiveHBCountLabel; }
    [[nodiscard]] Label* bestHBLabel() const { return m_bestHBLabel; }

private:
    QPointer<ImageTouchView> m_headImgView;
    QPointer<Label> m_nameLabel;
    QPointer<Label> m_moneyLabel;
    QPointer<Label> m_sendHBCountLabel;
    QPointer<QWidget> m_receiveHBView;
    QPointer<Label> m_receiveCountLabel;
    QPointer<Label> m_bestLabel;
    QPointer<Label> m_receiveHBCountLabel;
    QPointer<Label> m_bestHBLabel;
    bool m_received = false;
};
