#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class BarButtonItem;

// What a controller shows in the navigation bar while it is on top: a title or a title
// view, left and right items, and the back item that the next controller's back button
// takes its title from. Items without a QObject parent become children of the navigation
// item; replaced ones stay its children (they may be set again). Title views are owned
// like custom views of items, unless taken elsewhere: a replaced one is deleted once control
// is back in the event loop, the last one with the navigation item.
class NavigationItem : public QObject {
    Q_OBJECT
public:
    explicit NavigationItem(QObject* parent = nullptr);
    ~NavigationItem() override;

    [[nodiscard]] QString title() const { return m_title; }
    void setTitle(const QString& title);
    [[nodiscard]] QWidget* titleView() const { return m_titleView; }
    void setTitleView(QWidget* view);

    [[nodiscard]] BarButtonItem* leftBarButtonItem() const;
    void setLeftBarButtonItem(BarButtonItem* item);
    // Items from the edge inwards.
    [[nodiscard]] QList<BarButtonItem*> leftBarButtonItems() const;
    void setLeftBarButtonItems(const QList<BarButtonItem*>& items);
    [[nodiscard]] BarButtonItem* rightBarButtonItem() const;
    void setRightBarButtonItem(BarButtonItem* item);
    // Items from the edge inwards (the first stands at the bar's right edge).
    [[nodiscard]] QList<BarButtonItem*> rightBarButtonItems() const;
    void setRightBarButtonItems(const QList<BarButtonItem*>& items);

    [[nodiscard]] BarButtonItem* backBarButtonItem() const;
    void setBackBarButtonItem(BarButtonItem* item);
    [[nodiscard]] bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);

Q_SIGNALS:
    void changed();

private:
    void take(BarButtonItem* item);
    void freeRetiredTitleViews();

    QString m_title;
    QPointer<QWidget> m_titleView;
    QList<QPointer<QWidget>> m_retiredTitleViews;
    bool m_freeQueued = false;
    QList<QPointer<BarButtonItem>> m_left;
    QList<QPointer<BarButtonItem>> m_right;
    QPointer<BarButtonItem> m_backItem;
    bool m_hidesBackButton = false;
};
