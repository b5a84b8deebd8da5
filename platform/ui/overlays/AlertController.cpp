/*
 * Draws an alert or an action sheet over the current screen and runs the handler of the chosen
 * button. The controller works from a title, a message, actions and field setups: loadView makes
 * the dimmed root view and calls build, which discards the old panel and lays out a new one from
 * them. Changing any of them once the view is loaded calls build again. Button taps and taps
 * beside a sheet both end in choose, which accepts a single choice, dismisses the controller and
 * then runs the action.
 */
#include "platform/ui/overlays/AlertController.h"

#include "platform/ui/kernel/Animation.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/kernel/View.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kAlertWidth = 270;
constexpr double kSheetMargin = 8;
constexpr double kAlertButtonHeight = 44;
constexpr double kSheetButtonHeight = 57;
const QColor kBlue(0, 122, 255);
const QColor kRed(255, 59, 48);
const QColor kSeparator(0, 0, 0, 50);

// Wrapped text, centred; findable by its text.
class AlertText final : public QWidget {
public:
    AlertText(QWidget* parent, const QString& text, const QFont& font, const QColor& color)
        : QWidget(parent), m_text(text), m_font(font), m_color(color)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setProperty("text", text);
    }
    [[nodiscard]] double heightFor(double width) const
    {
        // The width wraps the text while the height of 10000 leaves room for many lines. Font and
        // word wrap must match paintEvent, or the measured height won't fit what is drawn;
        // rounding up keeps a fraction of the last line from being cut off.
        const QRectF r = QFontMetricsF(m_font).boundingRect(QRectF(0, 0, width, 10000),
                                                           Qt::AlignHCenter | Qt::TextWordWrap, m_text);
        return std::ceil(r.height());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setFont(m_font);
        p.setPen(m_color);
        p.drawText(rect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_text);
    }

private:
    QString m_text;
    QFont m_font;
    QColor m_color;
};

// Paints one action's title and follows its enabled state. The action is held by a guarded pointer
// because it may be deleted while the button still stands; the button then keeps its text but is
// no longer drawn red.
class AlertButton final : public QAbstractButton {
public:
    AlertButton(QWidget* parent, AlertAction* action, bool bold, double fontSize)
        : QAbstractButton(parent), m_action(action), m_bold(bold), m_fontSize(fontSize)
    {
        // Without this a click could take the keyboard focus away from a text field of the alert.
        setFocusPolicy(Qt::NoFocus);
        setObjectName(QStringLiteral("alertButton"));
        setText(action->title());
        setEnabled(action->isEnabled());
        QObject::connect(action, &AlertAction::changed, this, [this] {
            if (m_action)
                setEnabled(m_action->isEnabled());
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (isDown())
            p.fillRect(rect(), QColor(0, 0, 0, 25));
        // Later tests override earlier ones, so a disabled destructive button is grey and not red.
        QColor color = kBlue;
        if (m_action && m_action->style() == AlertAction::Style::Destructive)
            color = kRed;
        if (!isEnabled())
            color = QColor(0, 0, 0, 70);
        p.setPen(color);
        p.setFont(m_bold ? Fonts::boldSystemFont(m_fontSize) : Fonts::systemFont(m_fontSize));
        // The 16 matches the margins of 8 on both sides: a button 135 wide leaves 119 for its
        // title. The font must be set on the painter first, as the title is measured with it.
        p.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignCenter,
                   QFontMetricsF(p.font()).elidedText(text(), Qt::ElideMiddle, width() - 16));
    }

private:
    QPointer<AlertAction> m_action;
    bool m_bold;
    double m_fontSize;
};

// A rounded, nearly white box with hairlines between its buttons.
class Panel final : public QWidget {
public:
    explicit Panel(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("alertPanel")); }
    // Filled by build, in the panel's own coordinates.
    QList<QLineF> separators;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 13, 13);
        p.fillPath(path, QColor(248, 248, 248, 250));
        p.setPen(QPen(kSeparator, 0.5));
        for (const QLineF& line : separators)
            p.drawLine(line);
    }
};

// Lets the tap beside a sheet through only when it lands on the dimmed background.
class OutsideOnly final : public QObject, public GestureDelegate {
public:
    OutsideOnly(QObject* parent, QWidget* background) : QObject(parent), m_background(background) {}
    // Compares the view itself, so a touch whose view is a child of the background, such as a
    // button, is refused.
    bool gestureShouldReceiveTouch(GestureRecognizer&, const Touch& touch) override
    {
        return touch.view == m_background;
    }

private:
    QPointer<QWidget> m_background;
};

}  // namespace

AlertController::AlertController(const QString& title, const QString& message, Style style, QObject* parent)
    : ViewController(parent), m_alertTitle(title), m_message(message), m_style(style)
{
    setModalPresentationStyle(PresentationStyle::OverFullScreen);
}

// Before the view is loaded storing the title is enough, because loadView builds from it;
// afterwards the panel has to be built anew. The other setters work the same way.
void AlertController::setAlertTitle(const QString& title)
{
    m_alertTitle = title;
    if (isViewLoaded())
        build();
}

void AlertController::setMessage(const QString& message)
{
    m_message = message;
    if (isViewLoaded())
        build();
}

void AlertController::addAction(AlertAction* action)
{
    Q_ASSERT(action);
    if (action->style() == AlertAction::Style::Cancel) {
        for (AlertAction* a : actions()) {
            if (a->style() == AlertAction::Style::Cancel) {
                qWarning("AlertController: only one cancel action is allowed");
                return;
            }
        }
    }
    // An action that already has a parent keeps it and may be deleted before this controller,
    // which is why m_actions holds guarded pointers and actions() skips the null ones.
    if (!action->parent())
        action->setParent(this);
    m_actions.append(action);
    if (isViewLoaded())
        build();
}

AlertAction* AlertController::addAction(const QString& title, AlertAction::Style style, AlertAction::Handler handler)
{
    auto* action = new AlertAction(title, style, std::move(handler), this);
    addAction(action);
    return action;
}

QList<AlertAction*> AlertController::actions() const
{
    QList<AlertAction*> result;
    for (const auto& a : m_actions)
        if (a)
            result.append(a);
    return result;
}

void AlertController::setPreferredAction(AlertAction* action)
{
    m_preferred = action;
    if (isViewLoaded())
        build();
}

void AlertController::addTextField(std::function<void(TextField&)> configure)
{
    if (m_style != Style::Alert) {
        qWarning("AlertController: text fields are for alerts only");
        return;
    }
    // The setup is stored rather than a field, because build makes new fields each time. So
    // configure can run more than once, on a different field each time, and what it captures must
    // stay valid as long as this controller can rebuild.
    m_fieldSetups.append(std::move(configure));
    if (isViewLoaded())
        build();
}

// The fields live until the next build, which replaces them, so callers should ask again instead
// of keeping the pointers.
QList<TextField*> AlertController::textFields() const
{
    QList<TextField*> result;
    for (const auto& f : m_fields)
        if (f)
            result.append(f);
    return result;
}

QWidget* AlertController::buttonFor(AlertAction* action) const
{
    return m_buttons.value(action);
}

void AlertController::loadView()
{
    auto* root = new View;
    root->setFrame(Screen::bounds());
    // Black at 102 of 255, or 40 percent, so the screen below stays visible.
    root->setBackgroundColor(QColor(0, 0, 0, 102));
    // The root must be set before build runs, since build fetches it through viewIfLoaded and
    // returns early without one.
    setView(root);
    auto* tap = new TapGesture(root);
    tap->setCancelsTouchesInView(false);
    tap->setDelegate(new OutsideOnly(this, root));
    tap->addAction(this, [this](GestureRecognizer&) { tappedOutside(); });
    build();
}

void AlertController::build()
{
    QWidget* root = viewIfLoaded();
    if (!root)
        return;
    // Keep the text already typed when rebuilding.
    QStringList typed;
    for (TextField* f : textFields())
        typed.append(f->text());
    // The labels, buttons and fields are descendants of the panel and go with it. That is why the
    // typed text is read before this line and both containers are emptied after it.
    delete m_panel;
    m_buttons.clear();
    m_fields.clear();
    // A root that has no size yet is laid out as if it filled the screen.
    const QRectF bounds = Geometry::bounds(root).isEmpty() ? Screen::bounds() : Geometry::bounds(root);
    const QList<AlertAction*> all = actions();
    AlertAction* cancel = nullptr;
    QList<AlertAction*> others;
    for (AlertAction* a : all) {
        if (a->style() == AlertAction::Style::Cancel)
            cancel = a;
        else
            others.append(a);
    }
    // The action may be deleted while its button is still shown, so the click goes through a guard
    // and then does nothing.
    const auto connectButton = [this](QAbstractButton* button, AlertAction* action) {
        QPointer<AlertAction> guard(action);
        connect(button, &QAbstractButton::clicked, this, [this, guard] {
            if (guard)
                choose(guard);
        });
        m_buttons.insert(action, button);
    };

    if (m_style == Style::Alert) {
        auto* panel = new Panel(root);
        m_panel = panel;
        const double inner = kAlertWidth - 32;
        double y = 20;
        if (!m_alertTitle.isEmpty()) {
            auto* t = new AlertText(panel, m_alertTitle, Fonts::boldSystemFont(17), Qt::black);
            const double h = t->heightFor(inner);
            Geometry::setFrame(t, QRectF(16, y, inner, h));
            y += h;
        }
        if (!m_message.isEmpty()) {
            if (!m_alertTitle.isEmpty())
                y += 4;
            auto* m = new AlertText(panel, m_message, Fonts::systemFont(13), Qt::black);
            const double h = m->heightFor(inner);
            Geometry::setFrame(m, QRectF(16, y, inner, h));
            y += h;
        }
        y += 20;
        for (int i = 0; i < m_fieldSetups.size(); ++i) {
            auto* field = new TextField(panel);
            field->setFont(Fonts::systemFont(13));
            field->setBorderStyle(TextField::BorderStyle::Line);
            // The field sits 8 above y and the next one starts 30 further down. With y at 60 the
            // first field covers 52 to 78 and a second 82 to 108, a gap of 4.
            Geometry::setFrame(field, QRectF(16, y - 8, inner, 26));
            if (m_fieldSetups.at(i))
                m_fieldSetups.at(i)(*field);
            // Runs after the setup, so text a setup fills in appears at first, but on a rebuild
            // the text the field last held wins.
            if (i < typed.size())
                field->setText(typed.at(i));
            m_fields.append(field);
            y += 30;
        }
        if (!m_fieldSetups.isEmpty())
            y += 8;
        if (all.size() == 2) {
            // Side by side, the cancel button on the left.
            QList<AlertAction*> row = all;
            // Only a cancel action added second needs the swap; without a cancel action the two
            // keep the order in which they were added.
            if (cancel && row.last() == cancel)
                std::swap(row[0], row[1]);
            panel->separators.append(QLineF(0, y, kAlertWidth, y));
            panel->separators.append(QLineF(kAlertWidth / 2, y, kAlertWidth / 2, y + kAlertButtonHeight));
            for (int i = 0; i < 2; ++i) {
                AlertAction* a = row.at(i);
                // The preferred action is bold, and cancel is bold only when no action is
                // preferred.
                const bool bold = a == m_preferred || (!m_preferred && a->style() == AlertAction::Style::Cancel);
                auto* button = new AlertButton(panel, a, bold, 17);
                Geometry::setFrame(button, QRectF(i * kAlertWidth / 2, y, kAlertWidth / 2, kAlertButtonHeight));
                connectButton(button, a);
            }
            y += kAlertButtonHeight;
        } else {
            // Any count other than two is stacked in the order added, with cancel moved to the
            // bottom wherever it was added.
            QList<AlertAction*> column = others;
            if (cancel)
                column.append(cancel);
            for (AlertAction* a : column) {
                panel->separators.append(QLineF(0, y, kAlertWidth, y));
                const bool bold = a == m_preferred || (!m_preferred && a->style() == AlertAction::Style::Cancel);
                auto* button = new AlertButton(panel, a, bold, 17);
                Geometry::setFrame(button, QRectF(0, y, kAlertWidth, kAlertButtonHeight));
                connectButton(button, a);
                y += kAlertButtonHeight;
            }
        }
        // Above the keyboard when the alert takes text.
        const double area = m_fieldSetups.isEmpty() ? bounds.height() : bounds.height() - 258;
        // On a screen 568 high, an alert with a field has an area of 310, so a box 200 high starts
        // at (310 - 200) / 2 = 55. The minimum of 20 keeps the top of a tall box, with its title,
        // on the screen.
        Geometry::setFrame(panel, QRectF((bounds.width() - kAlertWidth) / 2, std::max(20.0, (area - y) / 2),
                                         kAlertWidth, y));
    } else {
        const double width = bounds.width() - 2 * kSheetMargin;
        // The group holds the button panel and the separate cancel panel, so one frame places both
        // and deleting m_panel removes both.
        auto* group = new QWidget(root);
        group->setObjectName(QStringLiteral("actionSheet"));
        m_panel = group;
        auto* panel = new Panel(group);
        double y = 0;
        // With neither title nor message y stays 0, and the first button starts at the very top of
        // the panel.
        if (!m_alertTitle.isEmpty() || !m_message.isEmpty()) {
            y = 14;
            if (!m_alertTitle.isEmpty()) {
                auto* t = new AlertText(panel, m_alertTitle, Fonts::boldSystemFont(13), QColor(143, 143, 143));
                const double h = t->heightFor(width - 32);
                Geometry::setFrame(t, QRectF(16, y, width - 32, h));
                y += h + 2;
            }
            if (!m_message.isEmpty()) {
                auto* m = new AlertText(panel, m_message, Fonts::systemFont(13), QColor(143, 143, 143));
                const double h = m->heightFor(width - 32);
                Geometry::setFrame(m, QRectF(16, y, width - 32, h));
                y += h;
            }
            y += 14;
        }
        for (AlertAction* a : others) {
            // A button at y 0 gets no line, which would run along the panel's upper edge.
            if (y > 0)
                panel->separators.append(QLineF(0, y, width, y));
            auto* button = new AlertButton(panel, a, a == m_preferred, 20);
            Geometry::setFrame(button, QRectF(0, y, width, kSheetButtonHeight));
            connectButton(button, a);
            y += kSheetButtonHeight;
        }
        Geometry::setFrame(panel, QRectF(0, 0, width, y));
        panel->setVisible(y > 0);
        double total = y;
        if (cancel) {
            auto* cancelPanel = new Panel(group);
            // The gap is needed only when something stands above the cancel button; alone, it
            // starts at 0.
            const double top = y > 0 ? y + kSheetMargin : 0;
            Geometry::setFrame(cancelPanel, QRectF(0, top, width, kSheetButtonHeight));
            auto* button = new AlertButton(cancelPanel, cancel, true, 20);
            Geometry::setFrame(button, QRectF(0, 0, width, kSheetButtonHeight));
            connectButton(button, cancel);
            total = top + kSheetButtonHeight;
        }
        // The sheet is placed from the bottom up. Two plain buttons without a heading make y 114,
        // cancel starts at 122 and total is 179; on a screen 568 high the group's top is 568 - 8 -
        // 179 = 381.
        Geometry::setFrame(group, QRectF(kSheetMargin, bounds.height() - kSheetMargin - total, width, total));
    }
    // Qt keeps a widget hidden when it is created under a parent that is already visible, so after
    // a rebuild on screen the new widgets have to be shown explicitly.
    m_panel->show();
    for (QObject* child : m_panel->findChildren<QWidget*>())
        static_cast<QWidget*>(child)->show();
}

void AlertController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Focus waits until the alert has appeared, and goes to the first field only.
    const QList<TextField*> fields = textFields();
    if (!fields.isEmpty())
        fields.first()->becomeFirstResponder();
}

void AlertController::tappedOutside()
{
    if (m_style != Style::ActionSheet)
        return;
    // addAction lets in one cancel action at most, so the first match is the only one. A sheet
    // without one ignores the tap and stays open.
    for (AlertAction* a : actions()) {
        if (a->style() == AlertAction::Style::Cancel) {
            choose(a);
            return;
        }
    }
}

void AlertController::choose(AlertAction* action)
{
    if (!action || m_choosing || !action->isEnabled())
        return;
    // Nothing sets this back to false, so a second tap during the dismissal can't run another
    // handler, and a controller serves for one choice.
    m_choosing = true;
    QPointer<AlertAction> guard(action);
    // Mouse events now pass by the root and its children while the dismissal is animated.
    if (QWidget* root = viewIfLoaded())
        root->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // The dismissal may end with this controller and its actions destroyed, so the callback
    // captures only the guarded action and not this.
    const auto run = [guard] {
        if (guard)
            guard->run();
    };
    // A controller that isn't presented has nothing to dismiss, so the handler runs before choose
    // returns.
    if (presentingViewController())
        dismissViewController(true, run);
    else
        run();
}
