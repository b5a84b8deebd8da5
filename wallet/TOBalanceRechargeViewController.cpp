/*
 * Shows a top-up form with a card row and an amount row, and opens the payment sheet from its
 * button. A tap on the card row puts a picker over the view; the picker reports back through
 * cashCardPickerViewPickData, which keeps the chosen card. That stored card is read only when the
 * sheet finishes, where it decides whether the add-card screen follows. The amount affects nothing
 * but the state of the button.
 */
#include "wallet/TOBalanceRechargeViewController.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "wallet/ChangeArt.h"
#include "wallet/TOBalanceAddCashCardViewController.h"
#include "wallet/ZPTradeView.h"

TOBalanceRechargeViewController::TOBalanceRechargeViewController(QObject* parent)
    : BaseViewController(parent)
{
}

// A fixed list of three cards plus a last entry made from kNewCard alone, which stands for adding
// a card and not for a card itself.
TOCashCardList TOBalanceRechargeViewController::testData()
{
    return {TOCashCardModel::card(QStringLiteral("农业银行"), QStringLiteral("622848000000000000")),
            TOCashCardModel::card(QStringLiteral("工商银行"), QStringLiteral("622848000000000002")),
            TOCashCardModel::card(QStringLiteral("招商银行"), QStringLiteral("622848000000000003")),
            TOCashCardModel::card(TOCashCardModel::kNewCard)};
}

void TOBalanceRechargeViewController::creatUI()
{
    setTitle(AppLocalizedString(QStringLiteral("零钱充值")));
    QWidget* root = view();
    const double width = Screen::bounds().width();
    Geometry::setBackgroundColor(root, QColor(242, 242, 242));
    QWidget* panel = ChangeArt::makeFormPanel(root, 15, width, 2, 50);
    m_cashCardLabel = ChangeArt::makeFormLabel(panel, QRectF(0, 0, 100, 50),
                                               QStringLiteral("  %1").arg(AppLocalizedString(QStringLiteral("储蓄卡"))));
    // Starts where the caption ends and stops 40 points before the right edge, leaving room for
    // the ">" sign.
    m_bankCardLabel = ChangeArt::makeFormLabel(panel, QRectF(100, 0, width - 140, 50), QString());
    m_chooseCardButton = new Button(ButtonType::Custom, panel);
    m_chooseCardButton->setObjectName(QStringLiteral("chooseCashCardBtn"));
    m_chooseCardButton->setTitle(QStringLiteral(">"));
    m_chooseCardButton->setTitleColor(QColor(170, 170, 170));
    m_chooseCardButton->setContentHorizontalAlignment(ContentHorizontalAlignment::Right);
    m_chooseCardButton->setContentEdgeInsets(QMarginsF(0, 0, 15, 0));
    // The button covers the whole first row, not just the sign. It is created after the two labels
    // and so lies above them, which makes a tap anywhere in the row open the picker.
    Geometry::setFrame(m_chooseCardButton, QRectF(0, 0, width, 50));
    m_chooseCardButton->addTarget(ControlEventFlag::TouchUpInside,
                                  [this](Control*) { chooseCashCardBtnClicked(m_chooseCardButton); }, this);
    m_amountLabel = ChangeArt::makeFormLabel(panel, QRectF(0, 50, 100, 50),
                                             QStringLiteral("  %1").arg(AppLocalizedString(QStringLiteral("金额(元)"))));
    // At width 320 the amount field runs from x 105 to 305 in the second row.
    m_rechargeTF = ChangeArt::makeFormField(panel, QRectF(105, 50, width - 120, 50), QStringLiteral("rechargeTF"));
    m_rechargeTF->setKeyboardType(KeyInput::KeyboardType::DecimalPad);
    m_rechargeTF->setPlaceholder(AppLocalizedString(QStringLiteral("请输入金额")));
    QObject::connect(m_rechargeTF, &TextField::editingChanged, this, [this] { textFieldShouldChanged(m_rechargeTF); });
    // The panel ends at y 115; this note takes 120 to 142 and the main button follows at 160.
    m_showTextLabel = ChangeArt::makeFormLabel(root, QRectF(15, 120, width - 30, 22),
                                               AppLocalizedString(QStringLiteral("单日交易限制¥10000.00")));
    m_showTextLabel->setFont(Fonts::systemFont(13));
    m_showTextLabel->setTextColor(QColor(150, 150, 150));
    m_nextStepBtn = ChangeArt::makeMainButton(root, QRectF(15, 160, width - 30, 45), QStringLiteral("nextStepBtn"),
                                              AppLocalizedString(QStringLiteral("下一步")), QColor(157, 213, 157));
    m_nextStepBtn->addTarget(ControlEventFlag::TouchUpInside,
                             [this](Control*) { nextStepButtonClicked(m_nextStepBtn); }, this);
}

void TOBalanceRechargeViewController::textFieldShouldChanged(TextField* field)
{
    const QString text = field->text();
    // Text alone is not enough, the number it starts with must differ from 0: "0.00" and "abc"
    // keep the button off, "0.5" turns it on.
    ChangeArt::setFormButtonOn(m_nextStepBtn, !text.isEmpty() && ChangeArt::leadingDecimal(text) != 0, ChangeArt::kFormPaleGreen);
}

void TOBalanceRechargeViewController::chooseCashCardBtnClicked(Button*)
{
    // The picker is remembered so that the pick can remove it again; this screen is passed along
    // to receive that pick.
    m_cashCardPickerView = TOCashCardPickerView::showOver(view(), testData(), this);
}

void TOBalanceRechargeViewController::cashCardPickerViewPickData(const std::shared_ptr<TOCashCardModel>& model)
{
    // The shared pointer keeps the chosen card alive after the picker is gone. A later pick simply
    // replaces it.
    m_cashCardModel = model;
    TOCashCardPickerView::remove(m_cashCardPickerView);
}

void TOBalanceRechargeViewController::nextStepButtonClicked(Button*)
{
    auto* sheet = new ZPTradeView(Geometry::frame(view()));
    // The finish block is stored in the sheet and may run after this screen is destroyed, so it
    // holds the screen weakly.
    QPointer<TOBalanceRechargeViewController> self(this);
    sheet->setFinish([self](const QString&) {
        // No model is set until a card was picked, hence the null test before asking for its kind.
        // Only the new-card entry opens another screen; with an ordinary card or none the block
        // does nothing.
        if (self && self->m_cashCardModel && self->m_cashCardModel->isNewCardEntry())
            self->pushViewController(new TOBalanceAddCashCardViewController);
    });
    sheet->show();
}
