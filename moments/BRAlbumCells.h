#pragma once

#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"

#include "platform/ui/lists/TableViewCell.h"

#include <QList>
#include <QPointer>
#include <QStringList>


// The album overview's header row: avatar, name and id.
class BRAlbumHeaderCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit BRAlbumHeaderCell(const QString& reuseIdentifier = QStringLiteral("BRAlbumHeaderCell"), QWidget* parent = nullptr);
    [[nodiscard]] static BRAlbumHeaderCell* cellWithTableView(TableView* tableView);

    void setUserHeadUrl(const QString& url);
    void setUserName(const QString& name);
    void setUserId(const QString& userId);
    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] Label* idLabel() const { return m_idLabel; }
    [[nodiscard]] ImageView* headImageView() const { return m_headImageView; }

protected:
    void layoutSubviews() override;

private:
    QString m_userId;
    QString m_userName;
    QString m_userHeadUrl;
    QPointer<View> m_backView;
    QPointer<ImageView> m_headImageView;
    QPointer<Label> m_nameLabel;
    QPointer<Label> m_idLabel;
};

// The album overview's album row: "相册" and up to three 44-point thumbnails.
class BRAlbumPhotoCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit BRAlbumPhotoCell(const QString& reuseIdentifier = QStringLiteral("BRAlbumPhotoCell"), QWidget* parent = nullptr);
    [[nodiscard]] static BRAlbumPhotoCell* cellWithTableView(TableView* tableView);

    [[nodiscard]] const QStringList& images() const { return m_images; }
    void setImages(const QStringList& addresses);
    [[nodiscard]] QList<ImageView*> thumbnails() const;
    [[nodiscard]] Label* titleLabel() const { return m_titleLabel; }

protected:
    void layoutSubviews() override;

private:
    QStringList m_images;
    QPointer<View> m_backView;
    QPointer<Label> m_titleLabel;
    QList<QPointer<ImageView>> m_thumbs;
};

// The album overview's row for other users: "发消息" and "删除好友", two buttons without an action.
class BRAlbumOtherCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit BRAlbumOtherCell(const QString& reuseIdentifier = QStringLiteral("BRAlbumOtherCell"), QWidget* parent = nullptr);
    [[nodiscard]] static BRAlbumOtherCell* cellWithTableView(TableView* tableView);

    [[nodiscard]] Button* sendButton() const { return m_sendButton; }
    [[nodiscard]] Button* deleteButton() const { return m_deleteButton; }

protected:
    void layoutSubviews() override;

private:
    QPointer<View> m_backView;
    QPointer<Button> m_sendButton;
    QPointer<Button> m_deleteButton;
};

// A table cell with an underline that can be hidden.
class TOUserPhotoAlbumTableViewCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit TOUserPhotoAlbumTableViewCell(const QString& reuseIdentifier = QStringLiteral("TOUserPhotoAlbumTableViewCell"),
                                           QWidget* parent = nullptr);
    void cellUnderlineHidden(bool hidden);
    [[nodiscard]] Label* underline() const { return m_underline; }

protected:
    void layoutSubviews() override;

private:
    QPointer<Label> m_underline;
};
