#pragma once

#include "widgets/KRV_Dialog.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace kernel {
class MedicalCaseRecord;
}

// "Project Properties": shows and edits the name, short and long
// description, author and organisation of the project; date, time and file
// name are shown read-only. OK writes all five texts, and emits
// propertiesAltered() once, only after an edit (filling the fields is none);
// the descriptions are read and written in the interface language. Opening
// the window adds nothing to the project; a project without project data
// shows empty fields and OK writes nothing there.
class ProjectPropertyWindow : public KRV_Dialog {
    Q_OBJECT
public:
    // The case record stays the caller's and must outlive the window.
    explicit ProjectPropertyWindow(kernel::MedicalCaseRecord* caseRecord, QWidget* parent = nullptr);
    ~ProjectPropertyWindow() override;

    // Absolute path of an existing file, else empty; refreshes the file name.
    void setProjectFilePath(const QString& path);
    void setDatasetFilePath(const QString& path);
    QString projectFilePath() const { return m_projectFilePath; }
    QString datasetFilePath() const { return m_datasetFilePath; }

    void retranslate() override;

signals:
    void propertiesAltered();

public slots:
    void reject() override;

private slots:
    void closeWindow();
    void save();
    void catchPropChange();

private:
    void buildForm();
    void loadProperties();
    void storeProperties();
    void updateFileNameField();

    bool m_edited = false;
    kernel::MedicalCaseRecord* m_caseRecord = nullptr;
    QString m_projectFilePath;
    QString m_datasetFilePath;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;

    QLabel* m_labelProjectName = nullptr;
    QLineEdit* m_lineEditName = nullptr;
    QTabWidget* m_tabWidget = nullptr;
    QWidget* m_projectTab = nullptr;
    QWidget* m_descriptionTab = nullptr;
    QLabel* m_labelProjectCaption = nullptr;
    QLabel* m_labelFileName = nullptr;
    QLineEdit* m_lineEditFileName = nullptr;
    QLabel* m_labelDescription = nullptr;
    QLineEdit* m_lineEditShortDescription = nullptr;
    QLabel* m_labelDate = nullptr;
    QLabel* m_labelDateContent = nullptr;
    QLabel* m_labelTime = nullptr;
    QLabel* m_labelTimeContent = nullptr;
    QLabel* m_labelAuthor = nullptr;
    QLineEdit* m_lineEditAuthor = nullptr;
    QLabel* m_labelOrganisation = nullptr;
    QLineEdit* m_lineEditOrganisation = nullptr;
    QPlainTextEdit* m_plainTextEditDescription = nullptr;
};
