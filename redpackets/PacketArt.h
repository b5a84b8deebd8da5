#pragma once

#include <QColor>
#include <QImage>

// Pictures drawn in code where the app ships none: a round badge with a tick or a clock.
namespace PacketArt {

enum class Mark { Tick, Clock };

// A side × side point badge at scale 2.
[[nodiscard]] QImage roundBadge(double side, const QColor& colour, Mark mark);

}  // namespace PacketArt
