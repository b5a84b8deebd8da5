#pragma once

#include "conversations/Model.h"
#include "platform/ui/text/Label.h"

#include "app/BaseViewController.h"

#include <QPointer>

class GestureRecognizer;
class Label;
class Model;

// The add-new-friends screen "添加新朋友": a search header that presents the user search,
// the user's own account, and two rows: the add-contact menu and the QR scanner.
class AddContactVc : public BaseViewController {
    Q_OBJECT
public:
    explicit AddContactVc(QObject* parent = nullptr);

    void viewDidLoad() override;

    void sercchView();
    void onSeachClick();
    // Row 0 pushes the add-contact menu, row 1 the QR scanner (by the tapped row's tag).
    void toAddfriend(GestureRecognizer& recognizer);
    void toAddfriendAtTag(int tag);

    [[nodiscard]] Model* dataModel() const { return m_dataModel; }
    void setDataModel(Model* model) { m_dataModel = model; }
    [[nodiscard]] Label* accountLabel() const { return m_accountLabel; }

private:
    QPointer<Model> m_dataModel;
    QPointer<Label> m_accountLabel;
};
