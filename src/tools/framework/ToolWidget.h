#pragma once

#include <QFrame>

class QGridLayout;
class QHBoxLayout;
class QProgressBar;
class QToolButton;
class Tool;

// Base of the tools' parameter widgets: the tool, a progress bar, the
// Apply/Cancel row and the standard connections to the tool.
class ToolWidget : public QFrame {
    Q_OBJECT
public:
    ToolWidget(Tool* tool, QWidget* parent = nullptr);
    ~ToolWidget() override;

    virtual void addProgressBar(Tool* tool, QGridLayout* layout);
    virtual void retranslateButtons();
    virtual void connectToTool();
    QHBoxLayout* createButtonRow();
    void setApplyEnabled(bool enabled);

    Tool* tool() const { return toolObject; }
    QProgressBar* progressBar() const { return progress; }
    QToolButton* applyButton() const { return apply; }
    QToolButton* cancelButton() const { return cancel; }

public slots:
    virtual void reset() {}
    virtual void setProgressBarVisible(bool visible);
    void updateProgressBar(int value);

protected slots:
    virtual void applyClicked();
    virtual void cancelClicked();

protected:
    bool event(QEvent* e) override;

signals:
    void closeRequest();
    void requestSliceChange(int slice, int direction);

private:
    // Value controls without the focus pass the wheel on to the panel.
    void guardControlsFromTheWheel();

    Tool* toolObject;
    QObject* wheelGuard = nullptr;
    QProgressBar* progress = nullptr;
    QToolButton* apply = nullptr;
    QToolButton* cancel = nullptr;
};
