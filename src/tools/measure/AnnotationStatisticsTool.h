#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include "actors/AnnotationType.h"
#include "tools/framework/Tool.h"
#include "tools/framework/ToolInfo.h"
#include "tools/framework/ToolView.h"

class AnnotationStatisticsToolInfo : public AnalysisToolInfo {
public:
    AnnotationStatisticsToolInfo();
    QString identifier() const override { return QStringLiteral("annotation_statistik"); }
    QString displayName() const override;
};

// Count, minimum, average and maximum of the measured values (lengths,
// angles, areas) of the annotations in one group, per kind, with the
// exports of these figures as CSV, Markdown and PDF tables. Reads the case
// record only: nothing is drawn or applied.
class AnnotationStatisticsTool : public Tool {
    Q_OBJECT
public:
    struct StatisticsEntry {
        QString name;
        double value = 0;
        QString comment;
    };
    struct StatisticsDetails {
        int count = 0;
        double minimum = 0;
        double average = 0;
        double maximum = 0;
        QString unit;
        // One entry per annotation, by name and, among equal names, in the
        // group's order: annotations often share their default name, and
        // each must keep its row.
        QList<StatisticsEntry> values;
    };
    using Statistics = QMap<AnnotationType, StatisticsDetails>;

    explicit AnnotationStatisticsTool(QObject* parent = nullptr);
    ~AnnotationStatisticsTool() override;

    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;
    bool showsToolDisplayIn(int) override { return false; }

    const QList<AnnotationType>& typeOrder() const { return order; }
    const Statistics& statistics() const { return figures; }
    static const QList<AnnotationType>& fixedTypeOrder();
    // A value as the panel and the tables show it: the system locale's
    // number with three decimals and the unit ("°" without a blank).
    static QString valueText(double value, AnnotationType kind, const QString& unit);

signals:
    void requestErrorDisplay(QString errorMessage);
    void statisticsAvailable(QList<AnnotationType> typeOrder, AnnotationStatisticsTool::Statistics statistics);

public slots:
    void setInputAnnotation(kernel::CRAnnotation* inputAnnotation) override;
    // Each reports a failure through requestErrorDisplay and its end through
    // exportOutcome; true on success.
    bool exportToMarkdown(QString destinationFilePath);
    bool exportToCSV(QString destinationFilePath);
    bool exportToPDF(QString destinationFilePath);

private:
    void computeStatistics(kernel::CRAnnotation* group);
    void reportExport(bool ok, const QString& error, const QString& path);

    Statistics figures;
    QList<AnnotationType> order;
};

// Draws nothing: the statistics live in the panel.
class AnnotationStatisticsToolView : public ToolView {
    Q_OBJECT
public:
    using ToolView::ToolView;
    ~AnnotationStatisticsToolView() override;
};
