#pragma once

#include "app/BaseViewController.h"
#include "platform/ui/text/Label.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class GestureRecognizer;
class TOGroupAllInfoModel;

// The members of a group as a grid of avatars with names, six to a row, under a caption
// with their number; a tap on a member opens his person page. With any mode text other
// than the localised "群成员" the screen is titled "未接收人列表" and shows nothing else.
class TONoReadMessageController final : public BaseViewController {
    Q_OBJECT
public:
    using Members = QList<std::shared_ptr<TOGroupAllInfoModel>>;

    explicit TONoReadMessageController(QObject* parent = nullptr);

    // The mode text and the members, set before the screen is pushed.
    [[nodiscard]] QString string() const { return m_string; }
    void setString(const QString& mode) { m_string = mode; }
    [[nodiscard]] const Members& groupInfoArray() const { return m_groupInfoArray; }
    void setGroupInfoArray(const Members& members) { m_groupInfoArray = members; }

    [[nodiscard]] QWidget* mainView() const { return m_mainView; }
    [[nodiscard]] Label* lable() const { return m_lable; }
    [[nodiscard]] QWidget* nameView() const { return m_nameView; }

    void viewDidLoad() override;
    // A tap on a member tile (its tag is the member's index).
    void clickToUserInfo(GestureRecognizer& tap);
    // The frame of tile index in the panel, for a screen of the given width.
    [[nodiscard]] static QRectF tileFrame(int index, double screenWidth);
    // The panel's height for a number of members (none: the first height, 210).
    [[nodiscard]] static double panelHeight(qsizetype members);

private:
    void buildGrid();

    QString m_string;
    Members m_groupInfoArray;
    QPointer<QWidget> m_mainView;
    QPointer<Label> m_lable;
    QPointer<QWidget> m_nameView;
};
