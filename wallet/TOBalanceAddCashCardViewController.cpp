/*
 * Lays out a form for a bank card's holder and number and opens the payment sheet from its button.
 * Both fields report edits to one handler, which switches the button on only while neither is
 * empty. creatUI has to run before the handlers, since they use the views it creates without
 * testing for null.
 */
#include "wallet/TOBalanceAddCashCardViewController.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "wallet/ChangeArt.h"
#include "wallet/ZPTradeView.h"

TOBalanceAddCashCardViewController::TOBalanceAddCashCardViewController(QObject* parent)
    : BaseViewController(parent)
{
}

void TOBalanceAddCashCardViewController::creatUI()
{
    setTitle(AppLocalizedString(QStringLiteral("添加银行卡")));
    QWidget* root = view();
    const double width = Screen::bounds().width();
    Geometry::setBackgroundColor(root, QColor(242, 242, 242));
    // The two leading blanks indent the caption, as the label itself starts at the screen's edge.
    m_addCashCardShowTextLabel = ChangeArt::makeFormLabel(
        root, QRectF(0, 0, width, 40),
        QStringLiteral("  %1").arg(AppLocalizedString(QStringLiteral("请绑定持卡人本人的银行卡"))));
    m_addCashCardShowTextLabel->setTextColor(QColor(130, 130, 130));
    // Two rows of 50 from y 40 end at 140, so the button at 165 keeps a gap of 25.
    QWidget* panel = ChangeArt::makeFormPanel(root, 40, width, 2, 50);
    m_keepCashCardLabel = ChangeArt::makeFormLabel(panel, QRectF(0, 0, 90, 50),
                                                   QStringLiteral("  %1").arg(AppLocalizedString(QStringLiteral("持卡人"))));
    m_cashCardNumberLabel = ChangeArt::makeFormLabel(
        panel, QRectF(0, 50, 90, 50), QStringLiteral("  %1").arg(AppLocalizedString(QStringLiteral("卡号"))));
    // The field starts 5 points after the 90-point caption and ends 15 before the right edge: at
    // width 320 it covers 95 to 305.
    m_cardHolderTF = ChangeArt::makeFormField(panel, QRectF(95, 0, width - 110, 50), QStringLiteral("cardHolderTF"));
    m_cardNumberTF = ChangeArt::makeFormField(panel, QRectF(95, 50, width - 110, 50), QStringLiteral("cardNumberTF"));
    m_cardNumberTF->setKeyboardType(KeyInput::KeyboardType::NumberPad);
    // data() turns the guarded pointers into plain ones for the list, and each connection captures
    // its own field by value.
    for (TextField* field : {m_cardHolderTF.data(), m_cardNumberTF.data()})
        QObject::connect(field, &TextField::editingChanged, this, [this, field] { textFieldTextShouldChanged(field); });
    m_nextStepBtn = ChangeArt::makeMainButton(root, QRectF(15, 165, width - 30, 45), QStringLiteral("nextStepBtn"),
                                              AppLocalizedString(QStringLiteral("下一步")));
    m_nextStepBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { nextStepBtnClicked(m_nextStepBtn); },
                             this);
}

// The edited field does not matter, because both are read again each time; clearing either one
// switches the button off.
void TOBalanceAddCashCardViewController::textFieldTextShouldChanged(TextField*)
{
    ChangeArt::setFormButtonOn(m_nextStepBtn, !m_cardHolderTF->text().isEmpty() && !m_cardNumberTF->text().isEmpty(),
                               ChangeArt::kFormLightGreen);
}

void TOBalanceAddCashCardViewController::nextStepBtnClicked(Button*)
{
    // The sheet is given the frame of this screen's view, not its bounds, so it covers the same
    // area in the parent's coordinates.
    auto* sheet = new ZPTradeView(Geometry::frame(view()));
    sheet->setFinish([](const QString&) {});
    sheet->show();
}
