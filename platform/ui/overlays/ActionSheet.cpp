/*
 * Turns a list of button titles into an action sheet and reports the tapped button by its index.
 * The constructor and addButton build the list; showInView makes one AlertController action of
 * each title and presents the controller. A tap comes back through clicked, which tells the
 * delegate first and the handler second. Buttons have to be added before showInView, since the
 * controller gets its own actions then.
 */
#include "platform/ui/overlays/ActionSheet.h"

#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/kernel/Window.h"

ActionSheet::ActionSheet(const QString& title, ActionSheetDelegate* delegate, const QString& cancelButtonTitle,
                         const QString& destructiveButtonTitle, const QStringList& otherButtonTitles, QObject* parent)
    : QObject(parent), m_title(title), m_delegate(delegate)
{
    // A delegate that is also a QObject is watched through the guard, so clicked can skip it once
    // it is destroyed. A plain delegate can't be watched and has to outlive the sheet.
    auto* object = dynamic_cast<QObject*>(delegate);
    m_delegateGuard = object;
    m_delegateIsObject = object != nullptr;
    if (!destructiveButtonTitle.isEmpty()) {
        m_destructiveIndex = 0;
        m_titles.append(destructiveButtonTitle);
    }
    m_titles.append(otherButtonTitles);
    if (!cancelButtonTitle.isEmpty()) {
        m_cancelIndex = int(m_titles.size());
        m_titles.append(cancelButtonTitle);
    }
}

ActionSheet::~ActionSheet()
{
    if (m_controller && m_controller->presentingViewController())
        m_controller->dismissViewController(false);
}

int ActionSheet::addButton(const QString& title)
{
    // The new button takes the cancel button's index and pushes it one along: with cancel at 2,
    // this returns 2 and cancel becomes 3.
    if (m_cancelIndex >= 0) {
        m_titles.insert(m_cancelIndex, title);
        return m_cancelIndex++;
    }
    m_titles.append(title);
    return int(m_titles.size()) - 1;
}

int ActionSheet::firstOtherButtonIndex() const
{
    const int first = m_destructiveIndex >= 0 ? 1 : 0;
    // With nothing but a cancel button, first is 0 and equals m_cancelIndex, so the result is -1.
    return first < m_titles.size() && first != m_cancelIndex ? first : -1;
}

void ActionSheet::showInView(QWidget* view)
{
    if (m_controller)
        return;
    Window* window = view ? Window::of(view) : nullptr;
    if (!window)
        window = Window::keyWindow();
    ViewController* top = window ? window->topViewController() : nullptr;
    if (!top) {
        qWarning("ActionSheet: no window to show in");
        return;
    }
    auto* sheet = new AlertController(m_title, QString(), AlertController::Style::ActionSheet);
    QPointer<ActionSheet> self(this);
    for (int i = 0; i < m_titles.size(); ++i) {
        AlertAction::Style style = AlertAction::Style::Default;
        if (i == m_cancelIndex)
            style = AlertAction::Style::Cancel;
        else if (i == m_destructiveIndex)
            style = AlertAction::Style::Destructive;
        sheet->addAction(m_titles.at(i), style, [self, i](AlertAction&) {
            if (self)
                self->clicked(i);
        });
    }
    m_controller = sheet;
    top->presentViewController(sheet, true);
}

void ActionSheet::clicked(int index)
{
    // The delegate or the handler may destroy this sheet, so self is tested before members are
    // used again.
    QPointer<ActionSheet> self(this);
    ActionSheetDelegate* delegate = m_delegateIsObject && !m_delegateGuard ? nullptr : m_delegate;
    if (delegate)
        delegate->actionSheetClickedButtonAtIndex(*this, index);
    if (self && m_handler)
        m_handler(index);
    if (self && !parent())
        deleteLater();
}

void ActionSheet::dismiss(int buttonIndex, bool animated)
{
    if (!m_controller)
        return;
    QPointer<ActionSheet> self(this);
    m_controller->dismissViewController(animated, [self] {
        if (self && !self->parent())
            self->deleteLater();
    });
}
