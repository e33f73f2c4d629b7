#pragma once

#include <QColor>
#include <QList>
#include <QLocale>
#include <QMap>
#include <QMetaType>
#include <QString>

#include "actors/AnnotationType.h"
#include "tools/framework/ToolResult.h"
#include "tools/framework/Tool.h"
#include "tools/framework/ToolInfo.h"

class AnnotationColorToolInfo : public AnnotationToolInfo {
public:
    AnnotationColorToolInfo();
    QString identifier() const override { return QStringLiteral("annotation_faerben"); }
    QString displayName() const override;
};

// Recolours the measured annotations of one group by their values: per kind
// (distance, angle, path, all areas together) up to three bins of values,
// each with a colour that "Apply" gives the annotations of the bins that are
// switched on.
class AnnotationColorTool : public Tool {
    Q_OBJECT
public:
    struct Separation {
        QList<double> thresholds;
        // One per bin once filled; an invalid colour is no colour.
        QList<QColor> colors;
        double minimum = 0;
        double maximum = 0;
        QString unit;
        // Bit i: bin i is applied.
        unsigned enabledBins = 0;
        // Everything but enabledBins.
        bool operator==(const Separation& other) const;
        bool operator!=(const Separation& other) const { return !(*this == other); }
    };
    // By annotation kind, in kind order.
    using Separations = QMap<int, Separation>;

    explicit AnnotationColorTool(QObject* parent = nullptr) : Tool(parent) {}

    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;
    bool waitsForLoading() override { return false; }
    QList<ToolResult> results() override;

    // The bins of the group's measured annotations; empty for none.
    static Separations computeSeparations(kernel::CRAnnotation* group);
    // The number of thresholds (looked at from the last) at or below value.
    static int binOf(const Separation& separation, double value);
    // The text of bin row (0 .. thresholds) in the number format of locale.
    static QString rowText(const Separation& separation, int row, const QLocale& locale);
    // x with 0 decimals above 1000, 1 above 100, else 2, grouped, and the unit.
    static QString formatValue(double x, const QString& unit, const QLocale& locale);

    const Separations& getInputSeparations() const { return inputSeparations; }

signals:
    void inputAvailable(AnnotationColorTool::Separations separations);

public slots:
    void setInputAnnotation(kernel::CRAnnotation* annotation) override;
    void setOutputSeparations(const AnnotationColorTool::Separations& separations)
    {
        outputSeparations = separations;
    }

private:
    Separations inputSeparations;
    Separations outputSeparations;
};
Q_DECLARE_METATYPE(AnnotationColorTool::Separations)
