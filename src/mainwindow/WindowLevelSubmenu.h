#pragma once

#include "widgets/WindowLevelMenu.h"

#include <QList>
#include <QMenu>

// The contrast presets of the View menu until the window shell's menus
// arrive: each group behind a separator, the entries of other profiles
// hidden, their texts set again on every retranslation.
class WindowLevelSubmenu : public QMenu, public krv::WindowLevelMenuSink {
    Q_OBJECT
public:
    explicit WindowLevelSubmenu(QWidget* parent = nullptr);

    void addWindowLevelEntries(const QList<krv::WindowLevelEntry>& entries) override;
    void setProfile(int profileId);
    void retranslate();

private:
    QList<QPair<QAction*, krv::WindowLevelEntry>> m_entries;
    int m_profile = 0;
};
