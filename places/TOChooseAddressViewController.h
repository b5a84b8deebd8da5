#pragma once

#include "app/BaseViewController.h"

#include <QPointer>
#include <QString>

#include <functional>

#include "platform/ui/controls/Button.h"
#include "places/HXProvincialCitiesCountiesPickerview.h"
#include "platform/ui/text/Label.h"

// The region screen: a label with the current region and a button that opens the region sheet
// preset with it; "确定" hands the last choice (empty texts without one) to addressBlock and
// closes. The region text holds province, city and county separated by single spaces.
class TOChooseAddressViewController final : public BaseViewController {
    Q_OBJECT
public:
    using AddressBlock = std::function<void(const QString& province, const QString& city, const QString& county)>;

    explicit TOChooseAddressViewController(QObject* parent = nullptr);

    void setAddress(const QString& address) { m_address = address; }
    [[nodiscard]] QString address() const { return m_address; }
    void setAddressBlock(AddressBlock block) { m_addressBlock = std::move(block); }

    void viewDidLoad() override;
    void tapChooseAddress();
    void addressPickerShowInView();
    void rightBarButtonItemAction(Button* sender) override;

    [[nodiscard]] HXProvincialCitiesCountiesPickerview* regionPickerView() const { return m_regionPickerView; }
    [[nodiscard]] Label* addressLabel() const { return m_addressLabel; }
    [[nodiscard]] Button* tapChooseAreaBtn() const { return m_tapChooseAreaBtn; }

    QString Province;
    QString City;
    QString County;

private:
    QString m_address;
    AddressBlock m_addressBlock;
    QPointer<HXProvincialCitiesCountiesPickerview> m_regionPickerView;
    QPointer<Button> m_tapChooseAreaBtn;
    QPointer<Label> m_addressLabel;
};
