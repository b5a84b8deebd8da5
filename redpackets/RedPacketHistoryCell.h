#pragma once

#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/text/Label.h"

#include <QPointer>
#include <QVariantMap>

// One grab from a server grab record: "account", "dateline" (shown as delivered), "ubnum" or
// "tbnum" by the coin, "headUrl".
class RedPacketHistoryCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit RedPacketHistoryCell(QWidget* parent = nullptr);

    void setSendPacketType(int type) { m_sendPacketType = type; }
    void setDic(const QVariantMap& dic);
    [[nodiscard]] const QVariantMap& dic() const { return m_dic; }

    [[nodiscard]] Label* nameL() const { return m_nameL; }
    [[nodiscard]] Label* timeL() const { return m_timeL; }
    [[nodiscard]] Label* moneyL() const { return m_moneyL; }

private:
    int m_sendPacketType = 1;
    QVariantMap m_dic;
    QPointer<ImageView> m_iconView;
    QPointer<Label> m_nameL;
    QPointer<Label> m_timeL;
    QPointer<Label> m_moneyL;
};
