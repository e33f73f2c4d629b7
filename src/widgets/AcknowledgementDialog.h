#pragma once

#include "widgets/KRV_Dialog.h"

class QDialogButtonBox;
class QTextBrowser;

// The notices of the libraries this build links: an overview page with one
// entry per library and a notice page each, compiled in per language. Pages
// missing in the interface language come from the English folder; absolute
// links open in the system's browser. Every close returns to the overview
// with an empty history.
class AcknowledgementDialog : public KRV_Dialog {
    Q_OBJECT
public:
    explicit AcknowledgementDialog(QWidget* parent = nullptr);

    void retranslate() override;
    QTextBrowser* browser() const { return m_browser; }

public slots:
    void reset();

private:
    QTextBrowser* m_browser = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;
};
