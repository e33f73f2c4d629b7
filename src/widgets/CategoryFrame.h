#pragma once

#include <QFrame>

// The head of a side-panel category: left-button releases are counted over
// one double-click interval, then reported as one click or one double click.
class CategoryFrame : public QFrame {
    Q_OBJECT
public:
    explicit CategoryFrame(QWidget* parent = nullptr);
    int pendingReleases() const { return m_releases; }

signals:
    void leftMBDoubleClicked();
    void leftMBClicked();

public slots:
    void mouseClickTimerReaction();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_releases = 0;
};
