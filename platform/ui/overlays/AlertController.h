#pragma once

#include "platform/ui/overlays/AlertAction.h"
#include "platform/ui/controllers/ViewController.h"

#include <functional>

class TextField;

// An alert (a box in the middle, one to three buttons, optional text fields) or an action
// sheet (buttons rising from the bottom, the cancel button apart), presented over the
// current screen with presentViewController(). Tapping a button dismisses the alert and
// then runs the button's handler. Tapping beside an action sheet counts as its cancel
// button (when it has one); beside an alert it does nothing.
//
// Buttons: an alert with exactly two lays them side by side (the cancel button left),
// otherwise they are stacked (cancel last); at most one cancel action is allowed.
class AlertController : public ViewController {
    Q_OBJECT
public:
    enum class Style { Alert, ActionSheet };

    AlertController(const QString& title, const QString& message, Style style = Style::Alert,
                    QObject* parent = nullptr);

    [[nodiscard]] Style preferredStyle() const { return m_style; }
    [[nodiscard]] QString alertTitle() const { return m_alertTitle; }
    void setAlertTitle(const QString& title);
    [[nodiscard]] QString message() const { return m_message; }
    void setMessage(const QString& message);

    // Takes ownership of action. A second cancel action is refused (a warning).
    void addAction(AlertAction* action);
    AlertAction* addAction(const QString& title, AlertAction::Style style = AlertAction::Style::Default,
                           AlertAction::Handler handler = {});
    [[nodiscard]] QList<AlertAction*> actions() const;
    [[nodiscard]] AlertAction* preferredAction() const { return m_preferred; }
    void setPreferredAction(AlertAction* action);

    // Alerts only: a text field, set up by configure.
    void addTextField(std::function<void(TextField& field)> configure = {});
    [[nodiscard]] QList<TextField*> textFields() const;

    // What a tap on the button of action does.
    void choose(AlertAction* action);
    // The button shown for action (for tests).
    [[nodiscard]] QWidget* buttonFor(AlertAction* action) const;

    void loadView() override;
    void viewDidAppear(bool animated) override;

private:
    void build();
    void tappedOutside();

    QString m_alertTitle;
    QString m_message;
    Style m_style;
    QList<QPointer<AlertAction>> m_actions;
    QPointer<AlertAction> m_preferred;
    QList<std::function<void(TextField&)>> m_fieldSetups;
    QList<QPointer<TextField>> m_fields;
    QHash<const AlertAction*, QPointer<QWidget>> m_buttons;
    QWidget* m_panel = nullptr;
    bool m_choosing = false;
};
