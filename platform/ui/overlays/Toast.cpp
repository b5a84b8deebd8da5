/*
 * Shows a short text in a rounded box sized to fit it, then fades the box out and deletes it.
 * show() does the whole job: it measures, places and raises the widget, and starts the timer that
 * leads to the fade. The place is computed once, so a later resize of the view does not move the
 * toast.
 */
#include "platform/ui/overlays/Toast.h"

#include "platform/ui/kernel/Animation.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Window.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

namespace {

// Limits the text alone; a full-width line gives a box of 260 + 2 * 14 = 288.
constexpr double kMaxWidth = 260;
constexpr double kPadH = 14;
constexpr double kPadV = 10;

QFont toastFont()
{
    return Fonts::systemFont(15);
}

}  // namespace

Toast::Toast(QWidget* parent, const QString& text) : QWidget(parent), m_text(text)
{
    setObjectName(QStringLiteral("toast"));
    setProperty("text", text);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

Toast* Toast::show(const QString& text, int durationMs, Position position, QWidget* view)
{
    if (!view)
        view = Window::keyWindow();
    // Without a view or key window nothing is shown and the result is null, which callers must
    // allow for.
    if (!view)
        return nullptr;
    auto* toast = new Toast(view, text);
    const QRectF r = QFontMetricsF(toastFont()).boundingRect(QRectF(0, 0, kMaxWidth, 10000),
                                                            Qt::AlignCenter | Qt::TextWordWrap, text);
    const QSizeF size(std::ceil(r.width()) + 2 * kPadH, std::ceil(r.height()) + 2 * kPadV);
    const QRectF bounds = Geometry::bounds(view);
    // Bottom puts the middle of the toast 100 above the view's lower edge, whatever its height.
    const double y = position == Position::Center ? (bounds.height() - size.height()) / 2
                                                  : bounds.height() - 100 - size.height() / 2;
    Geometry::setFrame(toast, QRectF((bounds.width() - size.width()) / 2, y, size.width(), size.height()));
    toast->raise();
    toast->QWidget::show();
    QPointer<Toast> guard(toast);
    // The toast is the timer's context, so the call is dropped if the view is destroyed first. A
    // negative duration counts as 0.
    QTimer::singleShot(std::max(0, durationMs), toast, [guard] {
        if (!guard)
            return;
        Animation::animateOpacity(guard, 0.0, 300, [guard](bool) {
            if (guard)
                guard->deleteLater();
        });
    });
    return toast;
}

void Toast::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(path, QColor(0, 0, 0, 204));
    p.setPen(Qt::white);
    p.setFont(toastFont());
    // Font, padding and wrap flags must match those measured in show(), or the lines may break
    // differently from the size computed there.
    p.drawText(QRectF(rect()).adjusted(kPadH, kPadV, -kPadH, -kPadV), Qt::AlignCenter | Qt::TextWordWrap, m_text);
}
