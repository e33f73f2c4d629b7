#pragma once

#include "widgets/KRV_Dialog.h"

class QDialogButtonBox;
class QTextBrowser;

// The end-user licence text in the interface language, for reading only.
class LicenseAgreementDialog : public KRV_Dialog {
    Q_OBJECT
public:
    explicit LicenseAgreementDialog(QWidget* parent = nullptr);

    void retranslate() override;
    QTextBrowser* browser() const { return m_browser; }

private:
    // A missing text keeps the document shown so far.
    void loadLicenseText();

    QTextBrowser* m_browser = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;
};
