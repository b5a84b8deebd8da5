#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class AlertController;
class AlertView;
class TextField;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex) {}
    virtual void alertViewDidDismissWithButtonIndex(AlertView& alert, int buttonIndex) {}
};

// The older, delegate-style alert: buttons by index (the cancel button is 0 when there
// is one, the others follow in order), a tag to tell alerts apart, shown over the key
// window's top screen. The delegate hears the tapped index after the alert has gone.
// An alert without a QObject parent deletes itself once dismissed.
class AlertView : public QObject {
    Q_OBJECT
public:
    enum class Style { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

    AlertView(const QString& title, const QString& message, AlertViewDelegate* delegate,
              const QString& cancelButtonTitle, const QStringList& otherButtonTitles = {}, QObject* parent = nullptr);
    ~AlertView() override;

    int addButton(const QString& title);
    [[nodiscard]] int numberOfButtons() const { return int(m_titles.size()); }
    [[nodiscard]] QString buttonTitleAt(int index) const { return m_titles.value(index); }
    [[nodiscard]] int cancelButtonIndex() const { return m_cancelIndex; }
    [[nodiscard]] int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    void setAlertViewStyle(Style style) { m_style = style; }
    // The text fields of the input styles (after show()).
    [[nodiscard]] TextField* textFieldAt(int index) const;
    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QString message() const { return m_message; }
    // Also called with the index, for callers without a delegate.
    void setClickHandler(std::function<void(int buttonIndex)> handler) { m_handler = std::move(handler); }

    void show();
    void dismiss(int buttonIndex, bool animated);
    [[nodiscard]] bool isVisible() const { return !m_controller.isNull(); }

private:
    void clicked(int index);

    QString m_title;
    QString m_message;
    AlertViewDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateGuard;
    bool m_delegateIsObject = false;
    QStringList m_titles;
    int m_cancelIndex = -1;
    int m_tag = 0;
    Style m_style = Style::Default;
    std::function<void(int)> m_handler;
    QPointer<AlertController> m_controller;
};
