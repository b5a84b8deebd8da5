#pragma once

#include "platform/ui/text/Label.h"

class QWidget;

// The passing tip of the multi-image picker: a 150 × 30 rounded label, green text on dark
// grey, centred in a view; it fades in over a second, then out over a second, and goes.
class SGTip final : public Label {
    Q_OBJECT
public:
    static SGTip* loadTipWithContent(const QString& content, QWidget* view);

private:
    explicit SGTip(QWidget* parent);
};
