#pragma once

#include <QFrame>

class QLabel;
class QVBoxLayout;

// One block of an analysis panel: a bold title, the block's contents and a
// separator line at the bottom.
class AnalysisWidgetBlock : public QFrame {
    Q_OBJECT
public:
    explicit AnalysisWidgetBlock(QWidget* parent = nullptr);
    void setTitle(const QString& title);
    QString title() const;
    virtual void retranslate() {}

protected:
    // Puts a row of contents just above the separator.
    void insertBeforeSeparator(QLayout* row);
    void insertBeforeSeparator(QWidget* widget);

    int indent = 12;
    QFrame* separator;
    QVBoxLayout* layout;
    QLabel* titleLabel;
};
