#include "app/TOShowLoding.h"

#include "app/AppLocalizedString.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/Window.h"

#include <QFontMetricsF>
#include <QPointer>

namespace {

constexpr int kFadeMs = 300;

// The progress HUD: a dark rounded box centred in its window, with a spinner and a label,
// or the label alone in text-only mode.
class ProgressHud final : public QWidget {
public:
    ProgressHud(Window* window, const QString& text, bool textOnly) : QWidget(window), m_textOnly(textOnly)
    {
        setObjectName(textOnly ? QStringLiteral("TOShowLodingText") : QStringLiteral("TOShowLodingHud"));
        Geometry::setFrame(this, Geometry::bounds(window));
        m_box = new QWidget(this);
        // Opaque: a second indicator over the first shows its own label, not both.
        Geometry::setBackgroundColor(m_box, Color::rgb(51, 51, 51));
        Geometry::setCornerRadius(m_box, 5);
        m_label = new Label(text, m_box);
        m_label->setObjectName(QStringLiteral("hudLabel"));
        m_label->setTextColor(Qt::white);
        m_label->setFont(Fonts::boldSystemFont(16));
        m_label->setNumberOfLines(0);
        m_label->setTextAlignment(TextAlignment::Center);
        const QSizeF textSize = m_label->sizeThatFits(QSizeF(Geometry::bounds(window).width() - 80, 1000));
        double w = textSize.width() + 40;
        double h = textSize.height() + 40;
        double labelY = 20;
        if (!textOnly) {
            m_spinner = new ActivityIndicator(ActivityIndicatorStyle::WhiteLarge, m_box);
            m_spinner->sizeToFit();
            w = std::max(w, 110.0);
            h += 37 + (text.isEmpty() ? 0 : 10);
            Geometry::setFrame(m_spinner, QRectF((w - 37) / 2, 20, 37, 37));
            m_spinner->startAnimating();
            labelY = 20 + 37 + 10;
        }
        Geometry::setFrame(m_label, QRectF((w - textSize.width()) / 2, labelY, textSize.width(), textSize.height()));
        const QRectF b = Geometry::bounds(window);
        Geometry::setFrame(m_box, QRectF((b.width() - w) / 2, (b.height() - h) / 2, w, h));
        // The text toast lets touches through; the indicator blocks them.
        if (textOnly)
            Geometry::setUserInteractionEnabled(this, false);
    }

    [[nodiscard]] bool textOnly() const { return m_textOnly; }

    void showAnimated()
    {
        Geometry::setAlpha(this, 0);
        show();
        raise();
        Animation::animateOpacity(this, 1, kFadeMs);
    }

    void hideAnimated()
    {
        QPointer<ProgressHud> self(this);
        Animation::animateOpacity(this, 0, kFadeMs, [self](bool) {
            if (self)
                self->hide();
        });
    }

private:
    QWidget* m_box = nullptr;
    Label* m_label = nullptr;
    ActivityIndicator* m_spinner = nullptr;
    bool m_textOnly = false;
};

}  // namespace

TOShowLoding& TOShowLoding::sharedInstance()
{
    static TOShowLoding instance;
    return instance;
}

QWidget* TOShowLoding::showLoading()
{
    return showLoadingWithTitle(AppLocalizedString(QStringLiteral("加载中...")));
}

QWidget* TOShowLoding::showLoadingWithTitle(const QString& title)
{
    Window* window = Window::keyWindow();
    if (!window)
        return nullptr;
    auto* hud = new ProgressHud(window, title, false);
    hud->showAnimated();
    return hud;
}

void TOShowLoding::hiddenLoading()
{
    for (QWidget* view : hudViews())
        delete view;
}

void TOShowLoding::hideLoadingIndicators()
{
    for (QWidget* view : hudViews())
        if (!isTextHud(view) || !view->isVisible())
            delete view;
}

namespace {

// The key window, or a full-size window above it (a call), which would otherwise hide a toast.
Window* toastWindow()
{
    Window* window = Window::keyWindow();
    if (!window)
        return nullptr;
    for (Window* above : Window::windows()) {
        if (above != window && above->isVisible() && above->windowLevel() > window->windowLevel()
            && Geometry::frame(above).contains(Screen::bounds()))
            window = above;
    }
    return window;
}

}  // namespace

void TOShowLoding::showText(const QString& text)
{
    Dispatch::asyncMain([text] {
        Window* window = toastWindow();
        if (!window)
            return;
        // A new toast takes the place of one still showing: two boxes of different widths
        // over each other leave neither text readable.
        for (QObject* child : window->children()) {
            auto* earlier = dynamic_cast<ProgressHud*>(child);
            if (earlier && earlier->textOnly())
                earlier->hide();
        }
        QPointer<ProgressHud> hud(new ProgressHud(window, text, true));
        hud->showAnimated();
        Dispatch::after(kTextToastMs, [hud] {
            if (hud)
                hud->hideAnimated();
        });
    });
}

void TOShowLoding::showMessage(const QString& text)
{
    // A full-size window above the key window (a call) would hide the toast: it goes there.
    Window* window = toastWindow();
    if (!window)
        return;
    const QSizeF size = QFontMetricsF(Fonts::systemFont(17))
                            .boundingRect(QRectF(0, 0, 290, 9000), Qt::TextWordWrap, text)
                            .size();
    const double w = std::ceil(size.width());
    const double h = std::ceil(size.height());
    auto* box = new QWidget(window);
    box->setObjectName(QStringLiteral("TOShowLodingMessage"));
    Geometry::setBackgroundColor(box, Qt::black);
    Geometry::setCornerRadius(box, 5);
    auto* label = new Label(text, box);
    label->setTextColor(Qt::white);
    label->setTextAlignment(TextAlignment::Center);
    label->setFont(Fonts::boldSystemFont(15));
    Geometry::setFrame(label, QRectF(10, 5, w, h));
    const QRectF b = Geometry::bounds(window);
    Geometry::setFrame(box, QRectF((b.width() - w - 20) / 2, b.height() - 100, w + 20, h + 10));
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->show();
    box->raise();
    QPointer<QWidget> guard(box);
    Animation::animateOpacity(box, 0, kBottomToastMs, [guard](bool) {
        if (guard)
            guard->deleteLater();
    });
}

QList<QWidget*> TOShowLoding::hudViews()
{
    QList<QWidget*> out;
    Window* window = Window::keyWindow();
    if (!window)
        return out;
    for (QObject* child : window->children()) {
        if (auto* hud = dynamic_cast<ProgressHud*>(child))
            out.append(hud);
    }
    return out;
}

bool TOShowLoding::isTextHud(const QWidget* view)
{
    auto* hud = dynamic_cast<const ProgressHud*>(view);
    return hud && hud->textOnly();
}
