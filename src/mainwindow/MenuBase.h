#pragma once

#include <QMenu>

namespace krv {

// A menu of the main menu bar: it sets all its texts again on a language change.
class MenuBase : public QMenu {
    Q_OBJECT
public:
    explicit MenuBase(QWidget* parent = nullptr) : QMenu(parent) {}
    virtual void retranslateUi() = 0;
};

}  // namespace krv
