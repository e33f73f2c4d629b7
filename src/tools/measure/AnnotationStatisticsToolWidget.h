#pragma once

#include <QMap>

#include "tools/framework/ToolWidget.h"
#include "tools/measure/AnnotationStatisticsTool.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

// The statistics panel: one section per kind with count, minimum, average
// and maximum, "Export Table" (CSV, Markdown or PDF by the chosen file's
// suffix) and "Close".
class AnnotationStatisticsToolWidget : public ToolWidget {
    Q_OBJECT
public:
    AnnotationStatisticsToolWidget(AnnotationStatisticsTool* tool, QWidget* parent = nullptr);
    ~AnnotationStatisticsToolWidget() override;

    void addProgressBar(Tool*, QGridLayout*) override {}
    void retranslateButtons() override;
    void connectToTool() override;

    // The section of a kind; null when there is none.
    QWidget* section(AnnotationType kind) const { return categoryForms.value(kind); }
    QPushButton* exportButton() const { return pushButtonExport; }
    QWidget* noDataPanel() const { return widgetNoAnnotationsForAnalysis; }

signals:
    void csvExportRequested(QString destinationFilePath);
    void markdownExportRequested(QString destinationFilePath);
    void pdfExportRequested(QString destinationFilePath);

public slots:
    void setAnnotationData(QList<AnnotationType> typeOrder, AnnotationStatisticsTool::Statistics statistics);
    void initExport();
    void displayError(QString errorMessage);

protected:
    void changeEvent(QEvent* event) override;

private:
    AnnotationStatisticsTool* statisticsTool;
    QVBoxLayout* contentLayout;
    QWidget* widgetNoAnnotationsForAnalysis;
    QLabel* labelNoData;
    QPushButton* pushButtonExport;
    QPushButton* pushButtonClose;
    QMap<AnnotationType, QWidget*> categoryForms;
};
