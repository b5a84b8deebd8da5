#pragma once

#include <QString>

#include <functional>

class Button;
class QObject;
class QWidget;

// The "U币" / "通币" tabs at the top of the red-packet screens: two white half-width tabs of 50
// points ("uBiBtn", "tongBiBtn") with a red line under the chosen one.
namespace CoinTabs {

struct Tabs {
    Button* uBi = nullptr;
    Button* tongBi = nullptr;
    QWidget* sign = nullptr;
};

// The tabs on parent, width wide; their taps run uBi and tongBi while owner lives.
Tabs make(QWidget* parent, double width, QObject* owner, std::function<void()> uBi, std::function<void()> tongBi);

// Marks the coin type (1: U币, otherwise 通币): its tab's title orange, the other's black, and
// the red line under it, on top.
void choose(Button* uBi, Button* tongBi, QWidget* sign, int type, double width);

// The coin's name, shown as it stands: "U币" for type 1, "通币" for any other.
[[nodiscard]] QString coinName(int type);
// The balance line: "%@余额:%@" looked up in the UI language, filled with the coin's name and the
// balance in that order.
[[nodiscard]] QString balanceLine(int type, const QString& balance);

}  // namespace CoinTabs
