#pragma once

#include "platform/ui/lists/TableViewCell.h"
#include "profile/TOUserInfoModel.h"

#include <QPointer>
#include <QStringList>
#include "platform/ui/text/Label.h"
#include "platform/ui/images/ImageView.h"


class TODetailInfoTableViewDidPressedHeaderUserImageDelegate {
public:
    virtual ~TODetailInfoTableViewDidPressedHeaderUserImageDelegate() = default;
    virtual void didSelectedHeadImageWithImages(const QStringList& images) = 0;
};

// The person page's header row: a 60-point round avatar (a tap tells the delegate), the name
// with a sex icon after it, and a grey second line.
class TODetailInfoTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit TODetailInfoTableViewCell(const QString& reuseIdentifier = QStringLiteral("DetailInfo"),
                                       QWidget* parent = nullptr);

    [[nodiscard]] ImageView* hearImage() const { return m_hearImage; }
    [[nodiscard]] Label* nameLable() const { return m_nameLable; }
    [[nodiscard]] Label* positionLable() const { return m_positionLable; }
    [[nodiscard]] ImageView* stateImageview() const { return m_stateImageview; }
    [[nodiscard]] ImageView* starImageView() const { return m_starImageView; }
    [[nodiscard]] ImageView* sexImageV() const { return m_sexImageV; }
    // Width of the name label (the layout's constraint).
    [[nodiscard]] double nameWidth() const { return m_nameWidth; }
    void setNameWidth(double width);

    [[nodiscard]] QString imageUrl() const { return m_imageUrl; }
    // Stores the address only.
    void setImageUrl(const QString& address) { m_imageUrl = address; }
    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString& name);
    [[nodiscard]] const TOUserInfoModel& userModel() const { return m_userModel; }
    void setUserModel(const TOUserInfoModel& model);

    // Not owned; cleared by whoever owns it before it goes.
    [[nodiscard]] TODetailInfoTableViewDidPressedHeaderUserImageDelegate* delegate() const { return m_delegate; }
    void setDelegate(TODetailInfoTableViewDidPressedHeaderUserImageDelegate* delegate) { m_delegate = delegate; }
    // The avatar was tapped.
    void tapHeadImage();

    void layoutSubviews() override;

private:
    QPointer<ImageView> m_hearImage;
    QPointer<Label> m_nameLable;
    QPointer<Label> m_positionLable;
    QPointer<ImageView> m_stateImageview;
    QPointer<ImageView> m_starImageView;
    QPointer<ImageView> m_sexImageV;
    double m_nameWidth = 0;
    QString m_imageUrl;
    QString m_name;
    TOUserInfoModel m_userModel;
    TODetailInfoTableViewDidPressedHeaderUserImageDelegate* m_delegate = nullptr;
};
