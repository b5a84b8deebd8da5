#pragma once

#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <QPointer>
#include <QWidget>

// The head of the red-packet record list: the user and the kind of list. It shows no figures:
// the client has no source of packet records.
class TORedPacketRecordHeaderView final : public QWidget {
    Q_OBJECT
public:
    explicit TORedPacketRecordHeaderView(QWidget* parent = nullptr);

    // Switches to the received form.
    void creatRedPacketRecordHeaderView();

    [[nodiscard]] Label* titleLabel() const { return m_titleLabel; }
    [[nodiscard]] bool isReceivedForm() const { return m_received; }

private:
    QPointer<ImageView> m_avatar;
    QPointer<Label> m_nameLabel;
    QPointer<Label> m_titleLabel;
    bool m_received = false;
};
