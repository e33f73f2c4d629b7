#pragma once

#include <QWidget>

class KRV_ResourceManager;
class QLabel;
class QToolButton;
namespace kernel {
class MedicalCaseRecord;
}

// The annotations category of the side panel. Until the annotation trees
// arrive it holds no annotation: it keeps the case record it is given and
// reports no current annotation.
class AnnotationControlsPanel : public QWidget {
    Q_OBJECT
public:
    explicit AnnotationControlsPanel(QWidget* parent = nullptr);
    void setModule(kernel::MedicalCaseRecord* caseRecord) { m_caseRecord = caseRecord; }
    kernel::MedicalCaseRecord* module() const { return m_caseRecord; }
    void setResourceManager(KRV_ResourceManager* resources) { m_resources = resources; }
    KRV_ResourceManager* resourceManager() const { return m_resources; }
    // 0 and kind 11 (other): no annotation item is current.
    int currentAnnotationType(int& kind, bool& flag) const
    {
        kind = 11;
        flag = false;
        return 0;
    }
    // Description and name of the selected annotation; both empty while
    // there is no annotation tree.
    void selectedDescription(QString& description, QString& name) const
    {
        description.clear();
        name.clear();
    }

    // The head's open/close button; the side bar gives it its toggle action.
    QToolButton* openCloseButton() const { return m_openClose; }
    bool controlsExpanded() const { return m_expanded; }
    void retranslate();

signals:
    // A double click on the head: this panel alone should stay expanded.
    void requestExclusiveVisibility();

public slots:
    void expandControls(bool expanded);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QWidget* m_head = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_openClose = nullptr;
    QLabel* m_content = nullptr;
    bool m_expanded = true;
    kernel::MedicalCaseRecord* m_caseRecord = nullptr;
    KRV_ResourceManager* m_resources = nullptr;
};
