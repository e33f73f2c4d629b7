#pragma once

#include <QMap>

#include "tools/bases/AnalysisWidgetBlock.h"

class QCheckBox;

// Check boxes of an analysis panel that switch display items on and off.
class ViewWidgetBlock : public AnalysisWidgetBlock {
    Q_OBJECT
public:
    explicit ViewWidgetBlock(QWidget* parent = nullptr);
    bool addItem(uint id);
    bool isItemChecked(uint id) const;
    void setItemText(uint id, const QString& text);
    QCheckBox* item(uint id) const { return items.value(id); }
    void retranslate() override;

signals:
    void stateChanged(uint viewItemId, bool state);

private:
    QMap<uint, QCheckBox*> items;
};
