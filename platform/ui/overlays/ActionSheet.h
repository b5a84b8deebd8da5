#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class ActionSheet;
class AlertController;
class QWidget;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int buttonIndex) {}
};

// The older, delegate-style action sheet. Button indices: the destructive button 0 (when
// there is one), then the other buttons in order, then the cancel button last. The
// delegate hears the chosen index after the sheet has gone; a tap beside it chooses the
// cancel button. A sheet without a QObject parent deletes itself once dismissed.
class ActionSheet : public QObject {
    Q_OBJECT
public:
    ActionSheet(const QString& title, ActionSheetDelegate* delegate, const QString& cancelButtonTitle,
                const QString& destructiveButtonTitle, const QStringList& otherButtonTitles = {},
                QObject* parent = nullptr);
    ~ActionSheet() override;

    // Adds a button before the cancel button; returns its index.
    int addButton(const QString& title);
    [[nodiscard]] int numberOfButtons() const { return int(m_titles.size()); }
    [[nodiscard]] QString buttonTitleAt(int index) const { return m_titles.value(index); }
    [[nodiscard]] int cancelButtonIndex() const { return m_cancelIndex; }
    [[nodiscard]] int destructiveButtonIndex() const { return m_destructiveIndex; }
    [[nodiscard]] int firstOtherButtonIndex() const;
    [[nodiscard]] int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    [[nodiscard]] QString title() const { return m_title; }
    void setClickHandler(std::function<void(int buttonIndex)> handler) { m_handler = std::move(handler); }

    // Shows the sheet over the top screen of the window holding view.
    void showInView(QWidget* view);
    void dismiss(int buttonIndex, bool animated);
    [[nodiscard]] bool isVisible() const { return !m_controller.isNull(); }

private:
    void clicked(int index);

    QString m_title;
    ActionSheetDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateGuard;
    bool m_delegateIsObject = false;
    QStringList m_titles;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    int m_tag = 0;
    std::function<void(int)> m_handler;
    QPointer<AlertController> m_controller;
};
