#pragma once

#include <QString>

// A red packet as the chat bubbles and the open-the-packet popup see it.
class TORedPacketModel final {
public:
    QString lyredPacketId;
    QString fromId;
    QString redpacketContent;
    QString redpacketId;
    // Whole seconds until the packet was emptied, as text.
    QString rushedTime;

    // That duration in words: hours, minutes and seconds when there are hours and seconds,
    // else minutes and seconds when there are minutes, else seconds ("1时2分3秒", "2分3秒", "3秒").
    [[nodiscard]] QString redPacketRushedTime() const;
};
