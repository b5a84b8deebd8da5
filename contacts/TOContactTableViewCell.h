#pragma once

#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include "contacts/TOSearchPeopleModel.h"
#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>
#include <QString>

#include <memory>

class ImageView;
class Label;
class TOFriendsInfoModel;

// A result row of the user and group searches: rounded avatar, name, and the phone line with
// the first place where the searched text occurs in green. It shows the last record given;
// the group search writes the three views itself.
class TOContactTableViewCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit TOContactTableViewCell(const QString& reuseIdentifier = QStringLiteral("cell"), QWidget* parent = nullptr);

    [[nodiscard]] ImageView* hearImageview() const { return m_hearImageview; }
    [[nodiscard]] Label* nameLable() const { return m_nameLable; }
    [[nodiscard]] Label* phoneNumber() const { return m_phoneNumber; }

    [[nodiscard]] const TOSearchPeopleModel& searchModel() const { return m_searchModel; }
    void setSearchModel(const TOSearchPeopleModel& model);
    [[nodiscard]] std::shared_ptr<TOFriendsInfoModel> friendModel() const { return m_friendModel; }
    void setFriendModel(const std::shared_ptr<TOFriendsInfoModel>& model);
    [[nodiscard]] QString searchContent() const { return m_searchContent; }
    void setSearchContent(const QString& text) { m_searchContent = text; }

    // The phone line's green span for a number and a searched text: (start, length), or
    // (-1, 0) when nothing is highlighted.
    [[nodiscard]] static std::pair<int, int> highlightRange(const QString& number, const QString& searchContent);

    void layoutSubviews() override;

private:
    void fill(const QString& name, const QString& avatar, const QString& number, const QString& searchContent);

    QPointer<ImageView> m_hearImageview;
    QPointer<Label> m_nameLable;
    QPointer<Label> m_phoneNumber;
    TOSearchPeopleModel m_searchModel;
    std::shared_ptr<TOFriendsInfoModel> m_friendModel;
    QString m_searchContent;
};
