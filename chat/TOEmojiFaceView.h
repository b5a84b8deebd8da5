#pragma once

#include "platform/ui/kernel/View.h"

#include <QVariantMap>

// The app's own emoji panel. Its list of emoji (the "Face" list among the resources:
// token to image name) is read on first use and kept.
class TOEmojiFaceView : public View {
public:
    explicit TOEmojiFaceView(QWidget* parent = nullptr);

    // Token ("[:smile]") to image name; empty when the list is missing or unreadable.
    [[nodiscard]] static const QVariantMap& localEmojiDict();
};
