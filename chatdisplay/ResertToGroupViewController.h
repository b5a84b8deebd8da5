#pragma once

#include "app/BaseTableViewController.h"
#include "chat/TOGroupChatViewController.h"
#include "chatdisplay/TOMessageContentButton.h"
#include "groups/TOCompanyGroupChatFooterView.h"
#include "platform/sdk/StickerCenter.h"

#include <QImage>
#include <QPointer>

#include <memory>

class TOChatMessageManager;
class TOGroupModel;
class TOMessageModel;

// The group picker of a forward ("转发到群组"): the stored groups, each with its member
// avatars (members fetched from the server for a group that has none stored). Choosing a
// group shows the confirm popup; "确定" opens the group chat and sends the picture or
// sticker there through an engine of that conversation.
class ResertToGroupViewController final : public BaseTableViewController {
    Q_OBJECT
public:
    using Groups = QList<std::shared_ptr<TOGroupModel>>;

    explicit ResertToGroupViewController(QObject* parent = nullptr);
    ~ResertToGroupViewController() override;

    [[nodiscard]] QImage revertImage() const { return m_revertImage; }
    void setRevertImage(const QImage& image) { m_revertImage = image; }
    [[nodiscard]] std::shared_ptr<TOMessageModel> message() const { return m_message; }
    void setMessage(const std::shared_ptr<TOMessageModel>& message) { m_message = message; }
    [[nodiscard]] TOMessageContentButton* contentButton() const;
    void setContentButton(TOMessageContentButton* button) { m_contentButton = button; }
    [[nodiscard]] const StickerCenter::Sticker& emoji() const { return m_emoji; }
    void setEmoji(const StickerCenter::Sticker& sticker) { m_emoji = sticker; }

    [[nodiscard]] const Groups& groups() const { return m_groups; }
    [[nodiscard]] const Groups& searchDataArray() const { return m_searchDataArray; }
    [[nodiscard]] TOChatMessageManager* chatMessageManager() const { return m_chatMessageManager.get(); }
    [[nodiscard]] TOCompanyGroupChatFooterView* companyGroupChatFooterView() const { return m_companyGroupChatFooterView; }
    [[nodiscard]] QString groupId() const { return m_groupId; }
    [[nodiscard]] TOGroupChatViewController* groupChatViewController() const { return m_groupChatViewController; }

    void viewDidLoad() override;
    void createTableView() override;
    void loadGroupDataFromSQDB();
    // Fetches and stores the group's members when none are stored; the table reloads.
    void getGrounInfoWith(const QString& groupId);
    // Keeps the groups whose name contains text (all for an empty text).
    void updateSearchResultsForSearchText(const QString& text);
    void onCreateGroupClick();
    void onSearchFriendClick();
    // The group confirmation ("确定" in the popup) for group.
    void confirmGroup(const std::shared_ptr<TOGroupModel>& group);
    // Sends the forward to groupId's conversation and shows it in the opened chat; the
    // middle argument is not read.
    std::shared_ptr<TOMessageModel> creatMessageFrameModelWithModel(const QVariant& content, qint64 message,
                                                                    qint64 messageType);

    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    [[nodiscard]] std::shared_ptr<TOGroupModel> groupAt(int row) const;

    QImage m_revertImage;
    std::shared_ptr<TOMessageModel> m_message;
    QPointer<TOMessageContentButton> m_contentButton;
    StickerCenter::Sticker m_emoji;
    Groups m_groups;
    Groups m_searchDataArray;
    std::shared_ptr<TOChatMessageManager> m_chatMessageManager;
    QPointer<TOCompanyGroupChatFooterView> m_companyGroupChatFooterView;
    QString m_groupId;
    QPointer<TOGroupChatViewController> m_groupChatViewController;
};
