#pragma once

#include <QWidget>

// A short message in a dark rounded box that takes no touches and fades away after a
// time, then deletes itself. Several may be up at once.
class Toast final : public QWidget {
public:
    enum class Position { Center, Bottom };

    // Shows text over view (the key window when null) for durationMs.
    static Toast* show(const QString& text, int durationMs = 1500, Position position = Position::Center,
                       QWidget* view = nullptr);

    [[nodiscard]] QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Toast(QWidget* parent, const QString& text);
    QString m_text;
};
