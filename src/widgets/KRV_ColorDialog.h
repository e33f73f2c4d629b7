#pragma once

#include "widgets/KRV_Dialog.h"

#include <QColor>

class QColorDialog;

// The program's colour chooser: Qt's colour dialog embedded in a frameless
// dialog (never the platform's own window).
class KRV_ColorDialog : public KRV_Dialog {
    Q_OBJECT
public:
    explicit KRV_ColorDialog(QWidget* parent = nullptr);

    // Runs the chooser modally; an invalid colour when the user cancelled.
    static QColor getColor(const QColor& initial, QWidget* parent, const QString& title);

    QColorDialog* colorDialog() const { return m_colorDialog; }
    void retranslate() override;

private slots:
    void accept() override;

private:
    QColorDialog* m_colorDialog = nullptr;
    QColor m_chosen;
};
