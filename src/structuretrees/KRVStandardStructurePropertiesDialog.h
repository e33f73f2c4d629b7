#pragma once

#include "widgets/KRV_Dialog.h"

#include <QColor>
#include <QList>
#include <QMap>

#include <functional>

class ColorWidget;
class ImageListWidget;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;
class TransparencyLevelWidget;
namespace kernel {
class MedicalCaseRecord;
}

// The frame every structure properties dialog shares: a header with the
// item's type and name, a Display page whose colour, transparency and
// visibility apply at once, a Description page with link templates, OK that
// applies and reports through a tool tip, Cancel that restores the
// appearance, and a page list derived dialogs add to. What applying means is
// the derived dialog's (applyProperties). Escape cancels as Cancel does, so
// live appearance changes never outlast a dismissed dialog.
class KRVStandardStructurePropertiesDialog : public KRV_Dialog {
    Q_OBJECT
public:
    enum ChangeType { ChangeAll = 0, ChangeColor, ChangeTransparency, ChangeVisibility, ChangeWireframe,
                      ChangeClipping, RestoreAppearance };
    enum StructurePropertiesError { NoError = 0, NoCaseRecord, NoResourceManager, NoStructure, MaskNameNotUnique,
                                    MeshNameNotUnique, MaterialNameNotUnique, AnnotationNameNotUnique,
                                    TextureMissing, NormalMapMissing, Unchanged, NameEmpty };
    struct PageEntry {
        QWidget* page;
        bool shown;
        std::function<QString()> title;
    };
    struct ExtraRow {
        QWidget* widget;
        bool newRow;
        int column;
        int columnSpan;
    };

    explicit KRVStandardStructurePropertiesDialog(QWidget* parent = nullptr);
    ~KRVStandardStructurePropertiesDialog() override;

    void retranslate() override;
    virtual bool hasStructure() = 0;
    virtual void setReadOnly(bool readOnly);
    virtual void showProperties();
    virtual void resetProperties();
    virtual void loadDescription(int language) = 0;

    // The description images of the record fill the image strip; without a
    // record the strip is emptied, the project's pictures stay.
    void setCaseRecord(kernel::MedicalCaseRecord* caseRecord);
    // The name of the structure shown: prefix of images added here.
    void setImageOwnerName(const QString& structureName);
    ImageListWidget* imageList() const { return m_imageList; }
    void insertPage(QWidget* page, std::function<QString()> title, int position);
    void setExtraRows(const QList<ExtraRow>& rows);
    void showDescriptionTab();
    void updatePages();
    QString name() const;
    QColor color() const;
    int transparency() const;
    double transparencyValue() const;
    bool visibility() const;
    int currentDescriptionLanguage() const;
    QMap<int, QString> descriptions() const;
    void setDescriptionText(const QString& text);
    void setHeaderText(const QString& text);
    // The message a failed apply shows; empty for NoError and Unchanged.
    static QString messageFor(int error);
    QString lastMessage() const { return m_lastMessage; }
    bool isMessageShown() const;

    // Escape and the window's close run cancel().
    void reject() override;

signals:
    void descriptionChanged();
    void datasetModified();
    void structureColorChanged();
    void structureTransparencyChanged();
    void tabChanged(QWidget* activeTab);

public slots:
    void loadDescriptionSlot(int index);

protected slots:
    virtual StructurePropertiesError applyProperties(ChangeType parameterToChange) = 0;
    StructurePropertiesError applyProperties() { return applyProperties(ChangeAll); }
    void insertLink();
    void insertProjectLink();
    void insertSegmentationLink();
    void insertSurfaceModelLink();
    void insertAnnotationLink();
    void insertViewLink();
    void insertImageLink();
    void insertText(const QString& text);

private slots:
    void cancel();
    void ok();
    void applyColor();
    void applyTransparency();
    void applyVisibility();
    void notifyAboutTabChange();

protected:
    kernel::MedicalCaseRecord* m_caseRecord = nullptr;
    bool m_readOnly = false;
    QString m_storedName;
    QColor m_storedColor;
    int m_storedTransparency = 0;
    bool m_storedVisibility = false;
    QString m_appliedName;
    QColor m_appliedColor;
    int m_appliedTransparency = 0;
    bool m_appliedVisibility = false;
    QMap<int, QString> m_descriptions;
    int m_shownLanguage = 2;
    QList<PageEntry> m_pages;

    QLineEdit* m_nameEdit;
    QLabel* m_itemType;
    QTabWidget* m_tabs;
    QWidget* m_generalPage;
    QWidget* m_descriptionPage;
    QGridLayout* m_generalGrid;
    QCheckBox* m_visibility;
    ColorWidget* m_color;
    TransparencyLevelWidget* m_transparency;
    QComboBox* m_language;
    QPlainTextEdit* m_description;
    ImageListWidget* m_imageList;
    QDialogButtonBox* m_buttons;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;

private:
    void showEditors(bool blockAppearance);
    bool m_closing = false;
    QTimer* m_toolTipTimer;
    QString m_lastMessage;
};
