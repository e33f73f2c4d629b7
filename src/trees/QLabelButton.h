/*
 * Declares a label whose mouse handlers emit signals, so that plain text can be connected to slots
 * like a button.
 */
#pragma once

#include <QLabel>

// A label that reports left clicks and double clicks.
class QLabelButton : public QLabel {
    Q_OBJECT
public:
    explicit QLabelButton(const QString& text, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    explicit QLabelButton(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

signals:
    // Emitted on the press, without waiting for the release.
    void clicked();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
