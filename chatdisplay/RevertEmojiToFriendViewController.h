#pragma once

#include "app/BaseTableViewController.h"
#include "chat/TOSingleChatViewController.h"
#include "chatdisplay/TOMessageContentButton.h"
#include "platform/ui/text/Label.h"
#include "platform/sdk/StickerCenter.h"

#include <QImage>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <memory>

class TOChatMessageManager;
class TOContactsModel;
class TOMessageModel;

// The friend picker of a forward: the friends (not blacklisted) in "A"–"Z" and "#"
// sections, a search over id, nickname and remark, and the "选择群组" row that opens the
// group picker. Choosing a friend shows the confirm popup; "确定" opens the chat with him
// and sends the picture or sticker there through an engine of that conversation.
class RevertEmojiToFriendViewController final : public BaseTableViewController {
    Q_OBJECT
public:
    using Contacts = QList<std::shared_ptr<TOContactsModel>>;

    explicit RevertEmojiToFriendViewController(QObject* parent = nullptr);

    // What is forwarded: the image the bubble shows, the message and the bubble. The
    // bubble's sticker is taken when the bubble is given, since its cell may show another
    // message by the time the user confirms.
    [[nodiscard]] QImage revertImage() const { return m_revertImage; }
    void setRevertImage(const QImage& image) { m_revertImage = image; }
    [[nodiscard]] std::shared_ptr<TOMessageModel> message() const { return m_message; }
    void setMessage(const std::shared_ptr<TOMessageModel>& message) { m_message = message; }
    [[nodiscard]] TOMessageContentButton* contentButton() const;
    void setContentButton(TOMessageContentButton* button);
    [[nodiscard]] const StickerCenter::Sticker& emoji() const { return m_emoji; }
    void setEmoji(const StickerCenter::Sticker& sticker) { m_emoji = sticker; }

    [[nodiscard]] const Contacts& allDataArray() const { return m_allDataArray; }
    [[nodiscard]] const QStringList& indexPathArray() const { return m_indexPathArray; }
    [[nodiscard]] const QMap<QString, Contacts>& contactsDic() const { return m_contactsDic; }
    [[nodiscard]] SearchBar* searchBar() const { return m_searchBar; }
    [[nodiscard]] Label* chooseGroupLabel() const { return m_chooseGroupLabel; }
    [[nodiscard]] TOChatMessageManager* chatMessageManager() const { return m_chatMessageManager.get(); }
    [[nodiscard]] QString destId() const { return m_destId; }
    [[nodiscard]] TOSingleChatViewController* singleChatViewController() const { return m_singleChatViewController; }
    [[nodiscard]] const Contacts& searchResults() const { return m_searchResults; }
    [[nodiscard]] bool isSearching() const { return isSearch; }

    void viewDidLoad() override;
    void customNavigationBar() {}
    void creatTableViewHeaderView() override;
    void chooseGroupTap();
    // The section keys in display order: case- and width-blind, digit runs by value.
    [[nodiscard]] static QStringList sortedSectionKeys(QStringList keys);
    // An image 1 point wide and height high filled with colour.
    [[nodiscard]] static QImage GetImageWithColor(const QColor& color, double height);
    // The friend confirmation ("确定" in the popup) for person.
    void confirmFriend(const std::shared_ptr<TOContactsModel>& person);
    // Sends the forward to destId's conversation and shows it in the opened chat; the middle
    // argument is not read.
    std::shared_ptr<TOMessageModel> creatMessageFrameModelWithContent(const QVariant& content, qint64 message,
                                                                      qint64 messageType);

    void searchBarTextDidChange(SearchBar* searchBar, const QString& searchText) override;
    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    QString tableViewTitleForHeaderInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    [[nodiscard]] std::shared_ptr<TOContactsModel> friendAt(const IndexPath& indexPath) const;

    QImage m_revertImage;
    std::shared_ptr<TOMessageModel> m_message;
    QPointer<TOMessageContentButton> m_contentButton;
    StickerCenter::Sticker m_emoji;
    Contacts m_allDataArray;
    QStringList m_indexPathArray;
    QMap<QString, Contacts> m_contactsDic;
    Contacts m_searchResults;
    QPointer<SearchBar> m_searchBar;
    QPointer<Label> m_chooseGroupLabel;
    std::shared_ptr<TOChatMessageManager> m_chatMessageManager;
    QString m_destId;
    QPointer<TOSingleChatViewController> m_singleChatViewController;
};
