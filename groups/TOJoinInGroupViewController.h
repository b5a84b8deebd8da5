#pragma once

#include "app/BaseViewController.h"

#include <memory>

class TOGroupModel;

// The join-group screen: the group's avatar and name, and the request to join it. The
// opener sets preaGroupModel; the back action returns one level.
class TOJoinInGroupViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit TOJoinInGroupViewController(QObject* parent = nullptr);

    void creatUI() override;

    [[nodiscard]] std::shared_ptr<TOGroupModel> preaGroupModel() const { return m_preaGroupModel; }
    void setPreaGroupModel(const std::shared_ptr<TOGroupModel>& group) { m_preaGroupModel = group; }

private:
    std::shared_ptr<TOGroupModel> m_preaGroupModel;
};
