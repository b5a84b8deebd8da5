#pragma once

#include "platform/ui/kernel/Responder.h"
#include "platform/ui/kernel/TouchReceiver.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

// A plain view: placed by its frame, with a background colour, raw touches, a layout hook
// and first-responder status. Screens subclass it for views that draw themselves
// (paintEvent) or handle touches (touchesBegan …); any QWidget can be a subview.
class View : public QWidget, public TouchReceiver, public FirstResponder {
public:
    explicit View(QWidget* parent = nullptr);
    explicit View(const QRectF& frame, QWidget* parent = nullptr);

    [[nodiscard]] QRectF frame() const;
    void setFrame(const QRectF& frame);
    [[nodiscard]] QRectF bounds() const;
    void setBackgroundColor(const QColor& color);
    [[nodiscard]] QColor backgroundColor() const;
    void setUserInteractionEnabled(bool enabled);
    [[nodiscard]] bool isUserInteractionEnabled() const;
    void setTag(int tag);
    [[nodiscard]] int tag() const;

    // Called after a size change and by layoutIfNeeded() after setNeedsLayout().
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    void layoutIfNeeded();

    // First responder (for views that show a menu or take keys); override
    // canBecomeFirstResponder() to allow it.
    bool becomeFirstResponder();
    bool resignFirstResponder();
    [[nodiscard]] bool isFirstResponder() const;
    // Resigns the first responder when it is this view or inside it.
    bool endEditing(bool force = true);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool m_needsLayout = false;
};
