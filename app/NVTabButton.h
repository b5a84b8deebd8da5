#pragma once

#include "platform/ui/controls/Button.h"

// A tab of NVTabView: light grey title, white when selected, never shown pressed.
class NVTabButton final : public Button {
public:
    explicit NVTabButton(QWidget* parent = nullptr);

    void setHighlighted(bool highlighted) override;
};
